// qpc80-cli incerteza: the uncertainty budget of a calibration file, row by
// row, as CSV.

#include "comandos.h"

#include "core/arquivo_calibracao.h"
#include "core/campos_ficha.h"
#include "core/console.h"
#include "core/incerteza.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const ajuda = "Uso: qpc80-cli incerteza ARQUIVO.qpcx\n"
                          "\n"
                          "Imprime o orçamento de incerteza de um arquivo de calibração (.qpcx) como CSV\n"
                          "(UTF-8, separado por ponto e vírgula, números com vírgula decimal), uma linha\n"
                          "por linha da tabela de resultados: a incerteza padrão de cada componente já\n"
                          "multiplicada pelo seu coeficiente de sensibilidade, a incerteza combinada u_c,\n"
                          "os graus de liberdade efetivos, o fator k, a incerteza expandida U, a\n"
                          "Incerteza que a tabela tem e, na última coluna, o que houver a observar.\n"
                          "\n"
                          "  --help   mostra esta ajuda\n"
                          "\n"
                          "Códigos de saída: 0 o orçamento foi impresso; 1 o arquivo não pôde ser lido\n"
                          "ou não tem orçamento de incerteza; 2 uso incorreto.\n";

// Six significant digits, with an exponent for very small or large values: 0.00123456789 gives
// "0,00123457" and 0.00000015 gives "1,5e-07".
QString numero(double v)
{
    return com_virgula(QString::number(v, 'g', 6));
}

// Infinite degrees of freedom are a valid result and are printed as a word, since a number format
// would give "inf". A finite value has two decimals: 8.5 gives "8,50".
QString graus(double nu)
{
    return std::isinf(nu) ? QStringLiteral("infinito") : com_virgula(QString::number(nu, 'f', 2));
}

int rodar(const QStringList& args)
{
    QString arquivo;
    qpc::ConteudoCalibracao conteudo;
    if (const int codigo = ler_calibracao_do_comando(args, ajuda, arquivo, conteudo); codigo >= 0)
        return codigo;
    // A reference, not a copy: the loop below recognises components by their address, so the
    // calculation and the loop must work on the same vector.
    const qpc::OrcamentoIncerteza& orcamento = conteudo.objetos.orcamento;
    // With no components there would be no budget columns to print, so the command ends with 1
    // before writing anything to standard output.
    if (orcamento.componentes.empty()) {
        qpc::escrever_saida(stderr, arquivo + ": o arquivo não tem orçamento de incerteza.\n");
        return 1;
    }
    QString resolucao, unidade;
    for (const auto& [chave, valor] : conteudo.ficha) {
        if (chave == qpc::chave_ficha::resolucao)
            resolucao = valor;
        else if (chave == qpc::chave_ficha::unidade)
            unidade = valor;
    }
    qpc::Matriz linhas;
    for (const QStringList& l : conteudo.linhas)
        linhas.push_back(qpc::ler_linha(l));
    // The result is read below with the same index as linhas: resultado[i] belongs to row i.
    const std::vector<qpc::IncertezaLinha> resultado =
        qpc::calcular_incerteza(orcamento, linhas, resolucao, unidade);

    const QString em_unidade = " (" + unidade + ")";
    QStringList cabecalho = {"Linha", "Padrão" + em_unidade, "Mensurando" + em_unidade};
    // One column per component, in budget order; a name that is empty or only spaces is replaced
    // by the name of its kind. The rows repeat this same loop, which keeps values under their
    // headings.
    for (const qpc::ComponenteIncerteza& c : orcamento.componentes)
        cabecalho << "u " + (c.nome.trimmed().isEmpty() ? qpc::nome_especie(c.especie) : c.nome) + em_unidade;
    cabecalho << "u_c" + em_unidade << "ν_eff"
              << "k"
              << "U" + em_unidade << "Incerteza na tabela" + em_unidade << "Observação";
    QByteArray csv = inicio_csv();
    csv += linha_csv(cabecalho);
    for (size_t i = 0; i < linhas.size(); ++i) {
        const qpc::Linha& linha = linhas[i];
        const qpc::IncertezaLinha& r = resultado[i];
        const auto celula = [&linha](size_t coluna) {
            return coluna < linha.size() ? linha[coluna].texto : QString();
        };
        QStringList campos = {QString::number(i + 1), com_virgula(celula(0)), com_virgula(celula(1))};
        for (const qpc::ComponenteIncerteza& c : orcamento.componentes) {
            // Stays empty when the component has no share in this row; the empty field is still
            // added, or the later columns would shift to the left.
            QString u;
            // Matched by address and not by name, so two components with the same name keep
            // separate values.
            for (const qpc::ParcelaIncerteza& p : r.parcelas)
                if (p.componente == &c)
                    u = numero(p.contribuicao);
            campos << u;
        }
        const QString na_tabela = celula(3);
        // The reason given by the calculation is the default. In a calculated row a blank table
        // value replaces it; otherwise a table value that incerteza_sobrescrita reports as
        // different does. The blank test comes first, so an empty cell is not described as a
        // difference.
        QString observacao = r.motivo;
        if (r.calculada && na_tabela.trimmed().isEmpty())
            observacao = "Incerteza da tabela vazia";
        else if (qpc::incerteza_sobrescrita(na_tabela, r))
            observacao = "Incerteza da tabela difere do orçamento";
        // Both branches add four fields: u_c, degrees of freedom, k and U. k is held as
        // hundredths, so 200 is divided to 2.0 and printed as "2,00".
        if (r.calculada)
            campos << numero(r.u_c) << graus(r.nu_efetivo)
                   << com_virgula(QString::number(r.k_centesimos / 100.0, 'f', 2)) << com_virgula(r.texto);
        else
            campos << ""
                   << ""
                   << ""
                   << "";
        campos << com_virgula(na_tabela) << observacao;
        csv += linha_csv(campos);
    }
    qpc::escrever_saida(stdout, csv);
    // A failed flush means that the CSV did not get out whole, so the status is 1 even though the
    // budget was calculated.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const RegistroComando registrar_incerteza("incerteza",
                                          {"imprime o orçamento de incerteza por linha em CSV", rodar});

} // namespace
