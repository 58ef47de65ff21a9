/*
 * Looks through a calibration record and its results table for content that would make a poor
 * certificate, and returns the findings as Portuguese sentences for the user, an empty list
 * meaning none. The three verificar functions are independent, keep no state and change nothing
 * they are given. Most checks apply only while the settings have the matching item printed, so
 * that nobody is asked for a field that does not appear. Findings about table rows are collected
 * as indices first and worded once by nas_linhas.
 */
#include "certificate/verificacao_conteudo.h"

#include "certificate/campos_impressos.h"
#include "certificate/conf_relatorio.h"
#include "core/campos_ficha.h"
#include "core/colunas_resultados.h"
#include "core/ficha_calibracao.h"
#include "core/flags_relatorio.h"
#include "core/incerteza.h"
#include "core/numeros.h"
#include "core/resolucao.h"

#include <cmath>

namespace qpc {

namespace {

// Blanks alone count as empty, since they would print as nothing.
bool vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

// Position of a stored results column in each row; -1 for one worked out.
int coluna(ColunaResultado c)
{
    return definicao_coluna(c).posicao;
}

// A row shorter than the table, or a column with position -1, reads as empty text, so callers need
// no bounds check of their own.
QString celula(const Linha& linha, int c)
{
    return c >= 0 && c < static_cast<int>(linha.size()) ? linha[c].texto : QString();
}

// The key must be one that FichaCalibracao::definicao knows, because its result is dereferenced
// without a test.
QString nome_campo(const char* chave)
{
    return QString::fromUtf8(FichaCalibracao::definicao(QLatin1String(chave))->nome);
}

// The window's group that shows a field, by its title.
QString nome_grupo(GrupoFicha grupo)
{
    // Every group other than cliente gets the second title; a field from a further group would
    // need its own case here.
    return grupo == GrupoFicha::cliente ? QStringLiteral("Dados do Cliente")
                                        : QStringLiteral("Condições da Calibração");
}

} // namespace

std::optional<QDate> ler_data(const QString& texto)
{
    // dd/mm/aaaa, every digit written (ASCII), looked at by hand: compiling a
    // regular expression for this alone was a good part of the checks' cost.
    const auto algarismo = [&texto](int i) {
        return texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9');
    };
    // The length is tested first because the indexing here and in algarismo relies on ten
    // characters. Nothing is trimmed, so a date with a blank around it is refused.
    if (texto.size() != 10 || texto[2] != QLatin1Char('/') || texto[5] != QLatin1Char('/'))
        return std::nullopt;
    for (const int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!algarismo(i))
            return std::nullopt;
    // The shape alone lets 31/02 of any year through; the calendar check happens here, as an
    // impossible day gives an invalid QDate.
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Expects 0-based indices in ascending order without repeats, and words them from 1. For {0, 2, 3,
// 4, 7, 8} the parts are "1", "3 a 5", "8" and "9", giving "nas linhas 1, 3 a 5, 8 e 9". An empty
// list would leave the phrase without a number, so callers test for that first.
QString nas_linhas(const std::vector<size_t>& linhas)
{
    // Runs of consecutive rows read as "3 a 9": a downloaded table has
    // sixteen rows and a long one thousands.
    QStringList partes;
    for (size_t i = 0; i < linhas.size();) {
        size_t j = i;
        // Stretches j to the last row of the run that starts at i; the next run then begins at j +
        // 1, so each index is used once.
        while (j + 1 < linhas.size() && linhas[j + 1] == linhas[j] + 1)
            ++j;
        // A run of two goes in as two separate parts, so that {2, 3} reads "3 e 4" and not "3 a
        // 4".
        if (j == i)
            partes << QString::number(linhas[i] + 1);
        else if (j == i + 1)
            partes << QString::number(linhas[i] + 1) << QString::number(linhas[j] + 1);
        else
            partes << QStringLiteral("%1 a %2").arg(linhas[i] + 1).arg(linhas[j] + 1);
        i = j + 1;
    }
    // Counts rows, not parts: {2, 3, 4} is the single part "3 a 5" and still needs the plural.
    const bool uma = linhas.size() == 1;
    QString lista = partes.join(QStringLiteral(", "));
    if (partes.size() > 1) {
        // No part contains a comma, so the last ", " found is the separator before the final part.
        const qsizetype ultima = lista.lastIndexOf(QStringLiteral(", "));
        lista.replace(ultima, 2, QStringLiteral(" e "));
    }
    return (uma ? QStringLiteral("na linha ") : QStringLiteral("nas linhas ")) + lista;
}

QStringList verificar_cliente_instrumento(const FichaCalibracao& ficha,
                                          const ConfiguracoesCertificado& configuracoes)
{
    QStringList avisos;
    if (configuracoes.flag(flag_relatorio::chk_cli) && vazio(ficha.valor(chave_ficha::nome_cliente)))
        avisos << QStringLiteral("Nome do Cliente está vazio, e o certificado imprime o cliente: preencha-o "
                                 "em Dados do Cliente (ou desligue \"Cliente\" nas Configurações de "
                                 "Relatório).");
    // Either number is enough to identify the instrument, and this check depends on no setting,
    // unlike the one for the client.
    if (vazio(ficha.valor(chave_ficha::n_serie)) && vazio(ficha.valor(chave_ficha::n_identificacao)))
        avisos << QStringLiteral(
            "N° de Série e N° de Identificação estão vazios: o certificado não identifica o "
            "instrumento calibrado. Preencha um deles em Instrumento.");
    return avisos;
}

// Goes through the enabled ISO/IEC 17025 items and, for each, the printed fields tied to it by
// flag, so warnings come out in the order of flags_relatorio. Two checks that need more than an
// empty field follow: the address of an outside calibration and the order of the dates.
QStringList verificar_itens_iso17025(const FichaCalibracao& ficha,
                                     const ConfiguracoesCertificado& configuracoes)
{
    QStringList avisos;
    for (const FlagRelatorio& f : flags_relatorio) {
        if (!f.iso17025 || !configuracoes.flag(f.chave))
            continue;
        for (const CampoImpresso& c : campos_impressos) {
            // A field without a flag belongs to no item and is skipped. The flags are wrapped to
            // compare their characters; comparing the bare pointers would compare addresses.
            if (!c.flag || QLatin1String(c.flag) != QLatin1String(f.chave) || !vazio(ficha.valor(c.chave)))
                continue;
            avisos << QStringLiteral("O campo \"%1\" está vazio, e o certificado o imprime: preencha-o em %2 "
                                     "(ou desligue \"%3\" em Itens da ISO/IEC 17025, nas Configurações de "
                                     "Relatório).")
                          .arg(nome_campo(c.chave), nome_grupo(FichaCalibracao::definicao(c.chave)->grupo),
                               QString::fromUtf8(f.rotulo));
        }
    }
    // The address is asked for only when the stored place is exactly the text of local_no_cliente;
    // any other wording skips the check.
    if (configuracoes.flag(flag_relatorio::chk_local) &&
        ficha.valor(chave_ficha::local_calibracao) == QString::fromUtf8(local_no_cliente) &&
        vazio(ficha.valor(chave_ficha::endereco_local)))
        avisos << QStringLiteral("O campo \"%1\" está vazio, e a calibração foi feita nas instalações do "
                                 "cliente: preencha-o em %2 com o endereço onde ela foi feita.")
                      .arg(nome_campo(chave_ficha::endereco_local), nome_grupo(GrupoFicha::condicoes));
    const QString recebimento = ficha.valor(chave_ficha::data_recebimento);
    // An empty date is not judged here, only one that was filled in.
    if (configuracoes.flag(flag_relatorio::chk_recebimento) && !vazio(recebimento)) {
        const auto dia = ler_data(recebimento);
        const auto calibracao = ler_data(ficha.valor(chave_ficha::data_calibracao));
        // A calibration date that cannot be read skips the comparison and is not reported here.
        // The same day passes: received on the 10th, a calibration on the 10th is accepted and one
        // on the 9th is reported.
        if (!dia)
            avisos << QStringLiteral("%1 \"%2\" não é uma data válida (dd/mm/aaaa).")
                          .arg(nome_campo(chave_ficha::data_recebimento), recebimento);
        else if (calibracao && *calibracao < *dia)
            avisos << QStringLiteral(
                          "%1 (%2) é posterior à %3 (%4): o item só pode ser calibrado depois de recebido. "
                          "Corrija uma das datas.")
                          .arg(nome_campo(chave_ficha::data_recebimento), recebimento,
                               nome_campo(chave_ficha::data_calibracao),
                               ficha.valor(chave_ficha::data_calibracao));
    }
    return avisos;
}

// One pass over the rows fills three lists, in ascending order as nas_linhas needs, so a long
// table yields at most three warnings instead of one per row. A row may be in two of them, for
// example "OFF" with its uncertainty empty.
QStringList verificar_resultados(const DadosTabela& tabela, const FichaCalibracao& ficha,
                                 const ConfiguracoesCertificado& configuracoes, double k)
{
    QStringList avisos;
    const int erro = coluna(ColunaResultado::erro);
    const int incerteza = coluna(ColunaResultado::incerteza);
    std::vector<size_t> off;
    std::vector<size_t> sem_incerteza;
    std::vector<size_t> abaixo_resolucao;
    const bool imprime_incerteza = configuracoes.flag(flag_relatorio::chk_inctz) && incerteza >= 0;
    // A resolution in another unit, or none, has nothing to compare with.
    const QString unidade = ficha.valor(chave_ficha::unidade);
    const ResolucaoLida resolucao = ler_resolucao(ficha.valor(chave_ficha::resolucao), unidade);
    // r/√12 is the standard uncertainty of a rounding spread evenly over one resolution step r,
    // and k expands it. With r = 0.1 and k = 2 the term is 0.2/3.4641 ≈ 0.0577, so 0.05 is
    // reported and 0.06 passes. A term of 0 turns the comparison off.
    const double termo = resolucao.valida() ? k * resolucao.valor / std::sqrt(12.0) : 0;
    for (size_t i = 0; i < tabela.linhas.size(); ++i) {
        const Linha& linha = tabela.linhas[i];
        if (erro >= 0 &&
            celula(linha, erro).trimmed().compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
            off.push_back(i);
        // Comes after the "OFF" test, which applies whether or not the uncertainty is printed.
        if (!imprime_incerteza)
            continue;
        const QString u = celula(linha, incerteza);
        double valor = 0;
        // Empty is tested first, so a missing value is reported as missing and not as too small.
        // Text that ler_decimal does not accept enters neither list, and a value equal to the term
        // passes.
        if (vazio(u))
            sem_incerteza.push_back(i);
        else if (termo > 0 && ler_decimal(com_ponto_decimal(u), valor) && valor < termo)
            abaixo_resolucao.push_back(i);
    }
    if (!off.empty())
        avisos << QStringLiteral("Erro \"OFF\" %1 sai impresso no certificado: o ponto não tem leitura. "
                                 "Apague a linha ou digite Padrão e Mensurando.")
                      .arg(nas_linhas(off));
    if (!sem_incerteza.empty())
        avisos << QStringLiteral("Incerteza vazia %1, e a coluna de incerteza sai no certificado: preencha "
                                 "a incerteza de cada ponto (ou desligue \"Incerteza Tabela\" nas "
                                 "Configurações de Relatório).")
                      .arg(nas_linhas(sem_incerteza));
    if (!abaixo_resolucao.empty()) {
        // Shown rounded up, as an expanded uncertainty is: the least U that passes.
        const auto minimo = arredondar_para_cima(termo);
        // Up to three significant digits without trailing zeros: 2.0 reads "2" and 1.96 stays
        // "1.96".
        const QString k_texto = QString::number(k, 'g', 3);
        // All texts go in through a single arg call, so a "%1" typed into the unit or the
        // resolution is not taken for a marker. When arredondar_para_cima gives no value, the term
        // is shown by QString::number instead.
        avisos << QStringLiteral("Incerteza menor que a contribuição da resolução do instrumento %1 "
                                 "(k × r/√12 = %2 × %3/√12 ≈ %4%5): a incerteza expandida deve incluir a "
                                 "resolução (ILAC P14). Corrija a incerteza desses pontos ou a Resolução.")
                      .arg(nas_linhas(abaixo_resolucao), k_texto, resolucao.texto,
                           minimo ? texto_decimal(*minimo, 0) : QString::number(termo),
                           unidade.isEmpty() ? QString() : QStringLiteral(" ") + unidade);
    }
    return avisos;
}

} // namespace qpc
