/*
 * Gathers the doubts about a certificate that is about to be emitted as a list of Portuguese
 * sentences, then shows them or words a failed write. verificar_emissao drives the work: it checks
 * the number and the dates, calls the content and unit checks of the neighbouring modules,
 * compares each row's Erro with the rule it was given, and ends with the characters the PDF fonts
 * lack. The helpers only append to or return text, so the order of the calls is the order the
 * reader sees. Nothing here changes the form, the table or the settings; confirmar_emissao alone
 * asks the user, and an empty list means yes.
 */
#include "certificate/verificacao_emissao.h"

#include "certificate/campos_impressos.h"
#include "certificate/conf_relatorio.h"
#include "certificate/pdf/winansi.h"
#include "certificate/verificacao_conteudo.h"
#include "certificate/verificacao_unidade.h"
#include "core/colunas_resultados.h"
#include "core/conformidade.h"
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"
#include "core/numeros.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace qpc {

namespace {

// Whether the certificate prints the field with these settings, somewhere.
bool campo_impresso(const char* chave, const ConfiguracoesCertificado& configuracoes)
{
    // The site's address prints with the location.
    if (QLatin1String(chave) == QLatin1String(chave_ficha::endereco_local))
        chave = chave_ficha::local_calibracao;
    // An entry without a flag prints whatever the settings say. The search goes on past a matching
    // entry whose flag is off, so a key listed more than once counts as printed when one of its
    // entries does.
    for (const CampoImpresso& c : campos_impressos)
        if (QLatin1String(c.chave) == QLatin1String(chave) && (!c.flag || configuracoes.flag(c.flag)))
            return true;
    return false;
}

QString nome_campo(const char* chave)
{
    // The definition is dereferenced unchecked, so `chave` must be a key that FichaCalibracao
    // defines.
    return QString::fromUtf8(FichaCalibracao::definicao(QLatin1String(chave))->nome);
}

// The error written agrees with the expected one when both are the same
// number ("0.5" and "0.50"); whole numbers compare digit by digit (no
// rounding of long ones) and texts that are not numbers must be equal.
bool mesmo_erro(const QString& esperado, const ValorCelula& escrito)
{
    // The comparison as doubles is skipped when both sides are whole: 9007199254740993 and
    // 9007199254740992 would become the same double and pass as equal. "0.5" against "0.50" takes
    // the double path and matches. If either text is not a number, the cells themselves are
    // compared.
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

std::optional<QDate> data_do_campo(const FichaCalibracao& ficha, const char* chave, QStringList& avisos)
{
    // Adds at most one sentence, and exactly when it returns nothing, so a caller that finds no
    // date need not report it again. Blanks alone count as empty; other unreadable text is quoted
    // as it was typed.
    const QString texto = ficha.valor(QLatin1String(chave));
    const auto d = ler_data(texto);
    if (!d) {
        if (texto.trimmed().isEmpty())
            avisos << QStringLiteral("%1 está vazia.").arg(nome_campo(chave));
        else
            avisos << QStringLiteral("%1 %2 não é uma data válida (dd/mm/aaaa).")
                          .arg(nome_campo(chave), entre_aspas(texto));
    }
    return d;
}

QString caracteres(const QString& texto)
{
    // An empty result means that the fonts have each character of the text; callers use that as
    // the test for "nothing to report".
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
    // Both values go into a single arg call, which replaces the markers in one pass: a "%2" inside
    // the place name would otherwise be taken for a marker.
    return QStringLiteral("%1 tem %2, que sai como \"?\" no certificado (as fontes do PDF só têm os "
                          "caracteres Windows-1252).")
        .arg(onde(), lista);
}

} // namespace

QStringList verificar_emissao(const FichaCalibracao& ficha, const DadosTabela& tabela,
                              const ConfiguracoesCertificado& configuracoes, const RegraErro& regra_erro)
{
    QStringList avisos;
    using namespace chave_ficha;
    if (ficha.valor(n_certificado).trimmed().isEmpty())
        avisos << QStringLiteral("%1 está vazio.").arg(nome_campo(n_certificado));

    // The three dates are read before any comparison, so their own sentences come first. A date
    // that could not be read leaves its optional empty and the comparisons that need it are
    // skipped. Equal days pass: a certificate may be issued, or the generator's may expire, on the
    // day of the calibration.
    const auto calibracao = data_do_campo(ficha, data_calibracao, avisos);
    const auto emissao = data_do_campo(ficha, data_emissao, avisos);
    const auto validade = data_do_campo(ficha, validade_certificado, avisos);
    if (calibracao && emissao && *emissao < *calibracao)
        avisos << QStringLiteral("%1 (%2) é anterior à %3 (%4).")
                      .arg(nome_campo(data_emissao), ficha.valor(data_emissao), nome_campo(data_calibracao),
                           ficha.valor(data_calibracao));
    if (calibracao && validade && *validade < *calibracao)
        avisos << QStringLiteral("O certificado do gerador venceu em %1, antes da %2 (%3).")
                      .arg(ficha.valor(validade_certificado), nome_campo(data_calibracao),
                           ficha.valor(data_calibracao));

    avisos << verificar_cliente_instrumento(ficha, configuracoes);
    avisos << verificar_unidade_repetida(ficha, configuracoes);
    avisos << verificar_itens_iso17025(ficha, configuracoes);

    // An empty table gets this one sentence here; the row loops below then have nothing to walk.
    if (tabela.linhas.empty())
        avisos << QStringLiteral("A tabela de resultados não tem linhas.");
    const DefinicaoColuna& col_padrao = definicao_coluna(ColunaResultado::padrao);
    const DefinicaoColuna& col_teste = definicao_coluna(ColunaResultado::teste);
    const DefinicaoColuna& col_erro = definicao_coluna(ColunaResultado::erro);
    // The fewest cells a row needs for the three columns to be indexed. With positions 1, 2 and 4
    // the largest is 4, so a row must hold 5 cells.
    const size_t largura_regra =
        static_cast<size_t>(std::max({col_padrao.posicao, col_teste.posicao, col_erro.posicao})) + 1;
    for (size_t i = 0; i < tabela.linhas.size(); ++i) {
        const Linha& linha = tabela.linhas[i];
        // Guards the three indexings below; a shorter row is not compared at all.
        if (linha.size() < largura_regra)
            continue;
        const ValorCelula& padrao = linha[static_cast<size_t>(col_padrao.posicao)];
        const ValorCelula& teste = linha[static_cast<size_t>(col_teste.posicao)];
        const ValorCelula& erro = linha[static_cast<size_t>(col_erro.posicao)];
        // Only a row whose readings are numbers has an error to compare; a
        // reading with a decimal comma (a file from elsewhere) is one.
        const std::optional<QString> esperado =
            regra_erro(com_ponto_decimal(padrao.texto), com_ponto_decimal(teste.texto));
        // The rule receives the readings with a decimal point, while the sentence below quotes the
        // cells as they stand in the table.
        if (!esperado || mesmo_erro(*esperado, erro))
            continue;
        // The row number is made a string so the five values fit one arg call, and a cell that
        // holds "%3" is quoted as it is. Rows are counted from 1 for the reader.
        avisos << QStringLiteral("Linha %1: Erro %2 não confere com Padrão %3 e Mensurando %4 (seria %5). "
                                 "Digite de novo Padrão ou Mensurando na tabela para recalcular o Erro.")
                      .arg(QString::number(i + 1), entre_aspas(erro.texto), entre_aspas(padrao.texto),
                           entre_aspas(teste.texto), entre_aspas(*esperado));
    }
    avisos << verificar_resultados(tabela, ficha, configuracoes);

    // Only what the certificate prints can come out as "?".
    // In the order the window shows the fields.
    for (const GrupoFicha grupo : ordem_grupos_ficha)
        for (const CampoFicha& c : campos_ficha) {
            // The outer loop sets the order of the groups and this test picks each group's fields,
            // so a group missing from ordem_grupos_ficha would go unchecked.
            if (c.grupo != grupo || !campo_impresso(c.chave, configuracoes))
                continue;
            const QString aviso =
                aviso_caracteres([&c] { return QString::fromUtf8(c.nome); }, ficha.valor(c.chave));
            if (!aviso.isEmpty())
                avisos << aviso;
        }
    // The printed columns are chosen once, before the walk over the rows, so the flags are not
    // looked up again for each cell. A column without a flag is always among them.
    std::vector<const DefinicaoColuna*> colunas_impressas;
    for (const DefinicaoColuna& c : definicoes_colunas())
        if (!c.flag || configuracoes.flag(c.flag))
            colunas_impressas.push_back(&c);
    for (size_t i = 0; i < tabela.linhas.size(); ++i)
        for (const DefinicaoColuna* c : colunas_impressas) {
            // Rows may be shorter than the column list; a cell that is not there has no text to
            // check.
            if (c->posicao >= static_cast<int>(tabela.linhas[i].size()))
                continue;
            const QString aviso = aviso_caracteres(
                [i, c] {
                    return QStringLiteral("Linha %1, %2").arg(i + 1).arg(QString::fromUtf8(c->titulo_janela));
                },
                texto_coluna(*c, tabela.linhas[i]));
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
    // The rows are listed only when the settings have no problem of their own; otherwise the
    // reader gets the cause without a sentence for each row.
    if (!avaliacao.problemas.isEmpty())
        return avisos;
    // `linha` is 0-based, so a point with linha 4 is reported as "Linha 5".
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
    // The variables are taken first and the standard texts after them. "pasta" is left out because
    // it is the folder where reports are saved, not text for the certificate.
    for (const ChaveConfiguracao& c : chaves_variaveis())
        if (c.tipo == TipoConfiguracao::texto && c.chave != QLatin1String("pasta"))
            avisar(c.chave, configuracoes.texto(c.chave));
    for (const auto& [chave, texto] : configuracoes.textos)
        avisar(chave, texto);
    return avisos;
}

QString texto_verificacao(const QStringList& avisos)
{
    // The heading ends with a line break and each item starts with one, which leaves a blank line
    // between the heading and the list.
    QString texto = QStringLiteral("Confira antes de emitir o certificado:\n");
    for (const QString& a : avisos)
        texto += QStringLiteral("\n• ") + a;
    return texto;
}

bool confirmar_emissao(const QStringList& avisos, QWidget* dono)
{
    // Without warnings no box opens. The result is the position of the button pressed, so "Emitir
    // assim mesmo" must stay first in the list: 0 goes on and any other value cancels.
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
    // A relative path is resolved against the current directory, so the sentence names the full
    // folder that was looked for.
    const QFileInfo pasta(QFileInfo(caminho).absolutePath());
    if (!pasta.isDir())
        texto += QStringLiteral(" A pasta \"%1\" não existe.")
                     .arg(QDir::toNativeSeparators(pasta.absoluteFilePath()));
    return texto;
}

} // namespace qpc
