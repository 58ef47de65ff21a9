#include "core/arquivo_calibracao.h"

#include "core/arquivos.h"
#include "core/registro.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

namespace qpc {

namespace {

using json = nlohmann::ordered_json;

const QString FORMATO = "O arquivo não é um arquivo de calibração válido: ";

json celula_json(const Celula& c)
{
    long long n = 0;
    if (celula_para_int64(c, n))
        return n;
    // An integer beyond 64 bits stays text; it reads back the same.
    return c.texto.toStdString();
}

FalhaArquivoCalibracao formato(const QString& motivo)
{
    return FalhaArquivoCalibracao(FalhaArquivoCalibracao::formato_invalido, FORMATO + motivo);
}

}  // namespace

QByteArray gerar_arquivo_calibracao(const std::vector<std::pair<QString, QString>>& registro,
                                    const Matriz& linhas)
{
    json doc = json::object();
    json json_linhas = json::array();
    for (const Linha& linha : linhas) {
        json l = json::array();
        for (const Celula& c : linha)
            l.push_back(celula_json(c));
        json_linhas.push_back(std::move(l));
    }
    doc["tb"] = std::move(json_linhas);
    json json_registro = json::object();
    for (const auto& [chave, valor] : registro)
        json_registro[chave.toStdString()] = valor.toStdString();
    doc["tk_vars"] = std::move(json_registro);
    return QByteArray::fromStdString(doc.dump(4, ' ', true));
}

QByteArray gerar_arquivo_calibracao(const RegistroCalibracao& registro, const Matriz& linhas)
{
    std::vector<std::pair<QString, QString>> valores;
    for (const QString& chave : RegistroCalibracao::chaves())
        valores.emplace_back(chave, registro.valor(chave));
    return gerar_arquivo_calibracao(valores, linhas);
}

ConteudoCalibracao interpretar_arquivo_calibracao(const QByteArray& dados)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString texto = utf8(dados);
    if (utf8.hasError())
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel,
                                     "O arquivo não está codificado em UTF-8.");

    json doc;
    try {
        doc = json::parse(dados.constBegin(), dados.constEnd());
    } catch (const json::exception&) {
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::json_invalido, "Erro ao decodificar o arquivo");
    }

    if (!doc.is_object())
        throw formato("o conteúdo não é um objeto JSON.");
    const auto json_linhas = doc.find("tb");
    const auto json_registro = doc.find("tk_vars");
    if (json_linhas == doc.end() || !json_linhas->is_array())
        throw formato("\"tb\" deve ser uma lista de linhas.");
    if (json_registro == doc.end() || !json_registro->is_object())
        throw formato("\"tk_vars\" deve ser um objeto.");

    ConteudoCalibracao conteudo;
    int numero_linha = 0;
    for (const json& linha : *json_linhas) {
        ++numero_linha;
        if (!linha.is_array())
            throw formato(QString("a linha %1 de \"tb\" não é uma lista.").arg(numero_linha));
        QStringList celulas;
        for (const json& c : linha) {
            if (c.is_string())
                celulas << QString::fromStdString(c.get<std::string>());
            else if (c.is_number())
                celulas << QString::fromStdString(c.dump());
            else
                throw formato(QString("a linha %1 de \"tb\" tem um valor que não é texto nem número.")
                                  .arg(numero_linha));
        }
        conteudo.linhas.push_back(celulas);
    }
    for (const auto& [nome, valor] : json_registro->items()) {
        const QString chave = QString::fromStdString(nome);
        if (!RegistroCalibracao::e_chave(chave))
            continue;
        if (!valor.is_string())
            throw formato(QString("o valor de \"%1\" em \"tk_vars\" não é texto.").arg(chave));
        conteudo.registro.emplace_back(chave, QString::fromStdString(valor.get<std::string>()));
    }
    return conteudo;
}

ConteudoCalibracao ler_arquivo_calibracao(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists())
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::nao_encontrado, "Arquivo não encontrado");
    QByteArray dados;
    try {
        dados = ler_arquivo(caminho);
    } catch (const std::runtime_error& e) {
        throw FalhaArquivoCalibracao(FalhaArquivoCalibracao::ilegivel,
                                     "Não foi possível ler o arquivo: " + QString::fromUtf8(e.what()));
    }
    return interpretar_arquivo_calibracao(dados);
}

}  // namespace qpc
