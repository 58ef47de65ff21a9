/*
 * Runs the conformidade command on calibration files and checks its CSV and its exit code. The
 * shipped example is first checked as it stands; variante() then reads it again, swaps its rows
 * and its conformity setting and writes the result to a temporary folder for the next run. Code 0
 * needs every row to conform, 7 covers rows that do not conform or could not be decided, 1 a file
 * that is missing or asks for no declaration, and 2 a wrong command line.
 */
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "support/linha_comando.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

const QString exemplo = QString(QPC80_EXEMPLOS) + "/conformidade-exemplo.qpcx";

teste::SaidaCli rodar(const QStringList& args)
{
    return teste::rodar_cli(QStringList{"conformidade"} + args);
}

// The example with other rows and setting, written as the program writes it.
QString variante(const QTemporaryDir& dir, const QString& nome, const std::vector<QStringList>& linhas,
                 std::optional<ConfiguracaoConformidade> conformidade)
{
    // The form and the other objects stay as in the example, so a different result can come only
    // from the rows or the setting.
    ConteudoCalibracao c = ler_arquivo_calibracao(exemplo);
    Matriz matriz;
    for (const QStringList& l : linhas)
        matriz.push_back(ler_linha(l));
    // std::nullopt takes the request for a declaration out of the file, which is a different case
    // from a request with an empty tolerance.
    c.objetos.conformidade = std::move(conformidade);
    const QString caminho = dir.path() + "/" + nome;
    gravar_atomico(caminho, gerar_arquivo_calibracao(c.ficha, matriz, c.objetos));
    return caminho;
}

} // namespace

TEST(ConformidadeCli, PrintsEachPointAndExitsSevenUnlessAllConform)
{
    const teste::SaidaCli s = rodar({exemplo});
    EXPECT_EQ(s.codigo, 7) << s.err.toStdString();
    // The mark and the CR LF line ends are looked for in the raw bytes, since the decoded text
    // need not keep them.
    EXPECT_TRUE(s.bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(s.bytes.contains("\r\n"));
    QString texto = s.out;
    // A byte order mark left in the text would stick to "Linha" and make the header comparison
    // fail.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    const QStringList linhas = texto.split('\n', Qt::SkipEmptyParts);
    // The header and the example's six points.
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[0], "Linha;Padrão;Erro;Incerteza;k;Limite inferior;Limite superior;Aceitação inferior;"
                         "Aceitação superior;Decisão;p_c (%);Motivo");
    // ± 0,5 % of the 0 a 10 bar span, guard band w = U = 0,010 bar.
    EXPECT_EQ(linhas[1], "1;0,000;0,000;0,010;2;-0,05;0,05;-0,04;0,04;Conforme;100,000;");
    // Inside the tolerance, outside the acceptance limit: Φ(1) = 84,13 %.
    EXPECT_EQ(linhas[4], "4;6,000;0,045;0,010;2;-0,05;0,05;-0,04;0,04;Não conforme;84,134;");
    // The error is 0,010 beyond the limit of 0,05 and the standard uncertainty is U/k = 0,010/2 =
    // 0,005, so the limit lies two of them below the error: Φ(-2) = 2,275 %.
    EXPECT_EQ(linhas[6], "6;10,000;0,060;0,010;2;-0,05;0,05;-0,04;0,04;Não conforme;2,275;");

    QTemporaryDir dir;
    // The example's point 4 conforms only under simple acceptance; point 6 under no rule.
    ConfiguracaoConformidade simples = *ler_arquivo_calibracao(exemplo).objetos.conformidade;
    // Simple acceptance has no guard band, so the acceptance limits widen from ±0,04 to the
    // tolerance's ±0,05: 0,045 now passes and 0,060 still does not.
    simples.regra = RegraDecisao::aceitacao_simples;
    std::vector<QStringList> linhas_exemplo(ler_arquivo_calibracao(exemplo).linhas);
    const teste::SaidaCli s_simples = rodar({variante(dir, "simples.qpcx", linhas_exemplo, simples)});
    EXPECT_EQ(s_simples.codigo, 7);
    // The leading line break ties the match to the start of a row, so the "4;" cannot be the tail
    // of another field.
    EXPECT_TRUE(s_simples.out.contains("\n4;6,000;0,045;0,010;2;-0,05;0,05;-0,05;0,05;Conforme;"))
        << s_simples.out.toStdString();
    EXPECT_TRUE(s_simples.out.contains("\n6;10,000;0,060;0,010;2;-0,05;0,05;-0,05;0,05;Não conforme;"));

    ConfiguracaoConformidade larga = *ler_arquivo_calibracao(exemplo).objetos.conformidade;
    // 1 % of the 10 bar span gives ±0,1, and ±0,09 after the guard band of 0,010, so the errors
    // 0,000 and 0,020 both conform.
    larga.percentual = "1";
    const std::vector<QStringList> boas = {{"0.000", "0.000", "0.000", "0.010"},
                                           {"5.000", "5.020", "0.020", "0.010"}};
    EXPECT_EQ(rodar({variante(dir, "conforme.qpcx", boas, larga)}).codigo, 0);

    // A conditional decision and a row without U are not "Conforme" either.
    ConfiguracaoConformidade nao_binaria = larga;
    // The error of 0,095 lies between the acceptance limit of 0,09 and the tolerance of 0,1, where
    // this rule answers with a condition.
    nao_binaria.regra = RegraDecisao::nao_binaria;
    EXPECT_EQ(rodar({variante(dir, "condicional.qpcx", {{"5.000", "5.095", "0.095", "0.010"}}, nao_binaria)})
                  .codigo,
              7);
    // The first row conforms, so the 7 comes from the second alone: one row without a decision is
    // enough.
    const teste::SaidaCli sem_u =
        rodar({variante(dir, "sem-u.qpcx", {boas[0], {"5.000", "5.020", "0.020", ""}}, larga)});
    EXPECT_EQ(sem_u.codigo, 7);
    EXPECT_TRUE(sem_u.out.contains("2;5,000;0,020;;;;;;;sem avaliação;;sem Incerteza numérica"))
        << sem_u.out.toStdString();

    // A setting that cannot be applied says why on standard error.
    ConfiguracaoConformidade sem_tolerancia = larga;
    sem_tolerancia.percentual.clear();
    const teste::SaidaCli vazia = rodar({variante(dir, "sem-tolerancia.qpcx", boas, sem_tolerancia)});
    // The file does ask for a declaration, so this is 7 and not the 1 of a file that asks for
    // none.
    EXPECT_EQ(vazia.codigo, 7);
    EXPECT_TRUE(vazia.err.contains("A tolerância (%) não foi preenchida.")) << vazia.err.toStdString();

    const teste::SaidaCli sem_pedido = rodar({variante(dir, "sem-pedido.qpcx", boas, std::nullopt)});
    EXPECT_EQ(sem_pedido.codigo, 1);
    EXPECT_TRUE(sem_pedido.err.contains("não pede declaração de conformidade"));
    EXPECT_EQ(rodar({dir.path() + "/nao-existe.qpcx"}).codigo, 1);
    EXPECT_EQ(rodar({}).codigo, 2);
    EXPECT_EQ(rodar({exemplo, "--outra"}).codigo, 2);
}
