// The items of ISO/IEC 17025 that a calibration adds to its record: kept in
// the calibration file's object of their own, printed behind their flags.

#include "certificate/conf_relatorio.h"
#include "certificate/gerar_certificado.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/campos_ficha.h"
#include "core/ficha_calibracao.h"
#include "support/dialogos_roteirizados.h"
#include "unit/test_pdf_leitura.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qpc;
using qpc::teste::PaginaLida;
using qpc::teste::PdfLido;

namespace {

// Ties a record field to the settings flag that prints it and to the line expected on the page.
// The tests loop over these entries, so a new item needs all four parts.
struct Item {
    const char* chave;
    const char* valor;
    const char* flag;
    const char* impresso; // as read back from the certificate
};

// Each value with something the writer escapes.
const Item itens[] = {
    {"telefone_cliente", "(19) 3000-0000", "chk_telefone", "Telefone: (19) 3000-0000"},
    {"email_cliente", "compras@usina.com.br", "chk_email", "E-mail: compras@usina.com.br"},
    {"local_calibracao", "Laboratório", "chk_local", "Local da Calibração: Laboratório"},
    {"data_recebimento", "10/03/2026", "chk_recebimento", "Data de Recebimento: 10/03/2026"},
    {"condicao_recebimento", "Sem danos; \"lacre\" intacto", "chk_condicao",
     "Condição no Recebimento: Sem danos; \"lacre\" intacto"},
    {"temperatura_ambiente", "23,1 ± 0,5 °C", "chk_temperatura", "Temperatura Ambiente: 23,1 ± 0,5 °C"},
    {"umidade_relativa", "55 ± 5 %", "chk_umidade", "Umidade Relativa: 55 ± 5 %"},
};

// The path is relative to the fixtures folder, which the build supplies through a macro.
QByteArray fixture(const QString& caminho)
{
    return ler_arquivo(QString(QPC80_FIXTURES) + "/" + caminho);
}

// The record of the known calibration file.
void preencher_conhecida(FichaCalibracao& f)
{
    // These values and linhas_conhecida must go on giving the exact bytes of the fixture
    // conhecida.qpcx, so changing one here breaks the comparison by bytes.
    f.definir("mem_selecionada", "MEM2");
    f.definir("n_certificado", "123/2026");
    f.definir("data_calibracao", "05/03/2026");
    f.definir("data_emissao", "06/03/2026");
    f.definir("tipo_inst_calibrado", "Manômetro de pressão");
    f.definir("unidade", "bar");
    f.definir("nome_cliente", "João \"Z\" & Cia");
}

// The two rows hold the same kind of reading with and without decimals, and both leave the last
// cell empty.
const Matriz linhas_conhecida = {ler_linha({"1000", "1003", "3", ""}),
                                 ler_linha({"1.000", "1.003", "0.003", ""})};

// Repeats the writer's escaping independently, so that the expected bytes do not come from the
// code under test.
QString texto_json(const QString& texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c == '"' || c == '\\')
            r += '\\';
        // Each UTF-16 unit above 0x7e becomes a backslash, a u and four lowercase hex digits with
        // leading zeros: ó is U+00F3 and gives 00f3. Control characters are not handled, so a test
        // value must not contain them.
        if (c.unicode() > 0x7e)
            r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
            r += c;
    }
    return r;
}

} // namespace

TEST(ItensIso17025, EachFieldAloneMakesTheObjectAfterTheRecordAndReadsBackEqual)
{
    const QByteArray sem = fixture("calibracao/conhecida.qpcx");
    {
        FichaCalibracao f;
        preencher_conhecida(f);
        // If this first comparison fails, the ones below mean nothing, since they all build their
        // expected bytes on sem.
        ASSERT_EQ(gerar_arquivo_calibracao(f, linhas_conhecida), sem)
            << "a file without them keeps its bytes";
    }
    std::vector<Item> todos(std::begin(itens), std::end(itens));
    // The site's address has no flag and no printed line of its own, which is why it is added here
    // and not to itens. The null impresso is not read in this test.
    todos.push_back({"endereco_local", "Rua do Porto, 12 - Santos", "chk_local", nullptr});
    for (const Item& item : todos) {
        SCOPED_TRACE(item.chave);
        // A fresh record for each item, so that a value from an earlier pass cannot fill a second
        // member.
        FichaCalibracao f;
        preencher_conhecida(f);
        const QString valor = QString::fromUtf8(item.valor);
        f.definir(item.chave, valor);
        const QByteArray com = gerar_arquivo_calibracao(f, linhas_conhecida);
        // The record as before, then the object with all its fields, as
        // "tk_vars" has all of its own: the one given and the others empty.
        QByteArray objeto;
        // The members are expected in the order of campos_ficha; fields whose objeto is null
        // belong to the record itself and are passed over.
        for (const CampoFicha& c : campos_ficha) {
            if (!c.objeto)
                continue;
            // The separator goes before each member but the first, so no comma is left at the end.
            objeto += objeto.isEmpty() ? "" : ",\n";
            objeto += QByteArray("        \"") + c.chave + "\": \"" +
                      (QLatin1String(c.chave) == QLatin1String(item.chave) ? texto_json(valor).toLatin1()
                                                                           : QByteArray()) +
                      "\"";
        }
        // chopped(2) takes off the line break and closing brace of the known file; the new object
        // follows a comma, and the file is then closed again.
        EXPECT_EQ(com, sem.chopped(2) + ",\n    \"itens_iso17025\": {\n" + objeto + "\n    }\n}");
        const ConteudoCalibracao lido = interpretar_arquivo_calibracao(com);
        FichaCalibracao reaberta;
        for (const auto& [chave, v] : lido.ficha)
            reaberta.definir(chave, v);
        // All the record's keys are compared, not just the one set, so a value that lands in
        // another field is noticed.
        for (const QString& chave : FichaCalibracao::chaves_campos())
            EXPECT_EQ(reaberta.valor(chave), f.valor(chave)) << chave.toStdString();
    }
}

TEST(ItensIso17025, AllTogetherComeBeforeTheOtherObjectsAndUnknownMembersAreSkipped)
{
    FichaCalibracao f;
    preencher_conhecida(f);
    for (const Item& item : itens)
        f.definir(item.chave, QString::fromUtf8(item.valor));
    f.definir("endereco_local", "Rua do Porto, 12");
    ObjetosCalibracao objetos;
    ComponenteIncerteza resolucao = componente_padrao(EspecieComponente::resolucao);
    objetos.orcamento.componentes.push_back(resolucao);
    // Engaged with default settings, so that the conformity object is written and its place can be
    // checked.
    objetos.conformidade = ConfiguracaoConformidade{};
    const QByteArray com = gerar_arquivo_calibracao(f, linhas_conhecida, objetos);
    const qsizetype itens_em = com.indexOf("\"itens_iso17025\"");
    // indexOf gives -1 for a missing name, so this assertion also proves that the object exists.
    // The chain of comparisons after it then proves the same for the other two.
    ASSERT_GT(itens_em, com.indexOf("\"tk_vars\""));
    EXPECT_LT(itens_em, com.indexOf("\"orcamento_incerteza\""));
    EXPECT_LT(com.indexOf("\"orcamento_incerteza\""), com.indexOf("\"conformidade\""));

    // Opened and saved again: the same bytes.
    const ConteudoCalibracao lido = interpretar_arquivo_calibracao(com);
    FichaCalibracao reaberta;
    for (const auto& [chave, valor] : lido.ficha)
        reaberta.definir(chave, valor);
    // The record is rebuilt field by field from the pairs read, so equal bytes show that neither
    // the items nor the two objects lost anything on the way.
    EXPECT_EQ(gerar_arquivo_calibracao(reaberta, linhas_conhecida, lido.objetos), com);

    // A later build's members inside the object are read past, whatever they
    // hold, as in "tk_vars"; the next save leaves them out.
    const ConteudoCalibracao futuro = interpretar_arquivo_calibracao(
        R"({"tb": [], "tk_vars": {"n_certificado": "9"},
            "itens_iso17025": {"ph_ambiente": {"valor": 7}, "telefone_cliente": "3000", "vento": 2}})");
    // The reader puts the fields of both objects in one list, with those of the record first. The
    // unknown members hold an object and a number, neither of which may stop the reading or appear
    // in the list.
    const std::vector<std::pair<QString, QString>> esperado = {{"n_certificado", "9"},
                                                               {"telefone_cliente", "3000"}};
    EXPECT_EQ(futuro.ficha, esperado);
}

namespace {

// A record and a one-row table with what the layout tests look for. The items stay empty until
// preencher_itens is called, so a certificate with them can be set beside one without.
struct Emissao {
    FichaCalibracao ficha;
    DadosTabela tabela{{ler_linha({"1.000", "1.003", "0.003", "0.1"})}};

    Emissao()
    {
        ficha.definir("n_certificado", "0427/2026");
        ficha.definir("nome_cliente", "Usina Sol");
        ficha.definir("endereco_cliente", "Rua X, 10");
        ficha.definir("fabricante", "Fab");
        ficha.definir("unidade", "bar");
    }
    void preencher_itens()
    {
        for (const Item& item : itens)
            ficha.definir(item.chave, QString::fromUtf8(item.valor));
        ficha.definir("endereco_local", "Rua do Porto, 12");
    }
    // Composes anew from the current record on each call, so a test may change a field between two
    // calls. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    PdfLido gerar(const ConfiguracoesCertificado& c) const
    {
        PdfLido pdf(Gerar_certificado(ficha, tabela, c).montar());
        EXPECT_TRUE(pdf.valido());
        return pdf;
    }
};

// Every word with its box, to the hundredth of a point.
QStringList palavras(const PdfLido& pdf)
{
    QStringList r;
    // The page number goes into each line as well, so a word that moves to another page shows up
    // as a difference.
    for (size_t p = 0; p < pdf.paginas.size(); ++p)
        for (const auto& w : pdf.paginas[p].palavras)
            r << QStringLiteral("%1 %2 %3,%4 %5,%6")
                     .arg(p)
                     .arg(w.texto)
                     .arg(w.x0, 0, 'f', 2)
                     .arg(w.y0, 0, 'f', 2)
                     .arg(w.x1, 0, 'f', 2)
                     .arg(w.y1, 0, 'f', 2);
    return r;
}

// Goes through a real file because the settings reader takes a folder. The folder lasts until the
// function returns, by which time the settings have been read.
ConfiguracoesCertificado ler_configuracoes(const QByteArray& texto)
{
    QTemporaryDir pasta;
    QFile f(pasta.path() + "/config.json");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
    // Closing writes out what is still buffered; without it the reader could find an incomplete
    // file.
    f.close();
    return ler_configuracoes_certificado(pasta.path() + "/", nullptr);
}

} // namespace

TEST(ItensIso17025, AnOlderConfigPrintsWhatItPrintedBefore)
{
    // The example settings as they were before the items existed: every
    // older section on, none of the new flags.
    json exemplo = json::parse(ler_arquivo(QString(QPC80_EXEMPLOS) + "/config-exemplo.json").toStdString());
    // Takes the new flags out of the example, which leaves them absent and not merely set to zero,
    // as in a file that never knew them.
    for (const Item& item : itens)
        exemplo["tk_vars"].erase(item.flag);
    exemplo["img_base64"] = "";
    const QByteArray configs[] = {fixture("config/com_logo.json"), fixture("config/padrao.json"),
                                  QByteArray::fromStdString(exemplo.dump())};
    QTemporaryDir logo;
    for (const QByteArray& config : configs) {
        const ConfiguracoesCertificado c = ler_configuracoes(config);
        Emissao sem;
        Emissao com;
        com.preencher_itens();
        // Filled items without their flags must not shift anything either, so positions are
        // compared along with the words.
        EXPECT_EQ(palavras(com.gerar(c)), palavras(sem.gerar(c))) << config.left(80).toStdString();
    }
}

TEST(ItensIso17025, EachFlagPrintsItsItemAndOnlyIt)
{
    Emissao e;
    e.preencher_itens();
    for (const Item& item : itens) {
        SCOPED_TRACE(item.flag);
        // Each pass starts from the defaults, so exactly one item's flag is turned on by the test.
        ConfiguracoesCertificado c = configuracoes_padrao();
        c.valores[item.flag] = 1;
        const PdfLido pdf = e.gerar(c);
        ASSERT_EQ(pdf.paginas.size(), 1u);
        EXPECT_TRUE(pdf.paginas[0].contem(QString::fromUtf8(item.impresso)))
            << pdf.paginas[0].texto().toStdString();
        // The other six items are filled in the record too, so finding one of them would mean that
        // a flag prints more than its own. The current item is told apart by its address.
        for (const Item& outro : itens) {
            if (&outro != &item) {
                EXPECT_FALSE(pdf.paginas[0].contem(QString::fromUtf8(outro.impresso))) << outro.impresso;
            }
        }
    }
}

TEST(ItensIso17025, ContactFollowsTheClientAndTheRestStandInTheDataTable)
{
    Emissao e;
    e.preencher_itens();
    // Replaces the laboratory set by preencher_itens, since the site's address prints only for a
    // calibration at the client's.
    e.ficha.definir("local_calibracao", "Instalações do cliente");
    ConfiguracoesCertificado c = configuracoes_padrao();
    for (const char* flag : {"chk_cli", "chk_fab", "chk_telefone", "chk_email", "chk_local",
                             "chk_recebimento", "chk_condicao", "chk_temperatura", "chk_umidade"})
        c.valores[flag] = 1;
    const PdfLido pdf = e.gerar(c);
    const PaginaLida& p = pdf.paginas[0];
    const auto endereco = p.achar("Endereço: Rua X, 10");
    const auto telefone = p.achar("Telefone: (19) 3000-0000");
    const auto email = p.achar("E-mail: compras@usina.com.br");
    const auto fabricante = p.achar("Fabricante: Fab");
    // At the client's site, with the site's address.
    const auto local = p.achar("Local da Calibração: Instalações do cliente (Rua do Porto, 12)");
    const auto umidade = p.achar("Umidade Relativa: 55 ± 5 %");
    // One assertion covers all the lines before the pointers are used, and the page text is
    // printed if one is missing.
    ASSERT_TRUE(endereco && telefone && email && fabricante && local && umidade) << p.texto().toStdString();
    // Under the client's address, one line each, before the data table.
    EXPECT_LT(telefone->y1, endereco->y0);
    EXPECT_LT(email->y1, telefone->y0);
    // Page coordinates grow upwards, so the e-mail, the last contact line, stands above the data
    // table that starts with the manufacturer.
    EXPECT_GT(email->y0, fabricante->y1);
    EXPECT_NEAR(telefone->x0, endereco->x0, 0.01);
    // The data table's two columns: the items after the older ones.
    EXPECT_GT(local->x0, fabricante->x1);
    // Humidity is the last of the items and has to stand lower than the manufacturer, one of the
    // older entries.
    EXPECT_LT(umidade->y1, fabricante->y0);

    // In the lab, the address is not printed even when typed.
    e.ficha.definir("local_calibracao", "Laboratório");
    // The address is still in the record at this point; only the place of calibration has changed,
    // so its absence on the next line depends on that choice alone.
    EXPECT_TRUE(e.gerar(c).paginas[0].contem("Local da Calibração: Laboratório"));
    EXPECT_FALSE(e.gerar(c).paginas[0].texto().contains("Rua do Porto"));
}
