/*
 * Checks the calibration file in both directions: gerar_arquivo_calibracao turns a record, table
 * rows and optional objects into bytes, and interpretar_arquivo_calibracao turns bytes back into
 * ficha, linhas and objetos. Written output is compared with a stored fixture or by its beginning
 * and end, then read again to see that texts survive. Bad input has to end in
 * FalhaArquivoCalibracao, whose tipo() tells unreadable, undecodable, wrongly shaped and missing
 * files apart. The nesting limit is tried exactly at its boundary and one level past it.
 */
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/ficha_calibracao.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

QByteArray fixture(const QString& nome)
{
    return ler_arquivo(QString(QPC80_FIXTURES) + "/calibracao/" + nome);
}

// These values are part of what conhecida.qpcx holds, so changing one breaks the two tests that
// compare with that file. The accents, quotes and ampersand put the writer's escaping to work.
void preencher(FichaCalibracao& r)
{
    r.definir("mem_selecionada", "MEM2");
    r.definir("n_certificado", "123/2026");
    r.definir("data_calibracao", "05/03/2026");
    r.definir("data_emissao", "06/03/2026");
    r.definir("tipo_inst_calibrado", "Manômetro de pressão");
    r.definir("unidade", "bar");
    r.definir("nome_cliente", "João \"Z\" & Cia");
}

} // namespace

TEST(ArquivoCalibracao, WritesTheKnownLayoutByteForByte)
{
    FichaCalibracao r;
    preencher(r);
    const Matriz linhas = {ler_linha({"1000", "1003", "3", ""}), ler_linha({"1.000", "1.003", "0.003", ""})};
    EXPECT_EQ(gerar_arquivo_calibracao(r, linhas), fixture("conhecida.qpcx"));
}

TEST(ArquivoCalibracao, EmptyTableIsAnEmptyArrayAndAllKeysAreWritten)
{
    FichaCalibracao r;
    r.definir("data_calibracao", "01/02/2026");
    // One field is given, yet the file has to reopen with 32 entries: from a record the writer
    // puts out empty fields too. Given a list of pairs, as in the "ambiente" test, it writes just
    // those pairs.
    const QByteArray texto = gerar_arquivo_calibracao(r, {});
    EXPECT_TRUE(
        texto.startsWith("{\n    \"tb\": [],\n    \"tk_vars\": {\n        \"mem_selecionada\": \"\",\n"));
    EXPECT_TRUE(texto.endsWith("\"endereco_solicitante\": \"\"\n    }\n}"));
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(texto);
    EXPECT_EQ(lido.ficha.size(), 32u);
    EXPECT_TRUE(lido.linhas.empty());
}

TEST(ArquivoCalibracao, RoundTripKeepsTexts)
{
    FichaCalibracao r;
    preencher(r);
    // Backslashes are escaped by the writer: unescaped, the first makes a
    // file that no longer opens, the others reopen as other texts.
    r.definir("tag_procedimento", "TAG\\PT-01");
    r.definir("endereco_cliente", "C:\\bancada\\n1 \\u00e9 \\");
    // A whole number beyond 64 bits (the decoder makes such values) is kept
    // as its text, not as a number the file cannot hold.
    const QString enorme = "340282346638528859811704183484516925440";
    // "007" is read as a whole number and comes back as "7", while "2.50" keeps its trailing zero
    // and "OFF" stays text. The last row sets values far beyond 64 bits beside the two ends of the
    // signed 64-bit range, which still fit.
    const Matriz linhas = {ler_linha({"007", "-3", "OFF", ""}), ler_linha({"2.50", "2.48", "-0.02", "0.01"}),
                           ler_linha({enorme, "-" + enorme, "9223372036854775807", "-9223372036854775808"})};
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(gerar_arquivo_calibracao(r, linhas));
    ASSERT_EQ(lido.linhas.size(), 3u);
    EXPECT_EQ(lido.linhas[0], (QStringList{"7", "-3", "OFF", ""}));
    EXPECT_EQ(lido.linhas[1], (QStringList{"2.50", "2.48", "-0.02", "0.01"}));
    EXPECT_EQ(lido.linhas[2],
              (QStringList{enorme, "-" + enorme, "9223372036854775807", "-9223372036854775808"}));
    for (const auto& [chave, valor] : lido.ficha)
        EXPECT_EQ(valor, r.valor(chave)) << chave.toStdString();
    // The loop above compares against the record itself, so it would still agree if definir had
    // changed the backslashes; this line checks the record against the text that was typed.
    EXPECT_EQ(r.valor("endereco_cliente"), "C:\\bancada\\n1 \\u00e9 \\");
}

TEST(ArquivoCalibracao, ReadsAnyLayoutNumbersAndSkipsUnknownMembers)
{
    // "extra" may hold a number because unknown members are skipped, while a number under a known
    // key is refused (see the broken files below). The record comes back with just the two known
    // members present, not filled up to 32.
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(
        R"({"tk_vars":{"extra":5,"unidade":"psi","n_certificado":"\u00e9"},"tb":[[1.5,7,"x"],[]]})");
    ASSERT_EQ(lido.linhas.size(), 2u);
    EXPECT_EQ(lido.linhas[0], (QStringList{"1.5", "7", "x"}));
    EXPECT_TRUE(lido.linhas[1].isEmpty());
    ASSERT_EQ(lido.ficha.size(), 2u);
    EXPECT_EQ(lido.ficha[0], (std::pair<QString, QString>{"unidade", "psi"}));
    EXPECT_EQ(lido.ficha[1], (std::pair<QString, QString>{"n_certificado", "é"}));

    // A member written twice by hand: the last one stands, not both.
    const ConteudoCalibracao duplo =
        interpretar_arquivo_calibracao(R"({"tb":[["1"]],"tk_vars":{},"tb":[["2"]]})");
    ASSERT_EQ(duplo.linhas.size(), 1u);
    EXPECT_EQ(duplo.linhas[0], QStringList{"2"});
}

// A hand-edited file may hold whole numbers past 64 bits as JSON numbers:
// they show their own digits; every other number shows as it always did.
TEST(ArquivoCalibracao, NumbersShowTheirDecimalTextAndWholeOnesPast64BitsTheirDigits)
{
    // The spelling in the file decides the form: digits alone are kept even from 2^64
    // (18446744073709551616) on, whereas a point or an exponent makes a floating value, so 1.5e3
    // shows as 1500.0 and 2e19 as 2e+19. 18446744073709551615 and -9223372036854775808 are the
    // last values that fit in 64 bits, unsigned and signed.
    const struct {
        const char* numero;
        const char* texto;
    } casos[] = {
        {"18446744073709551616", "18446744073709551616"},
        {"-18446744073709551617", "-18446744073709551617"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1.5", "1.5"},
        {"1.5e3", "1500.0"},
        {"2e19", "2e+19"},
        {"-0.0", "-0.0"},
    };
    for (const auto& c : casos) {
        const ConteudoCalibracao lido =
            interpretar_arquivo_calibracao(QByteArray("{\"tb\":[[") + c.numero + "]],\"tk_vars\":{}}");
        ASSERT_EQ(lido.linhas.size(), 1u) << c.numero;
        EXPECT_EQ(lido.linhas[0], QStringList{c.texto}) << c.numero;
    }
    const ConteudoCalibracao lido =
        ler_arquivo_calibracao(QString(QPC80_FIXTURES) + "/calibracao/inteiro_enorme.qpcx");
    ASSERT_EQ(lido.linhas.size(), 1u);
    EXPECT_EQ(lido.linhas[0], (QStringList{"18446744073709551616", "-18446744073709551617", "1500.0", ""}));
}

TEST(ArquivoCalibracao, RejectsBrokenFilesWithTheirKind)
{
    struct Caso {
        QByteArray dados;
        FalhaArquivoCalibracao::Tipo tipo;
    };
    // The kind follows the stage that fails. Byte 0xFF cannot occur in UTF-8, so that text is
    // ilegivel; broken JSON, too deep nesting and 1e400, beyond the range of a double, are
    // json_invalido; valid JSON of another shape is formato_invalido. A cell may be a string or a
    // number, so null, true, false and {} are refused. The last case but one has two objects plus
    // PROFUNDIDADE_MAXIMA_JSON - 1 arrays, one level over the limit.
    const Caso casos[] = {
        {"{\"tb\": [", FalhaArquivoCalibracao::json_invalido},
        {"", FalhaArquivoCalibracao::json_invalido},
        {"{\"tb\":[],\"tk_vars\":{\"unidade\":\"\xff\"}}", FalhaArquivoCalibracao::ilegivel},
        {"[]", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":{},\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[[{}]],\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[[null]],\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[1],\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[],\"tk_vars\":[]}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[],\"tk_vars\":{\"unidade\":3}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[[true]],\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[[\"1\",false]],\"tk_vars\":{}}", FalhaArquivoCalibracao::formato_invalido},
        {"{\"tb\":[[1e400]],\"tk_vars\":{}}", FalhaArquivoCalibracao::json_invalido},
        // Nesting that once overflowed the stack while the tree was copied.
        {"{\"tb\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + ",\"tk_vars\":{}}",
         FalhaArquivoCalibracao::json_invalido},
        {"{\"tb\":[],\"tk_vars\":{\"extra\":" + QByteArray(PROFUNDIDADE_MAXIMA_JSON - 1, '[') +
             QByteArray(PROFUNDIDADE_MAXIMA_JSON - 1, ']') + "}}",
         FalhaArquivoCalibracao::json_invalido},
        {"{\"tb\":[],\"tk_vars\":{\"unidade\":\"" + QByteArray(TAMANHO_MAXIMO_CALIBRACAO, 'a') + "\"}}",
         FalhaArquivoCalibracao::ilegivel},
    };
    for (const Caso& c : casos) {
        // ADD_FAILURE records the failure without leaving the loop, so the remaining cases still
        // run. Only the expected exception type is caught; another one fails the test. Messages
        // show the first 80 bytes because some inputs are very long.
        try {
            interpretar_arquivo_calibracao(c.dados);
            ADD_FAILURE() << "accepted: " << c.dados.left(80).toStdString();
        } catch (const FalhaArquivoCalibracao& f) {
            EXPECT_EQ(f.tipo(), c.tipo) << c.dados.left(80).toStdString();
            if (c.tipo == FalhaArquivoCalibracao::json_invalido) {
                EXPECT_EQ(f.texto(), "Erro ao decodificar o arquivo");
            }
            EXPECT_FALSE(f.texto().isEmpty());
        }
    }
}

TEST(ArquivoCalibracao, NestingUpToTheLimitIsReadAndSkipped)
{
    // Two objects plus niveis arrays make exactly PROFUNDIDADE_MAXIMA_JSON levels. "unidade" comes
    // after the nested value, to show that the reader finds its place again once it has skipped
    // it.
    const int niveis = PROFUNDIDADE_MAXIMA_JSON - 2; // inside the top object and "tk_vars"
    const ConteudoCalibracao lido =
        interpretar_arquivo_calibracao("{\"tb\":[[\"1\"]],\"tk_vars\":{\"extra\":" + QByteArray(niveis, '[') +
                                       QByteArray(niveis, ']') + ",\"unidade\":\"bar\"}}");
    EXPECT_EQ(lido.linhas, (std::vector<QStringList>{{"1"}}));
    EXPECT_EQ(lido.ficha, (std::vector<std::pair<QString, QString>>{{"unidade", "bar"}}));
}

TEST(ArquivoCalibracao, TooLargeFilesAreRefusedOnOpenAndNeverWritten)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("grande.qpcx");
    // One byte over the limit. The content is blanks, which are not JSON either, so the kind
    // ilegivel shows that the size counts before the decoding.
    gravar_atomico(caminho, QByteArray(TAMANHO_MAXIMO_CALIBRACAO + 1, ' '));
    try {
        ler_arquivo_calibracao(caminho);
        ADD_FAILURE() << "accepted";
    } catch (const FalhaArquivoCalibracao& f) {
        EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::ilegivel);
        EXPECT_EQ(f.texto(), "O arquivo passa de 4 MB, o tamanho máximo de um arquivo de calibração.");
    }
    FichaCalibracao r;
    // The value alone is as long as the limit, so the keys and punctuation around it push the file
    // past it. Writing throws instead of making a file that would be refused on opening.
    r.definir("n_serie", QString(TAMANHO_MAXIMO_CALIBRACAO, 'x'));
    EXPECT_THROW(gerar_arquivo_calibracao(r, {}), std::runtime_error);
}

TEST(ArquivoCalibracao, MissingFileIsReportedAsNotFound)
{
    QTemporaryDir dir;
    try {
        ler_arquivo_calibracao(dir.filePath("nao_existe.qpcx"));
        FAIL();
    } catch (const FalhaArquivoCalibracao& f) {
        EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::nao_encontrado);
        EXPECT_EQ(f.texto(), "Arquivo não encontrado");
    }
}

TEST(ArquivoCalibracao, ConformityObjectRoundTripsAfterTheRecordAndOnlyWhenRequested)
{
    FichaCalibracao r;
    preencher(r);
    const Matriz linhas = {ler_linha({"1000", "1003", "3", ""}), ler_linha({"1.000", "1.003", "0.003", ""})};
    // No statement requested: the known bytes, as before.
    EXPECT_EQ(gerar_arquivo_calibracao(r, linhas, ObjetosCalibracao{}), fixture("conhecida.qpcx"));

    // forma, regra and fator_r differ from the defaults checked further down, so losing one of
    // them on the way would show in the comparison.
    ConfiguracaoConformidade c;
    c.forma = FormaTolerancia::valor_mais_percentual;
    c.valor = "0.05";
    c.percentual = "0.1";
    c.assimetrica = true;
    c.valor_inferior = "0.02";
    c.percentual_inferior = "0";
    c.regra = RegraDecisao::banda_guarda_r;
    c.fator_r = "1.5";
    c.especificacao = "classe A4 — norma \"X\"";
    ObjetosCalibracao objetos;
    objetos.conformidade = c;
    const QByteArray texto = gerar_arquivo_calibracao(r, linhas, objetos);
    // The same file up to the record, then the object, nested like the rest.
    const QByteArray conhecida = fixture("conhecida.qpcx");
    // The known file ends with a line break and the brace that closes the top object. With those 2
    // bytes chopped, the rest runs up to the brace that ends "tk_vars", where the new file goes on
    // with a comma and the object.
    EXPECT_TRUE(texto.startsWith(conhecida.chopped(2)));
    EXPECT_TRUE(texto.contains("\n    },\n    \"conformidade\": {\n        \"forma_tolerancia\": "
                               "\"valor_mais_percentual\",\n"));
    EXPECT_TRUE(texto.endsWith("\"especificacao\": \"classe A4 \\u2014 norma \\\"X\\\"\"\n    }\n}"));
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(texto);
    ASSERT_TRUE(lido.objetos.conformidade);
    EXPECT_EQ(*lido.objetos.conformidade, c);
    EXPECT_EQ(gerar_arquivo_calibracao(r, linhas, lido.objetos), texto);
    EXPECT_FALSE(interpretar_arquivo_calibracao(conhecida).objetos.conformidade);

    // Members left out take their defaults; wrong kinds are refused.
    const auto ler = [](const char* objeto) {
        return interpretar_arquivo_calibracao(QByteArray(R"({"tb":[],"tk_vars":{},"conformidade":)") +
                                              objeto + "}");
    };
    const auto minima = ler(R"({"valor":"0.5"})").objetos.conformidade;
    ASSERT_TRUE(minima);
    EXPECT_EQ(minima->forma, FormaTolerancia::valor);
    EXPECT_EQ(minima->regra, RegraDecisao::aceitacao_simples);
    EXPECT_EQ(minima->fator_r, "1");
    EXPECT_EQ(minima->valor, "0.5");
    // An array in place of the object, an unknown name for the rule, a number where text is held
    // and a text where true or false is held.
    for (const char* errado :
         {R"([])", R"({"regra":"outra"})", R"({"valor":0.5})", R"({"assimetrica":"sim"})"}) {
        SCOPED_TRACE(errado);
        try {
            ler(errado);
            ADD_FAILURE() << "aceito";
        } catch (const FalhaArquivoCalibracao& f) {
            EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::formato_invalido);
            EXPECT_TRUE(f.texto().contains("conformidade")) << f.texto().toStdString();
        }
    }
}

TEST(ArquivoCalibracao, FieldsKeptInAnObjectOfTheirOwnRoundTripAndStayOutWhenNotGiven)
{
    // The record's fields plus two kept apart, as a new feature adds them.
    std::vector<CampoFicha> campos(std::begin(campos_ficha), std::end(campos_ficha));
    campos.push_back(
        {"temperatura", "Temperatura", GrupoFicha::nenhum, TipoCampo::texto, nullptr, "ambiente"});
    campos.push_back({"umidade", "Umidade", GrupoFicha::nenhum, TipoCampo::texto, nullptr, "ambiente"});
    // The two pointers go into the vector's buffer, so campos has to be complete before they are
    // taken: a later push_back could move the buffer and leave them dangling.
    const CamposArquivo catalogo{campos.data(), campos.data() + campos.size()};

    const Matriz linhas = {ler_linha({"1", "2", "1", ""})};
    const std::vector<std::pair<QString, QString>> vars = {{"n_certificado", "7"}};
    const QByteArray sem = gerar_arquivo_calibracao(vars, linhas, {}, catalogo);
    EXPECT_EQ(sem, gerar_arquivo_calibracao(vars, linhas)) << "a file without them keeps its bytes";
    EXPECT_FALSE(sem.contains("ambiente"));

    // Given in any order, written after "tk_vars" in field order.
    auto com_valores = vars;
    // Given against the field order, in which temperatura comes first, to see that the writer
    // follows the catalogue and not the order of arrival.
    com_valores.emplace_back("umidade", "45 %");
    com_valores.emplace_back("temperatura", "23,0 °C");
    const QByteArray com = gerar_arquivo_calibracao(com_valores, linhas, {}, catalogo);
    EXPECT_TRUE(
        com.endsWith("\"tk_vars\": {\n        \"n_certificado\": \"7\"\n    },\n    \"ambiente\": {\n"
                     "        \"temperatura\": \"23,0 \\u00b0C\",\n        \"umidade\": \"45 %\"\n    }\n}"))
        << com.toStdString();
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(com, catalogo);
    const std::vector<std::pair<QString, QString>> esperado = {
        {"n_certificado", "7"}, {"temperatura", "23,0 °C"}, {"umidade", "45 %"}};
    EXPECT_EQ(lido.ficha, esperado);
    EXPECT_EQ(gerar_arquivo_calibracao(lido.ficha, linhas, {}, catalogo), com);
    // A reader that does not know the object skips it.
    EXPECT_EQ(interpretar_arquivo_calibracao(com).ficha, vars);

    for (const char* errado : {R"("ambiente":[])", R"("ambiente":{"temperatura":23})"}) {
        SCOPED_TRACE(errado);
        try {
            interpretar_arquivo_calibracao(QByteArray(R"({"tb":[],"tk_vars":{},)") + errado + "}", catalogo);
            ADD_FAILURE() << "aceito";
        } catch (const FalhaArquivoCalibracao& f) {
            EXPECT_EQ(f.tipo(), FalhaArquivoCalibracao::formato_invalido);
            EXPECT_TRUE(f.texto().contains("ambiente")) << f.texto().toStdString();
        }
    }
}
