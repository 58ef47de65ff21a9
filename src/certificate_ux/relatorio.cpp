#include "certificate_ux/relatorio.h"

#include "certificate/gerar_certificado.h"
#include "certificate/verificacao_emissao.h"
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace qpc {

QImage decodificar_imagem(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader leitor(&buffer);
    QImage imagem;
    if (!leitor.read(&imagem))
        throw std::runtime_error("A imagem não pôde ser lida: " + leitor.errorString().toStdString());
    return imagem;
}

namespace {

// A flag kept as it stands: a whole number that fits the settings' integers.
bool flag_inteira(const json& valor)
{
    if (valor.is_number_unsigned())
        return valor.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (valor.is_number_integer())
        return valor.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               valor.get<std::int64_t>() <= std::numeric_limits<int>::max();
    return false;
}

} // namespace

Relatorio::Relatorio(QWidget* janela, MapaVariaveis variaveis, MapaTextos textos, RotuloLogo& frm_img,
                     std::function<void()> fechar, QString pasta_instalacao)
    : janela_(janela), variaveis_(std::move(variaveis)), textos_(std::move(textos)), frm_img_(frm_img),
      fechar_(std::move(fechar)), pasta_instalacao_(std::move(pasta_instalacao))
{
    for (const ChaveConfiguracao& k : chaves_variaveis())
        if (!variaveis_.count(k.chave) || !variaveis_.at(k.chave))
            throw std::invalid_argument("Relatorio sem a variável " + k.chave.toStdString());
    for (const QString& k : chaves_textos())
        if (!textos_.count(k) || !textos_.at(k))
            throw std::invalid_argument("Relatorio sem a caixa de texto " + k.toStdString());
}

void Relatorio::carregar_configuracoes()
{
    for (const ChaveConfiguracao& k : chaves_variaveis())
        variaveis_.at(k.chave)->definir(k.padrao);
    for (const QString& k : chaves_textos())
        textos_.at(k)->definir_texto(QString());
    remover_logo();

    // Past the two reported cases, a failure leaves what was already set and
    // the defaults for the rest: the dialog stays usable.
    try {
        const ArquivoConfiguracoes arquivo = ler_arquivo_configuracoes(pasta_instalacao_);
        if (arquivo.estado != EstadoConfiguracoes::lido) {
            avisar_leitura_configuracoes(arquivo.estado, janela_);
            return;
        }
        if (const json* vars = grupo_configuracoes(arquivo.dados, "tk_vars"))
            for (const auto& [chave, valor] : vars->items())
                if (const auto it = variaveis_.find(QString::fromStdString(chave)); it != variaveis_.end())
                    it->second->definir(valor);
        if (const json* textos = grupo_configuracoes(arquivo.dados, "tk_scrolled_txts"))
            for (const auto& [chave, valor] : textos->items())
                if (const auto it = textos_.find(QString::fromStdString(chave)); it != textos_.end())
                    it->second->definir_texto(texto_de(valor));
        const auto logo = arquivo.dados.find("img_base64");
        if (logo != arquivo.dados.end()) {
            if (!logo->is_string())
                return;
            mostrar_logo(QString::fromStdString(logo->get<std::string>()));
        }
    } catch (const std::exception&) {
    }
}

void Relatorio::mostrar_logo(const QString& base64)
{
    // The shown image and the logo data change together, and only once the
    // text has decoded into an image.
    if (base64.isEmpty())
        frm_img_.limpar();
    else
        frm_img_.mostrar(decodificar_imagem(decodificar_base64(base64)));
    img_base64_ = base64;
}

namespace {

// The dialog's values as the composer would read them.
ConfiguracoesCertificado configuracoes_de(const json& objeto, const QString& img_base64)
{
    ConfiguracoesCertificado c = configuracoes_padrao();
    c.valores = objeto.at("tk_vars");
    for (auto& [chave, texto] : c.textos)
        texto =
            QString::fromStdString(objeto.at("tk_scrolled_txts").at(chave.toStdString()).get<std::string>());
    // Only the logo's size matters here. One the page writer cannot read
    // (an image of another kind) is saved all the same, as it always was:
    // the emission reports it.
    if (!img_base64.isEmpty()) {
        try {
            c.logo = logo_certificado(ARQUIVO_LOGO, decodificar_base64(img_base64));
        } catch (const std::runtime_error&) {
        }
    }
    return c;
}

} // namespace

json Relatorio::objeto_configuracoes() const
{
    json vars = json::object();
    for (const ChaveConfiguracao& k : chaves_variaveis()) {
        const json valor = variaveis_.at(k.chave)->valor();
        const std::string chave = k.chave.toStdString();
        if (k.tipo == TipoConfiguracao::texto)
            vars[chave] = texto_de(valor).toStdString();
        else if (k.tipo == TipoConfiguracao::flag && !flag_inteira(valor))
            // Saved as its box shows it, ticked or not.
            vars[chave] = valor_ligado(valor) ? 1 : 0;
        else
            vars[chave] = inteiro_de(valor, k.chave);
    }
    json textos = json::object();
    for (const QString& k : chaves_textos())
        textos[k.toStdString()] = textos_.at(k)->texto().toStdString();

    json objeto = json::object();
    objeto["img_base64"] = img_base64_.toStdString();
    objeto["tk_vars"] = std::move(vars);
    objeto["tk_scrolled_txts"] = std::move(textos);
    return objeto;
}

bool Relatorio::salvar_configuracoes()
{
    try {
        const json objeto = objeto_configuracoes();
        // Saved all the same: the technician may mean to fix it later, but
        // should know before the first certificate comes out with "?".
        const ConfiguracoesCertificado configuracoes = configuracoes_de(objeto, img_base64_);
        const QStringList avisos = verificar_caracteres_configuracoes(configuracoes);
        if (!avisos.isEmpty())
            dialogos().aviso(janela_, "Caracteres que o certificado não imprime", "• " + avisos.join("\n• "));
        // No certificate number yet: the title is tried with an empty one.
        const FichaCalibracao sem_ficha;
        const QStringList pagina = Gerar_certificado(sem_ficha, {}, configuracoes).avisos_pagina();
        if (!pagina.isEmpty())
            dialogos().aviso(janela_, "Ajustes na página do certificado", "• " + pagina.join("\n• "));
        gravar_atomico(pasta_instalacao_ + ARQUIVO_CONFIGURACOES, serializar_configuracoes(objeto));
    } catch (const std::exception& e) {
        dialogos().erro(janela_, "Erro ao salvar as configurações", QString::fromStdString(e.what()));
        return false;
    }
    if (fechar_)
        fechar_();
    return true;
}

void Relatorio::adicionar_logo()
{
    if (const auto caminho = dialogos().abrir_arquivo(janela_, "Selecione a imagem", {{"PNG", "*.png"}}))
        adicionar_logo(*caminho);
}

void Relatorio::adicionar_logo(const QString& caminho_png)
{
    QByteArray bytes;
    try {
        bytes = ler_arquivo(caminho_png);
    } catch (const ArquivoIncomum& e) {
        dialogos().erro(janela_, "", caminho_png + ": " + QString::fromUtf8(e.what()));
        return;
    } catch (const std::runtime_error&) {
        return;
    }
    try {
        mostrar_logo(QString::fromLatin1(bytes.toBase64()));
    } catch (const std::runtime_error& e) {
        dialogos().erro(janela_, "", QString::fromStdString(e.what()));
    }
}

void Relatorio::remover_logo()
{
    frm_img_.limpar();
    img_base64_.clear();
}

void Relatorio::selecionar_diretorio()
{
    if (const auto pasta = dialogos().escolher_pasta(janela_, ""))
        variaveis_.at("pasta")->definir(pasta->toStdString());
}

} // namespace qpc
