// qpc80-cli incerteza: the budget of a calibration file, row by row.

#include "support/linha_comando.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

const QString fixture = QString(QPC80_FIXTURES) + "/calibracao/orcamento.qpcx";

} // namespace

// The fixture's rows by hand: 0.1 % of the reading with k = 2, resolution
// 0.001/√12 = 0.000288675 and s = 0.002 from n = 5 readings (ν = 4).
// P = 0: u_c = 0.00202073, ν_eff = 4.17 → k = 2.87, U = 0.0057995 → 0.0058;
// P = 5: u_c = 0.00321455, ν_eff = 26.69 → 26, k = 2.10, U = 0.0067506 → 0.0068;
// P = 10: u_c = 0.0053929, ν_eff = 211.46 → k = 2.01, U = 0.010840 → 0.011.
TEST(IncertezaCli, PrintsEveryRowsBudgetAsCsv)
{
    const auto s = qpc::teste::rodar_cli({"incerteza", fixture});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(s.bytes.contains("\r\n"));
    // The decoded text has no byte order mark left.
    const QStringList linhas = s.out.split('\n', Qt::SkipEmptyParts);
    const QStringList esperadas = {
        "Linha;Padrão (bar);Mensurando (bar);u Padrão (bar);u Resolução do instrumento (bar);"
        "u Repetibilidade (bar);u_c (bar);ν_eff;k;U (bar);Incerteza na tabela (bar);Observação",
        "1;0,000;0,001;0;0,000288675;0,002;0,00202073;4,17;2,87;0,0058;;Incerteza da tabela vazia",
        "2;5,000;5,002;0,0025;0,000288675;0,002;0,00321455;26,69;2,10;0,0068;0,0068;",
        "3;10,000;10,004;0,005;0,000288675;0,002;0,0053929;211,46;2,01;0,011;0,005;"
        "Incerteza da tabela difere do orçamento",
        "4;OFF;10,000;;;;;;;;;Padrão: o Padrão da linha não é um número, e o valor é dado em % da leitura.",
    };
    EXPECT_EQ(linhas.join('\n').toStdString(), esperadas.join('\n').toStdString());
}

TEST(IncertezaCli, FilesWithoutABudgetAndUsageErrors)
{
    struct Caso {
        QStringList args;
        int codigo;
        const char* erro;
    };
    const Caso casos[] = {
        {{"incerteza", QString(QPC80_FIXTURES) + "/calibracao/conhecida.qpcx"},
         1,
         "não tem orçamento de incerteza"},
        {{"incerteza", QString(QPC80_FIXTURES) + "/calibracao/nao_existe.qpcx"}, 1, "Arquivo não encontrado"},
        {{"incerteza"}, 2, "Falta o arquivo"},
        {{"incerteza", fixture, "--csv"}, 2, "Opção desconhecida: --csv"},
        {{"incerteza", fixture, fixture}, 2, "Argumento a mais"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto s = qpc::teste::rodar_cli(c.args);
        EXPECT_EQ(s.codigo, c.codigo);
        EXPECT_THAT(s.err.toStdString(), HasSubstr(c.erro));
        EXPECT_TRUE(s.out.isEmpty());
    }
}

// The certificate command checks the table against the budget the file
// holds: row 3 was typed 0.005 where the budget gives 0.011.
TEST(IncertezaCli, TheCertificateCommandUsesTheStoredBudget)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("c.pdf");
    const auto s = qpc::teste::rodar_cli(
        {"certificado", fixture, "--saida", pdf, "--pasta-instalacao", pasta.path(), "--estrito"});
    EXPECT_EQ(s.codigo, 6) << s.err.toStdString();
    EXPECT_THAT(s.err.toStdString(), HasSubstr("menor que a do orçamento de incerteza na linha 3"));
    EXPECT_FALSE(QFile::exists(pdf));
}
