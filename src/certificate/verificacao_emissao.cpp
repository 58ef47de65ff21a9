#include "certificate/verificacao_emissao.h"

#include "certificate/conf_relatorio.h"
#include "certificate/pdf/winansi.h"
#include "certificate/verificacao_conteudo.h"
#include "core/conformidade.h"
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"
#include "core/numeros.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace qpc {

namespace {

struct CampoVisivel {
    const char* chave;
    const char* rotulo;
    const char* flag; // the setting that prints it; none when always printed
};

// The record fields the window shows, by the label the technician reads.
const CampoVisivel campos_visiveis[] = {
    {"n_certificado", "N° Certificado", nullptr},
    {"resp_tecnico", "Resp. Técnico", nullptr},
    {"data_calibracao", "Data de Calibração", nullptr},
    {"data_emissao", "Data de Emissão", nullptr},
    {"n_serie_ger", "N° Série do Gerador", "chk_pad"},
    {"certificado_gerador", "Certificado do Gerador", "chk_pad"},
    {"validate_certificado", "Validade do Certificado do Gerador", "chk_pad"},
    {"tag_procedimento", "Tag do Procedimento", "chk_tag"},
    {"tipo_inst_calibrado", "Tipo do Instrumento Calibrado", "chk_tipo"},
    // The results table's headings carry the unit.
    {"unidade", "Unidade", nullptr},
    {"pressao_low", "Pressão Low", "chk_low"},
    {"pressao_high", "Pressão High", "chk_high"},
    {"4ma", "4 mA", "chk_4ma"},
    {"20ma", "20 mA", "chk_20ma"},
    {"nome_cliente", "Nome do Cliente", "chk_cli"},
    {"endereco_cliente", "Endereço do Cliente", "chk_cli"},
    {"solicitante", "Solicitante", "chk_solicitante"},
    {"endereco_solicitante", "Endereço do Solicitante", "chk_solicitante"},
    {"fabricante", "Fabricante", "chk_fab"},
    {"modelo", "Modelo", "chk_mod"},
    {"n_serie", "N° de Série", "chk_num_ser"},
    {"n_identificacao", "N° de Identificação", "chk_num_ident"},
    {"faixa_indicacao", "Faixa de Indicação", "chk_faixa_ind"},
    {"resolucao", "Resolução", "chk_res"},
    {"modelo_gerador", "Modelo do Gerador", "chk_pad"},
    {"memoria", "Memória", "chk_pad"},
};

const char* const colunas_visiveis[] = {"Padrão", "Mensurando", "Erro", "Incerteza"};

// The error written agrees with the expected one when both are the same
// number ("0.5" and "0.50"); whole numbers compare digit by digit (no
// rounding of long ones) and texts that are not numbers must be equal.
bool mesmo_erro(const QString& esperado, const ValorCelula& escrito)
{
    const ValorCelula celula_esperada = ler_celula(esperado);
    double a = 0;
    double b = 0;
    if (!(celula_esperada.inteiro && escrito.inteiro) && ler_decimal(esperado, a) &&
        ler_decimal(escrito.texto, b))
        return a == b;
    return celula_esperada == escrito;
}

QString entre_aspas(const QString& t)
{
    return QStringLiteral("\"%1\"").arg(t);
}

// A real date written as the program writes them, dd/mm/aaaa.
std::optional<QDate> ler_data(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDate> data_do_campo(const FichaCalibracao& ficha, const char* chave, const char* rotulo,
                                   QStringList& avisos)
{
    const QString texto = ficha.valor(QLatin1String(chave));
    const auto d = ler_data(texto);
    if (!d) {
        if (texto.trimmed().isEmpty())
            avisos << QStringLiteral("%1 está vazia.").arg(QLatin1String(rotulo));
        else
            avisos << QStringLiteral("%1 %2 não é uma data válida (dd/mm/aaaa).")
                          .arg(QString::fromUtf8(rotulo), entre_aspas(texto));
    }
    return d;
}

QString caracteres(const QString& texto)
{
    QStringList r;
    for (const QString& c : pdf::fora_de_winansi(texto))
        r << entre_aspas(c);
    return r.join(QStringLiteral(", "));
}

// `onde` names the place only when there is something to say: the table
// has thousands of cells and almost never a character to report.
template <typename Onde> QString aviso_caracteres(const Onde& onde, const QString& texto)
{
    const QString lista = caracteres(texto);
    if (lista.isEmpty())
        return QString();
    return QStringLiteral("%1 tem %2, que sai como \"?\" no certificado (as fontes do PDF só têm os "
                          "caracteres Windows-1252).")
        .arg(onde(), lista);
}

} // namespace

QStringList verificar_emissao(const FichaCalibracao& ficha, const DadosTabela& tabela,
                              const ConfiguracoesCertificado& configuracoes, const RegraErro& regra_erro)
{
    QStringList avisos;
    if (ficha.valor(QStringLiteral("n_certificado")).trimmed().isEmpty())
        avisos << QStringLiteral("N° Certificado está vazio.");

    const auto calibracao = data_do_campo(ficha, "data_calibracao", "Data de Calibração", avisos);
    const auto emissao = data_do_campo(ficha, "data_emissao", "Data de Emissão", avisos);
    const auto validade =
        data_do_campo(ficha, "validate_certificado", "Validade do Certificado do Gerador", avisos);
    if (calibracao && emissao && *emissao < *calibracao)
        avisos << QStringLiteral("Data de Emissão (%1) é anterior à Data de Calibração (%2).")
                      .arg(ficha.valor(QStringLiteral("data_emissao")),
                           ficha.valor(QStringLiteral("data_calibracao")));
    if (calibracao && validade && *validade < *calibracao)
        avisos << QStringLiteral("O certificado do gerador venceu em %1, antes da Data de Calibração (%2).")
                      .arg(ficha.valor(QStringLiteral("validate_certificado")),
                           ficha.valor(QStringLiteral("data_calibracao")));

    avisos << verificar_cliente_instrumento(ficha, configuracoes);

    if (tabela.linhas.empty())
        avisos << QStringLiteral("A tabela de resultados não tem linhas.");
    for (size_t i = 0; i < tabela.linhas.size(); ++i) {
        const Linha& linha = tabela.linhas[i];
        if (linha.size() < 3)
            continue;
        // Only a row whose readings are numbers has an error to compare; a
        // reading with a decimal comma (a file from elsewhere) is one.
        const std::optional<QString> esperado =
            regra_erro(com_ponto_decimal(linha[0].texto), com_ponto_decimal(linha[1].texto));
        if (!esperado || mesmo_erro(*esperado, linha[2]))
            continue;
        avisos << QStringLiteral("Linha %1: Erro %2 não confere com Padrão %3 e Mensurando %4 (seria %5). "
                                 "Digite de novo Padrão ou Mensurando na tabela para recalcular o Erro.")
                      .arg(QString::number(i + 1), entre_aspas(linha[2].texto), entre_aspas(linha[0].texto),
                           entre_aspas(linha[1].texto), entre_aspas(*esperado));
    }
    avisos << verificar_resultados(tabela, ficha, configuracoes);

    // Only what the certificate prints can come out as "?".
    for (const CampoVisivel& c : campos_visiveis) {
        if (c.flag && !configuracoes.flag(QLatin1String(c.flag)))
            continue;
        const QString aviso = aviso_caracteres([&c] { return QString::fromUtf8(c.rotulo); },
                                               ficha.valor(QLatin1String(c.chave)));
        if (!aviso.isEmpty())
            avisos << aviso;
    }
    // The uncertainty, the last column, is printed only when asked for.
    const size_t colunas_impressas =
        std::size(colunas_visiveis) - (configuracoes.flag(QStringLiteral("chk_inctz")) ? 0 : 1);
    for (size_t i = 0; i < tabela.linhas.size(); ++i)
        for (size_t c = 0; c < tabela.linhas[i].size() && c < colunas_impressas; ++c) {
            const QString aviso = aviso_caracteres(
                [i, c] { return QStringLiteral("Linha %1, %2").arg(i + 1).arg(colunas_visiveis[c]); },
                tabela.linhas[i][c].texto);
            if (!aviso.isEmpty())
                avisos << aviso;
        }
    avisos << verificar_caracteres_configuracoes(configuracoes);
    return avisos;
}

QStringList verificar_conformidade(const AvaliacaoConformidade& avaliacao)
{
    QStringList avisos;
    for (const QString& p : avaliacao.problemas)
        avisos << QStringLiteral("Declaração de conformidade: ") + p;
    if (!avaliacao.problemas.isEmpty())
        return avisos;
    for (const AvaliacaoPonto& p : avaliacao.pontos)
        if (!p.avaliado())
            avisos << QStringLiteral("Linha %1: sem avaliação na declaração de conformidade (%2).")
                          .arg(p.linha + 1)
                          .arg(p.motivo);
    return avisos;
}

QStringList verificar_caracteres_configuracoes(const ConfiguracoesCertificado& configuracoes)
{
    QStringList avisos;
    const auto avisar = [&avisos](const QString& chave, const QString& texto) {
        const QString aviso = aviso_caracteres(
            [&chave] { return QStringLiteral("Configurações de Relatório (%1)").arg(chave); }, texto);
        if (!aviso.isEmpty())
            avisos << aviso;
    };
    for (const ChaveConfiguracao& c : chaves_variaveis())
        if (c.tipo == TipoConfiguracao::texto && c.chave != QLatin1String("pasta"))
            avisar(c.chave, configuracoes.texto(c.chave));
    for (const auto& [chave, texto] : configuracoes.textos)
        avisar(chave, texto);
    return avisos;
}

QString texto_verificacao(const QStringList& avisos)
{
    QString texto = QStringLiteral("Confira antes de emitir o certificado:\n");
    for (const QString& a : avisos)
        texto += QStringLiteral("\n• ") + a;
    return texto;
}

bool confirmar_emissao(const QStringList& avisos, QWidget* dono)
{
    if (avisos.isEmpty())
        return true;
    return dialogos().caixa_botoes(TipoCaixa::aviso, dono, QStringLiteral("Verificação do certificado"),
                                   texto_verificacao(avisos),
                                   {QStringLiteral("Emitir assim mesmo"), QStringLiteral("Cancelar")}) == 0;
}

QString texto_falha_gravacao(const QString& caminho)
{
    QString texto = QStringLiteral("Não foi possível gravar o certificado em \"%1\".")
                        .arg(QDir::toNativeSeparators(caminho));
    const QFileInfo pasta(QFileInfo(caminho).absolutePath());
    if (!pasta.isDir())
        texto += QStringLiteral(" A pasta \"%1\" não existe.")
                     .arg(QDir::toNativeSeparators(pasta.absoluteFilePath()));
    return texto;
}

} // namespace qpc
