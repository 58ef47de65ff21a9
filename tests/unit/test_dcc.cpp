/*
 * Checks the path from a calibration to its DCC, the XML form of the certificate. dados_dcc
 * gathers record, rows, uncertainty budget and conformity into a DadosDcc, faltas_dcc lists what
 * is missing from it, and escrever_dcc writes the XML or throws. The tests validate that XML with
 * xmllint or read single elements back, and mostly start from a fresh copy of one complete example
 * with a few fields changed. The unit table and the exact decimal product are tested by
 * themselves, since the pascal columns rest on them. Tests that need the schema are skipped where
 * it or xmllint is absent.
 */
#include "certificate/dcc/dados_dcc.h"
#include "certificate/dcc/escritor_dcc.h"
#include "certificate/dcc/unidades_dsi.h"
#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "core/incerteza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

using namespace qpc;

namespace {

// The schema folder beside the repository (a copy of it in CI).
QString pasta_esquema()
{
    // The macro comes from the build and has to expand to a string literal, as QStringLiteral
    // accepts nothing else.
    return QStringLiteral(QPC80_ESQUEMA_DCC);
}

// Complete on purpose: faltas_dcc finds nothing missing in it, so a case that spoils one thing
// gets exactly one complaint. A newly required field has to be filled in here too, or the tests
// built on this record will fail.
DadosDcc calibracao_exemplo()
{
    DadosDcc d;
    d.programa = "QPC-80 Certificados";
    d.versao_programa = "1.0";
    d.numero_certificado = "0101/2026";
    d.data_recebimento = "2026-12-14";
    d.data_calibracao = "2026-12-15";
    d.data_emissao = "2026-12-16";
    d.local = "laboratory";
    d.tipo_instrumento = "Manômetro de pressão";
    d.fabricante = "Fabricante Exemplo";
    d.modelo = "M-10";
    d.n_serie = "S123";
    d.n_identificacao = "TAG-01";
    d.faixa_indicacao = "0 a 10";
    d.resolucao = "0.1";
    d.laboratorio = {"Laboratório de Pressão", "lab@example.com", "+55 11 5555-0000", "Rua A, 1 - São Paulo"};
    d.responsavel = "Técnica Responsável";
    d.cliente = {"Usina Exemplo", "compras@example.com", "", "Av. B, 2 - Campinas"};
    d.metodo = "Comparação direta com o padrão.";
    d.rastreabilidade = "Rastreabilidade aos padrões nacionais por meio do certificado do padrão.";
    d.padrao_nome = "Calibrador QPC-80";
    d.padrao_serie = "Q-77";
    d.padrao_certificado = "C-9";
    d.padrao_validade = "2027-06-30";
    d.temperatura = "23,1 ± 0,5 °C";
    d.umidade = "55 ± 5 %";
    d.unidade = "bar";
    // A row holds its number, reference, reading, error, uncertainty, k, coverage probability and
    // conformity. The error is reading minus reference, as in 9.990 - 10.000 = -0.010. The third k
    // is "2.10" so that a number rewritten without its last zero would show.
    d.pontos = {{1, "0.000", "0.001", "0.001", "0.058", "2", "0.9545", ""},
                {2, "5.000", "5.004", "0.004", "0.058", "2", "0.9545", ""},
                {3, "10.000", "9.990", "-0.010", "0.060", "2.10", "0.9545", ""}};
    return d;
}

struct Validacao {
    bool valido = false;
    QString saida;
};

// Writes the XML to a temporary folder and lets xmllint judge it against dcc.xsd. The messages
// come back with the verdict, so a failing test can show them.
Validacao validar(const QByteArray& xml)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("dcc.xml");
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    // Closing flushes the file; xmllint, a separate process, could otherwise read it incomplete.
    f.close();
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The catalog points the schema's references to local copies, which --nonet makes necessary
    // because it forbids fetching them.
    ambiente.insert("XML_CATALOG_FILES", pasta_esquema() + "/catalog.xml");
    p.setProcessEnvironment(ambiente);
    // xmllint writes its complaints to standard error, and merging the channels lets the single
    // readAll below collect them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("xmllint", {"--nonet", "--noout", "--schema", pasta_esquema() + "/dcc.xsd", arquivo});
    // False both when the program could not be started and when it runs past 60 seconds, so either
    // one counts as not valid.
    if (!p.waitForFinished(60000))
        return {false, "xmllint não terminou"};
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAll())};
}

// The schema beside the repository and xmllint to apply it (a Windows test
// run has neither program).
#define EXIGIR_ESQUEMA()                                                                                     \
    if (!QFileInfo::exists(pasta_esquema() + "/dcc.xsd"))                                                    \
        GTEST_SKIP() << "sem o esquema do DCC em " << pasta_esquema().toStdString();                         \
    if (QStandardPaths::findExecutable("xmllint").isEmpty())                                                 \
    GTEST_SKIP() << "sem o xmllint (libxml2-utils) para validar o DCC"

// The text of every element with this local name, in document order, without
// the indentation around it.
QStringList textos(const QByteArray& xml, const QString& nome)
{
    QXmlStreamReader leitor(xml);
    QStringList r;
    // atEnd also turns true on a parse error, so broken XML gives a shorter list and no message.
    // Where the values matter, check that the document is valid first.
    while (!leitor.atEnd()) {
        // name() leaves out the namespace prefix. readElementText moves on to the element's end,
        // so an element of the same name nested inside adds to the outer text and gets no entry of
        // its own.
        if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == nome)
            r << leitor.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    return r;
}

} // namespace

TEST(UnidadesDsi, FactorsAreTheCitedConventionalValues)
{
    // 1 psi = 0.45359237 kg × 9.80665 m/s² / (0.0254 m)²: worked by hand to 12 digits.
    const double psi = 0.45359237 * 9.80665 / (0.0254 * 0.0254);
    EXPECT_NEAR(unidade_dsi("psi")->fator_pascal.toDouble(), psi, 1e-9);
    // 1 inH2O (conventional) = 25.4 mm of water at 1000 kg/m³ × 9.80665 m/s².
    // NIST gives it rounded to seven digits: 249.0889 for 249.08891.
    EXPECT_NEAR(unidade_dsi("inH2O")->fator_pascal.toDouble(), 25.4 * 9.80665, 2e-5);
    // A torr is 1/760 of a standard atmosphere, so 760 of them must give back 101325 Pa. The
    // conventional mmHg is slightly larger, 133.322387415 against about 133.322368 Pa, which is
    // why the two may not share a factor.
    EXPECT_NEAR(unidade_dsi("Torr")->fator_pascal.toDouble() * 760, 101325.0, 1e-9);
    EXPECT_NE(unidade_dsi("Torr")->fator_pascal, unidade_dsi("mmHg")->fator_pascal);

    // Factors are compared as text because they are multiplied as decimals, where a double would
    // bring in rounding. hibrido is the expected precisa_de_pascal: kPa, already an SI unit, is
    // the only row here that doesn't need its values repeated in pascal.
    struct Caso {
        const char* nome;
        const char* dsi;
        const char* fator;
        bool hibrido;
    } casos[] = {
        {"mbar", "\\milli\\bar", "100", true},    {"bar", "\\bar", "100000", true},
        {"kPa", "\\kilo\\pascal", "1000", false}, {"mmHg", "|mmHg", "133.322387415", true},
        {"cmHg", "|cmHg", "1333.22387415", true}, {"mmH2O", "|mmH2O", "9.80665", true},
        {"cmH2O", "|cmH2O", "98.0665", true},     {"mH2O", "|mH2O", "9806.65", true},
        {"atm", "|atm", "101325", true},          {"inHg", "|inHg", "3386.389", true},
        {"psi", "|psi", "6894.757293168", true},  {"inH2O", "|inH2O", "249.0889", true},
    };
    for (const auto& c : casos) {
        const auto u = unidade_dsi(c.nome);
        // An unknown name gives an empty result, so this has to stop the test before the lines
        // below dereference it.
        ASSERT_TRUE(u) << c.nome;
        EXPECT_EQ(u->dsi, c.dsi) << c.nome;
        EXPECT_EQ(u->fator_pascal, c.fator) << c.nome;
        EXPECT_EQ(u->precisa_de_pascal, c.hibrido) << c.nome;
    }
    EXPECT_EQ(unidade_dsi(QString::fromUtf8("kg/cm²"))->fator_pascal, "98066.5");
    // Every one of the calibrator's 14 units is in the table, and nothing else.
    EXPECT_EQ(tabela_unidades_dsi().size(), 14u);
    // The twelve rows above with Torr and kg/cm² make up the 14. Pascal itself is only written as
    // the second unit and can't be looked up.
    EXPECT_FALSE(unidade_dsi("Pa"));
}

TEST(UnidadesDsi, DecimalsMultiplyExactly)
{
    // Products come without trailing zeros, without a final point and without a sign on zero. For
    // example 10.00 × 6894.757293168 has eleven decimal places, 68947.57293168000, and is expected
    // as 68947.57293168.
    struct Caso {
        const char *a, *b, *produto;
    } casos[] = {
        {"2.5", "100", "250"},
        {"-0.010", "100000", "-1000"},
        {"10.00", "6894.757293168", "68947.57293168"},
        {"0.000", "100000", "0"},
        {"-0.000", "133.322387415", "0"},
        {"80000", "100", "8000000"},
        {".5", "2", "1"},
        {"3.", "249.0889", "747.2667"},
        {"1.23", "0.01", "0.0123"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(multiplicar_decimais(c.a, c.b), c.produto) << c.a << " × " << c.b;

    // A sign, and a point with digits on only one side, are accepted. Below, a decimal comma, an
    // exponent, a leading blank and a lone sign or point are refused, so a general number parser
    // that takes "1e3" would be too lenient.
    for (const char* sim : {"1", "-1.5", "+2.", ".25", "0.000"})
        EXPECT_TRUE(decimal_dsi(sim)) << sim;
    for (const char* nao : {"", "OFF", "1,5", "1e3", "-", ".", "1.2.3", " 1"})
        EXPECT_FALSE(decimal_dsi(nao)) << nao;
}

TEST(Dcc, TheExampleValidatesAndCarriesTheValuesOfEachRow)
{
    // Has to stand in the test's own body: GTEST_SKIP returns from the function it is in, so
    // inside a helper it would not end the test.
    EXIGIR_ESQUEMA();
    const QByteArray xml = escrever_dcc(calibracao_exemplo());
    const Validacao v = validar(xml);
    // Fatal, because the element lists below would say little about a document that isn't valid.
    ASSERT_TRUE(v.valido) << v.saida.toStdString() << "\n" << xml.toStdString();

    EXPECT_EQ(textos(xml, "uniqueIdentifier"), QStringList{"0101/2026"});
    EXPECT_EQ(textos(xml, "beginPerformanceDate"), QStringList{"2026-12-15"});
    EXPECT_EQ(textos(xml, "receiptDate"), QStringList{"2026-12-14"});
    EXPECT_EQ(textos(xml, "performanceLocation"), QStringList{"laboratory"});
    // Each column twice: in bar and in pascal.
    EXPECT_EQ(textos(xml, "valueXMLList"),
              (QStringList{"0.000 5.000 10.000", "0 500000 1000000", "0.001 5.004 9.990", "100 500400 999000",
                           "0.001 0.004 -0.010", "100 400 -1000"}));
    // The units alternate in step with the value lists above: reference, reading and error, each
    // in bar and then in pascal. With 100000 Pa to the bar, 5.004 becomes 500400 and -0.010
    // becomes -1000.
    EXPECT_EQ(textos(xml, "unitXMLList"),
              (QStringList{"\\bar", "\\pascal", "\\bar", "\\pascal", "\\bar", "\\pascal"}));
    // The uncertainty appears for one quantity only, again in both units: 0.058 bar is 5800 Pa.
    // The coverage factor and probability below are plain ratios, so no unit conversion touches
    // them.
    EXPECT_EQ(textos(xml, "uncertaintyXMLList"), (QStringList{"0.058 0.058 0.060", "5800 5800 6000"}));
    EXPECT_EQ(textos(xml, "coverageFactorXMLList").first(), "2 2 2.10");
    EXPECT_EQ(textos(xml, "coverageProbabilityXMLList").first(), "0.9545 0.9545 0.9545");
    // The example has no anterior, and then the element must be left out altogether.
    EXPECT_TRUE(textos(xml, "previousReport").isEmpty());
}

TEST(Dcc, VariantsValidate)
{
    EXIGIR_ESQUEMA();
    // mudar is a plain function pointer, so the lambdas here may capture nothing and change only
    // the record passed to them.
    struct Caso {
        const char* nome;
        void (*mudar)(DadosDcc&);
    } casos[] = {
        {"kPa, only SI",
         [](DadosDcc& d) {
             d.unidade = "kPa";
             for (auto& p : d.pontos)
                 p.k = "2";
         }},
        {"psi", [](DadosDcc& d) { d.unidade = "psi"; }},
        {"mmH2O", [](DadosDcc& d) { d.unidade = "mmH2O"; }},
        {"kg/cm²", [](DadosDcc& d) { d.unidade = QString::fromUtf8("kg/cm²"); }},
        {"on site, revision, conformity",
         [](DadosDcc& d) {
             // Turns on the parts the example leaves out: the customer's site with its address, a
             // replaced certificate with a 64-character hash, and a conformity statement with its
             // decision rule. The three rows take one conformity value each.
             d.local = "customer";
             d.endereco_local = "Av. B, 2";
             d.revisao = 1;
             d.anterior = CertificadoAnteriorDcc{"0101/2026", QString(64, 'a')};
             d.declaracao_conformidade = "Os pontos 1 e 2 atendem à classe A4; o ponto 3 não atende.";
             d.regra_decisao = "Banda de guarda w = U.";
             d.pontos[0].conformidade = "pass";
             d.pontos[1].conformidade = "conditionalPass";
             d.pontos[2].conformidade = "fail";
         }},
        {"optional fields empty",
         [](DadosDcc& d) {
             // Fields a certificate may lack. The identification can be emptied because the serial
             // number stays; without both, faltas_dcc complains.
             d.data_recebimento.clear();
             d.modelo.clear();
             d.n_identificacao.clear();
             d.metodo.clear();
             d.rastreabilidade.clear();
             d.padrao_nome.clear();
             d.padrao_serie.clear();
             d.padrao_certificado.clear();
             d.padrao_validade.clear();
             d.temperatura.clear();
             d.umidade.clear();
             d.cliente.telefone.clear();
             d.faixa_indicacao.clear();
             d.resolucao.clear();
         }},
        {"markup and control characters in record values",
         [](DadosDcc& d) {
             d.cliente.nome = QString::fromUtf8("A&B <Ltda> \"aspas\" 'simples' \x01\x07 fim");
             // U+000B, U+FFFF and a lone surrogate are not allowed in XML 1.0 even when escaped,
             // so the writer has to drop them; escaping alone would leave the document unreadable.
             d.fabricante = QString("X") + QChar(0x0B) + "Y" + QChar(0xFFFF) + QChar(0xD800);
             // "]]>" may not stand unescaped in XML text, and the comment marks must come out as
             // text and not as markup.
             d.n_serie = "]]> <!-- -->";
         }},
    };
    for (const auto& c : casos) {
        // A new copy for each case, so that changes don't pile up from one to the next.
        DadosDcc d = calibracao_exemplo();
        c.mudar(d);
        const QByteArray xml = escrever_dcc(d);
        const Validacao v = validar(xml);
        EXPECT_TRUE(v.valido) << c.nome << ": " << v.saida.toStdString();
    }

    DadosDcc d = calibracao_exemplo();
    d.cliente.nome = QString::fromUtf8("A&B <Ltda> \"x\" \x01");
    d.revisao = 2;
    d.anterior = CertificadoAnteriorDcc{"0101/2026", "abc123"};
    const QByteArray xml = escrever_dcc(d);
    // The control character is dropped by the writer, and the blank left before it is trimmed by
    // textos. The ampersand and angle brackets come back as typed, which shows they were escaped
    // exactly once.
    EXPECT_TRUE(textos(xml, "name").contains("A&B <Ltda> \"x\""));
    // A revision is told apart by the suffix " rev. 2" on its number, while referralID keeps the
    // replaced certificate's number as it was.
    EXPECT_EQ(textos(xml, "uniqueIdentifier"), QStringList{"0101/2026 rev. 2"});
    EXPECT_EQ(textos(xml, "referralID"), QStringList{"0101/2026"});
}

TEST(Dcc, MissingRequiredDataWritesNothingAndNamesWhat)
{
    // Every case must give exactly one message. A blank e-mail counts as missing, and so does
    // 2026-02-30, which has the right form but is not a real day.
    struct Caso {
        const char* esperado;
        void (*mudar)(DadosDcc&);
    } casos[] = {
        {"DCC: falta o e-mail do cliente", [](DadosDcc& d) { d.cliente.email = " "; }},
        {"DCC: falta o endereço do cliente", [](DadosDcc& d) { d.cliente.endereco.clear(); }},
        {"DCC: falta o e-mail do laboratório (Configurações de Relatório)",
         [](DadosDcc& d) { d.laboratorio.email.clear(); }},
        {"DCC: falta o fabricante do instrumento", [](DadosDcc& d) { d.fabricante.clear(); }},
        {"DCC: falta o número de série ou de identificação do instrumento",
         [](DadosDcc& d) {
             // Both are cleared because the serial number alone is enough, as the case with empty
             // optional fields shows.
             d.n_serie.clear();
             d.n_identificacao.clear();
         }},
        {"DCC: falta a data da calibração (dd/mm/aaaa)",
         [](DadosDcc& d) { d.data_calibracao = "2026-02-30"; }},
        {"DCC: falta o SHA-256 do certificado substituído (registro de certificados)",
         [](DadosDcc& d) { d.revisao = 1; }},
        {"DCC: valores que não são números na(s) linha(s) 1, 3 (Padrão, Mensurando e Erro com ponto decimal)",
         [](DadosDcc& d) {
             d.pontos[0].erro = "OFF";
             d.pontos[2].leitura = "9,990";
         }},
        {"DCC: falta a incerteza (número com ponto decimal) na(s) linha(s) 2",
         [](DadosDcc& d) { d.pontos[1].incerteza.clear(); }},
    };
    for (const auto& c : casos) {
        DadosDcc d = calibracao_exemplo();
        c.mudar(d);
        const QStringList faltas = faltas_dcc(d);
        EXPECT_EQ(faltas, QStringList{QString::fromUtf8(c.esperado)}) << c.esperado;
        // The writer has to refuse the same record that faltas_dcc complains about, so a caller
        // that skips the check still gets no incomplete file.
        EXPECT_THROW(escrever_dcc(d), std::runtime_error) << c.esperado;
    }
    // The unchanged example lacks nothing, so the messages above come from the changes and not
    // from the record itself.
    EXPECT_TRUE(faltas_dcc(calibracao_exemplo()).isEmpty());
}

TEST(Dcc, DatesAndTextsForXml)
{
    // Only dd/mm/yyyy is read. An impossible day and a date already in ISO order both give an
    // empty text, so the result must not be fed back in.
    EXPECT_EQ(data_xml("15/12/2026"), "2026-12-15");
    EXPECT_EQ(data_xml("31/02/2026"), "");
    EXPECT_EQ(data_xml("2026-12-15"), "");
    // Tab and line feed are allowed in XML and stay; the other control characters and U+FFFE go.
    EXPECT_EQ(texto_para_xml(QString("a") + QChar(0x01) + "\tb\n" + QChar(0x1F) + QChar(0xFFFE) + "c"),
              "a\tb\nc");
    // This character takes two surrogates in a QString. They are valid as a pair, so a filter that
    // drops surrogates one by one would lose it.
    const QString emoji = QString::fromUtf8("🔍");
    EXPECT_EQ(texto_para_xml(emoji), emoji);
}

TEST(DadosDcc, TheCalibrationsOwnKConformityAndRevisionReachTheDcc)
{
    FichaCalibracao ficha;
    ficha.definir(chave_ficha::unidade, "bar");
    ficha.definir(chave_ficha::resolucao, "0.001");
    ficha.definir(chave_ficha::n_certificado, "0101/2026");
    ficha.definir(chave_ficha::data_calibracao, "15/12/2026");
    ficha.definir(chave_ficha::local_calibracao, QString::fromUtf8(locais_calibracao[1]));
    ficha.definir(chave_ficha::email_cliente, "c@example.com");

    OrcamentoIncerteza orcamento;
    ComponenteIncerteza padrao = componente_padrao(EspecieComponente::padrao);
    padrao.valor = "0.004";
    padrao.k = "2";
    // Repeatability from four readings brings few degrees of freedom into the budget, which moves
    // k away from 2 as the check further down needs.
    ComponenteIncerteza repetibilidade = componente_padrao(EspecieComponente::repetibilidade);
    repetibilidade.valor = "0.003";
    repetibilidade.n = "4";
    orcamento.componentes = {padrao, repetibilidade};

    Matriz linhas = {ler_linha({"1.000", "1.002", "0.002", ""}),
                     ler_linha({"5.000", "5.010", "0.010", "0.50"})};
    const std::vector<IncertezaLinha> calculadas = calcular_incerteza(orcamento, linhas, "0.001", "bar");
    ASSERT_TRUE(calculadas[0].calculada) << calculadas[0].motivo.toStdString();
    // Were k exactly 2.00, the first row could not show whether its k came from the budget or from
    // the value used for typed uncertainties.
    ASSERT_NE(calculadas[0].k_centesimos, 200); // few degrees of freedom: k from Student's t
    // Puts the budget's own result in the first row's cell, while the second keeps the typed
    // "0.50". That difference decides which k a row gets in the DCC.
    linhas[0][3] = ler_celula(calculadas[0].texto);

    ObjetosCalibracao objetos;
    objetos.orcamento = orcamento;
    ConfiguracaoConformidade conformidade;
    // Lies between the two errors, 0.002 and 0.010, so that one row passes and the other fails.
    conformidade.valor = "0.005";
    objetos.conformidade = conformidade;

    RevisaoDcc revisao;
    revisao.revisao.numero = 2;
    revisao.revisao.n_substituido = "0101/2026";
    revisao.sha256_substituido = "abc";

    const DadosDcc d = dados_dcc(ficha, linhas, configuracoes_padrao(), objetos, revisao);
    // Fatal, since the checks below index both points. k is kept in hundredths and padded to two
    // decimals, so 205 would be written "2.05" and not "2.5".
    ASSERT_EQ(d.pontos.size(), 2u);
    // The budget's k where the cell holds the budget's U; 2 for the typed one.
    EXPECT_EQ(d.pontos[0].k, QString("%1.%2")
                                 .arg(calculadas[0].k_centesimos / 100)
                                 .arg(calculadas[0].k_centesimos % 100, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(d.pontos[1].k, "2.00");
    EXPECT_EQ(d.pontos[0].incerteza, calculadas[0].texto);
    EXPECT_EQ(d.pontos[0].conformidade, "pass");
    EXPECT_EQ(d.pontos[1].conformidade, "fail");
    EXPECT_FALSE(d.declaracao_conformidade.isEmpty());
    // The second entry of locais_calibracao, set in the record above, has to arrive as the
    // schema's word for the customer's site.
    EXPECT_EQ(d.local, "customer");
    EXPECT_EQ(d.data_calibracao, "2026-12-15");
    EXPECT_EQ(d.cliente.email, "c@example.com");
    EXPECT_EQ(d.revisao, 2);
    // anterior is optional, so it is checked before it is dereferenced.
    ASSERT_TRUE(d.anterior);
    EXPECT_EQ(d.anterior->sha256, "abc");
    // Only the extension changes, whatever its case; folder and base name stay, which keeps the
    // XML next to its PDF.
    EXPECT_EQ(caminho_dcc("/x/2026-12-15_10-00-00.pdf"), "/x/2026-12-15_10-00-00.xml");
    EXPECT_EQ(caminho_dcc("/x/cert.PDF"), "/x/cert.xml");
}
