// The settings dialog's load and save logic, through its three seams.

#include "certificate/relatorio.h"
#include "core/arquivos.h"
#include "support/dialogos_roteirizados.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace qpc;
using qpc::teste::DialogosRoteirizados;
using qpc::teste::EscolhaMostrada;

namespace {

// The address travels into Relatorio and must come back unchanged as dono in each recorded box or
// chooser. Nothing may dereference it, since no widget lives there.
QWidget* const JANELA = reinterpret_cast<QWidget*>(0x2000); // only compared, never used

// Starts from a marker text instead of an empty value, so a variable that a load leaves untouched
// fails the comparison in espera_padroes instead of passing as an empty default.
struct VariavelTeste final : VariavelConfiguracao {
    json v = "não carregado";
    json valor() const override { return v; }
    void definir(const json& x) override { v = x; }
};

// The marker text serves the same end as in VariavelTeste: the default of a text box is the empty
// string, so an empty start could not show that the load wrote to it.
struct CaixaTeste final : CaixaTextoConfiguracao {
    QString t = "não carregado";
    QString texto() const override { return t; }
    void definir_texto(const QString& x) override { t = x; }
};

// Begins with a 1 x 1 image already shown. The label is therefore empty only after limpar has run,
// which is what espera_logo_vazio relies on.
struct RotuloTeste final : RotuloLogo {
    std::optional<QImage> imagem = QImage(1, 1, QImage::Format_RGB32);
    void mostrar(const QImage& i) override { imagem = i; }
    void limpar() override { imagem.reset(); }
};

// Returns the raw bytes, so a saved file can be compared byte for byte as well as after parsing.
QByteArray fixture(const QString& nome)
{
    return ler_arquivo(QString(QPC80_FIXTURES) + "/config/" + nome);
}

// Encodes in memory, through a buffer that writes straight into dados; dados is declared first so
// that it outlives the buffer. The fill matters because a QImage built from a size alone has
// undefined pixels.
QByteArray png(QSize tamanho)
{
    QImage imagem(tamanho, QImage::Format_ARGB32);
    imagem.fill(Qt::darkCyan);
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

// The dialog as Relatorio sees it, over a temporary install folder.
class Dialogo {
public:
    // Creates one fake widget per known key before Relatorio exists, since the two maps handed
    // over hold pointers into vars and caixas. A subpasta must end in a slash, because pasta() is
    // used as a plain prefix.
    explicit Dialogo(const QString& subpasta = "") : subpasta_(subpasta)
    {
        for (const ChaveConfiguracao& k : chaves_tk_vars())
            vars[k.chave];
        for (const QString& k : chaves_textos())
            caixas[k];
        // Built in the body and not in an initialiser: pasta() reads dir_ and subpasta_, which are
        // declared after relatorio and would not be constructed yet. The callback captures this,
        // so the object must stay where it is.
        relatorio = std::make_unique<Relatorio>(
            JANELA, mapa_variaveis(), mapa_textos(), rotulo, [this] { ++fechamentos; }, pasta());
    }

    // The pointers stay valid because std::map does not move its nodes on later insertions. Each
    // call returns a fresh map, so a test can drop or blank a key without disturbing the Relatorio
    // already built.
    Relatorio::MapaVariaveis mapa_variaveis()
    {
        Relatorio::MapaVariaveis m;
        for (auto& [k, v] : vars)
            m[k] = &v;
        return m;
    }
    Relatorio::MapaTextos mapa_textos()
    {
        Relatorio::MapaTextos m;
        for (auto& [k, c] : caixas)
            m[k] = &c;
        return m;
    }

    // The result ends in a slash when subpasta_ is empty or ends in one, so config() can append
    // the file name directly: "nao_existe/" leads to nao_existe/config.json inside the temporary
    // folder.
    QString pasta() const { return QDir(dir_.path()).absolutePath() + "/" + subpasta_; }
    QString config() const { return pasta() + "config.json"; }
    void escrever(const QByteArray& dados) const { gravar_atomico(config(), dados); }
    QByteArray lido() const { return ler_arquivo(config()); }
    // Parsing throws on malformed JSON, so a broken file fails the test here and does not reach
    // the comparisons.
    json salvo() const { return json::parse(lido().toStdString()); }

    // Tests write to these directly to imitate the user. Indexing with a key that is not in
    // chaves_tk_vars() would silently add a variable that Relatorio has no pointer to.
    std::map<QString, VariavelTeste> vars;
    std::map<QString, CaixaTeste> caixas;
    RotuloTeste rotulo;
    // Counts runs of the close callback: a successful save adds one, a failed save must leave it
    // alone.
    int fechamentos = 0;
    std::unique_ptr<Relatorio> relatorio;

private:
    QTemporaryDir dir_;
    QString subpasta_;
};

// Uses at() because d is const and because a missing key should throw. A test that changed some
// values on purpose must put their defaults back before calling this.
void espera_padroes(const Dialogo& d)
{
    for (const ChaveConfiguracao& k : chaves_tk_vars())
        EXPECT_EQ(d.vars.at(k.chave).v, k.padrao) << k.chave.toStdString();
    for (const QString& k : chaves_textos())
        EXPECT_EQ(d.caixas.at(k).t, "") << k.toStdString();
}

// The label and the stored base64 text are separate pieces of state, so both are checked; clearing
// only one would leave the screen and the next save in disagreement.
void espera_logo_vazio(const Dialogo& d)
{
    EXPECT_FALSE(d.rotulo.imagem);
    EXPECT_EQ(d.relatorio->img_base64(), "");
}

// Lowers the file-size limit so writes fail as on a full disk, whoever runs
// the test (a read-only folder does not stop root).
#ifdef Q_OS_UNIX
class DiscoCheio {
public:
    // The order matters. The old limit is read first so it can be restored, and SIGXFSZ is ignored
    // before the limit drops, because its default action ends the process; once ignored, the
    // oversized write fails with an error code.
    DiscoCheio()
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit pouco = antes_;
        // Only the soft limit changes. Lowering the hard limit as well could not be undone by an
        // ordinary user. Sixteen bytes is less than any configuration these tests save.
        pouco.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &pouco);
    }
    // Lifts the limit before restoring the signal handler, so there is no moment at which a write
    // could raise SIGXFSZ with its default action. Both settings belong to the whole process,
    // hence the need to keep the object's life short.
    ~DiscoCheio()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinal_);
    }

private:
    rlimit antes_{};
    void (*sinal_)(int) = nullptr;
};
#endif

}  // namespace

// The temporary folder starts empty, so no file has to be removed to reach the missing-file path.
TEST(RelatorioCarregar, MissingFileWarnsShowsDefaultsAndSaveWritesTheDefaultFile)
{
    Dialogo d;
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    ASSERT_EQ(caixas.caixas.size(), 1u);
    EXPECT_EQ(caixas.caixas[0].tipo, TipoCaixa::aviso);
    EXPECT_EQ(caixas.caixas[0].dono, JANELA);
    EXPECT_EQ(caixas.caixas[0].titulo, "");
    EXPECT_EQ(caixas.caixas[0].texto, "Arquivo não encontrado: config.json");
    espera_padroes(d);
    espera_logo_vazio(d);

    // Saving straight after the failed load must give the fixture byte for byte, so key order,
    // spacing and line ends count here, not just the values.
    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    EXPECT_EQ(d.lido(), fixture("padrao.json"));
    EXPECT_EQ(d.fechamentos, 1);
}

TEST(RelatorioCarregar, InvalidJsonShowsTheErrorAndDefaults)
{
    Dialogo d;
    // The closing brace of the outer object is missing. The chk_cli value before the break must
    // not reach its variable, which the defaults check below would notice.
    d.escrever("{\"tk_vars\": {\"chk_cli\": 1}");
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    ASSERT_EQ(caixas.caixas.size(), 1u);
    EXPECT_EQ(caixas.caixas[0].tipo, TipoCaixa::erro);
    EXPECT_EQ(caixas.caixas[0].dono, JANELA);
    EXPECT_EQ(caixas.caixas[0].titulo, "");
    EXPECT_EQ(caixas.caixas[0].texto, "Erro ao decodificar o arquivo");
    espera_padroes(d);
    espera_logo_vazio(d);
}

TEST(RelatorioCarregar, PartialFileThenSaveWritesEveryMember)
{
    Dialogo d;
    d.escrever(R"({"tk_vars": {"chk_cli": 1}})");
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    EXPECT_TRUE(caixas.caixas.empty());
    EXPECT_EQ(d.vars["chk_cli"].v, 1);
    // Puts the one loaded value back to its default so that espera_padroes can check all the
    // others, then the loaded 1 is restored for the save.
    d.vars["chk_cli"].v = 0;
    espera_padroes(d);
    d.vars["chk_cli"].v = 1;

    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    // The expected file is the default one with a single value replaced, so members absent from
    // the partial file must appear with their defaults.
    json esperado = json::parse(fixture("padrao.json").toStdString());
    esperado["tk_vars"]["chk_cli"] = 1;
    EXPECT_EQ(d.salvo(), esperado);
}

TEST(RelatorioCarregar, LogoRoundTripDropsUnknownMembers)
{
    Dialogo d;
    const json original = json::parse(fixture("com_logo.json").toStdString());
    d.escrever(fixture("com_logo.json"));
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    EXPECT_TRUE(caixas.caixas.empty());
    ASSERT_TRUE(d.rotulo.imagem);
    EXPECT_EQ(d.rotulo.imagem->size(), QSize(3, 2));
    EXPECT_EQ(d.vars["titulo_txt"].v, "Relatório de Calibração");
    EXPECT_EQ(d.caixas["man_proc_txts"].t, "Linha 1\nLinha 2");

    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    const QByteArray bytes = d.lido();
    // The cast is needed where plain char is signed: a byte such as 0xC3 would be negative there
    // and pass the comparison. Accented letters must therefore be escaped, and the parsed values
    // below show that they survive.
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the file is pure ASCII";
    const json salvo = d.salvo();
    // The logo text comes back identical, so loading and saving may not re-encode the image.
    EXPECT_EQ(salvo["img_base64"], original["img_base64"]);
    EXPECT_FALSE(salvo.contains("versao_antiga"));
    EXPECT_FALSE(salvo["tk_vars"].contains("campo_velho"));
    EXPECT_FALSE(salvo["tk_scrolled_txts"].contains("texto_velho"));
    EXPECT_EQ(salvo["tk_vars"]["titulo_txt"], "Relatório de Calibração");
    EXPECT_EQ(salvo["tk_vars"]["nome_emissor"], "Laboratório São José");
    EXPECT_EQ(salvo["tk_vars"]["tam_txt"], 18);
    EXPECT_EQ(salvo["tk_scrolled_txts"]["tr_nts_txts"], "<b>Nota</b>\n");

    // Compares the names as a sequence, so a missing, extra or reordered member fails, not only a
    // wrong value.
    std::vector<std::string> ordem, esperada;
    for (const auto& [k, v] : salvo["tk_vars"].items())
        ordem.push_back(k);
    for (const ChaveConfiguracao& k : chaves_tk_vars())
        esperada.push_back(k.chave.toStdString());
    EXPECT_EQ(ordem, esperada);
}

TEST(RelatorioSalvar, TextBoxesAreWrittenExactlyAsTyped)
{
    for (const QString& texto : {QString("primeira\nsegunda"), QString("com quebra no fim\n"), QString(""),
                                 QString("<b>negrito</b> e ç")}) {
        // A new dialog for each text keeps one case's file from being loaded by the next. The load
        // finds no file and shows its warning, which this test leaves unchecked.
        Dialogo d;
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        d.caixas["tr_inctz_txts"].t = texto;
        ASSERT_TRUE(d.relatorio->salvar_configuracoes());
        EXPECT_EQ(QString::fromStdString(d.salvo()["tk_scrolled_txts"]["tr_inctz_txts"].get<std::string>()),
                  texto);
    }
}

TEST(RelatorioSalvar, ValuesBecomeTheirFileTypes)
{
    struct Caso {
        const char* chave;
        json dado;
        json escrito;
    };
    // Each row gives the value held by the variable and the value expected in the file. A JSON
    // string or boolean does not equal a number, so "24" has to become 24 and true has to become
    // 1; in the other direction the number 5 becomes the text "5" for pasta.
    const Caso casos[] = {
        {"tam_txt", "24", 24}, {"tam_txt", 20.0, 20}, {"chk_cli", true, 1}, {"chk_cli", false, 0},
        {"chk_pad", "1", 1},   {"pasta", 5, "5"},     {"info1", "ç", "ç"},
    };
    for (const Caso& c : casos) {
        Dialogo d;
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        d.vars[c.chave].v = c.dado;
        ASSERT_TRUE(d.relatorio->salvar_configuracoes()) << c.chave;
        EXPECT_EQ(d.salvo()["tk_vars"][c.chave], c.escrito) << c.chave << " " << c.dado.dump();
    }
}

TEST(RelatorioCarregar, OtherFailuresStopSilentlyWhereTheyHappen)
{
    // The order of the enumerators is the order of loading, variables first and then texts,
    // because the checks below compare them with >=.
    enum Ate { nada, ate_vars, ate_textos };
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        Ate carregado;
    };
    const QByteArray ok = R"("tk_vars": {"info1": "a"}, "tk_scrolled_txts": {"man_nts_txts": "b"})";
    // Each row breaks at a later stage: bytes that are not UTF-8, a list where an object is
    // needed, a text group that is a number, then three unusable logos. What was loaded before the
    // break stays, so a bad logo still leaves "a" and "b" in place.
    const Caso casos[] = {
        {"latin-1", QByteArray("{\"tk_vars\": {\"info1\": \"\xe7\"}}"), nada},
        {"lista no topo", R"([{"tk_vars": {"info1": "a"}}])", nada},
        {"grupo de textos invalido", R"({"tk_vars": {"info1": "a"}, "tk_scrolled_txts": 3})", ate_vars},
        {"base64 invalido", "{" + ok + R"(, "img_base64": "QQ"})", ate_textos},
        {"logo nao e imagem", "{" + ok + R"(, "img_base64": "QUJD"})", ate_textos},
        {"logo nao e texto", "{" + ok + R"(, "img_base64": null})", ate_textos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Dialogo d;
        d.escrever(c.conteudo);
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        EXPECT_TRUE(caixas.caixas.empty());
        EXPECT_EQ(d.vars["info1"].v, c.carregado >= ate_vars ? "a" : "");
        EXPECT_EQ(d.caixas["man_nts_txts"].t, c.carregado >= ate_textos ? "b" : "");
        // The two fields that may have been loaded were checked above; resetting them lets
        // espera_padroes confirm that all the rest hold defaults.
        d.vars["info1"].v = "";
        d.caixas["man_nts_txts"].t = "";
        espera_padroes(d);
        espera_logo_vazio(d);
    }
}

TEST(RelatorioSalvar, FailedWriteKeepsTheOldFileAndTheDialogOpen)
{
    struct Caso {
        const char* nome;
        bool disco_cheio;
        const char* tam_txt; // as loaded from the file
        bool descricao_do_sistema;
    };
    // The first row fails in the system while writing, the second because the loaded size is text
    // that is not a number. Loading accepts that text without a box, so the problem only appears
    // on saving.
    const Caso casos[] = {
#ifdef Q_OS_UNIX
        {"disco cheio", true, "22", true},
#endif
        {"tamanho que nao e numero", false, "\"grande\"", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Dialogo d;
        const QByteArray antigo = QByteArray(R"({"tk_vars": {"tam_txt": )") + c.tam_txt + "}}";
        d.escrever(antigo);
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        d.vars["titulo_txt"].v = "Novo título";
        // Starts as true so that the false expected below can only come from the save itself.
        bool salvou = true;
        {
#ifdef Q_OS_UNIX
            // Built only for the full-disk row and destroyed at the end of the block, so the limit
            // is back to normal before the checks run and before the second save.
            std::optional<DiscoCheio> cheio;
            if (c.disco_cheio)
                cheio.emplace();
#endif
            salvou = d.relatorio->salvar_configuracoes();
        }
        EXPECT_FALSE(salvou);
        EXPECT_EQ(d.lido(), antigo);
        EXPECT_EQ(d.fechamentos, 0);
        ASSERT_EQ(caixas.caixas.size(), 1u);
        EXPECT_EQ(caixas.caixas[0].tipo, TipoCaixa::erro);
        EXPECT_EQ(caixas.caixas[0].dono, JANELA);
        EXPECT_EQ(caixas.caixas[0].titulo, "Erro ao salvar as configurações");
        // Only failures reported by the system carry the "[Errno " prefix; the bad size must be
        // described without it.
        EXPECT_EQ(caixas.caixas[0].texto.startsWith("[Errno "), c.descricao_do_sistema)
            << caixas.caixas[0].texto.toStdString();
        EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files), QStringList{"config.json"})
            << "no temporary file left";

        // Once the cause is gone, the same dialog saves and closes.
        d.vars["tam_txt"].v = 22;
        ASSERT_TRUE(d.relatorio->salvar_configuracoes());
        EXPECT_EQ(d.salvo()["tk_vars"]["titulo_txt"], "Novo título");
        EXPECT_EQ(d.fechamentos, 1);
    }
}

TEST(RelatorioSalvar, MissingFolderShowsTheSystemError)
{
    Dialogo d("nao_existe/");
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    // Discards what the load reported, so the count below covers the save alone.
    caixas.caixas.clear();
    EXPECT_FALSE(d.relatorio->salvar_configuracoes());
    ASSERT_EQ(caixas.caixas.size(), 1u);
    EXPECT_EQ(caixas.caixas[0].dono, JANELA);
    EXPECT_EQ(caixas.caixas[0].titulo, "Erro ao salvar as configurações");
    // Error 2 is ENOENT, so saving must not create the missing folder by itself.
    EXPECT_TRUE(caixas.caixas[0].texto.startsWith("[Errno 2] ")) << caixas.caixas[0].texto.toStdString();
    EXPECT_EQ(d.fechamentos, 0);
}

TEST(RelatorioLogo, AddAndRemove)
{
    Dialogo d;
    QTemporaryDir imagens;
    const QString bom = imagens.filePath("bom.png"), ruim = imagens.filePath("ruim.png");
    const QByteArray bytes = png(QSize(4, 5));
    gravar_atomico(bom, bytes);
    gravar_atomico(ruim, "isto não é uma imagem");

    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    caixas.caixas.clear();

    caixas.escolher(std::nullopt); // cancelled: nothing changes
    d.relatorio->adicionar_logo();
    ASSERT_EQ(caixas.escolhas.size(), 1u);
    EXPECT_EQ(caixas.escolhas[0].tipo, EscolhaMostrada::abrir);
    EXPECT_EQ(caixas.escolhas[0].dono, JANELA);
    EXPECT_EQ(caixas.escolhas[0].titulo, "Selecione a imagem");
    ASSERT_EQ(caixas.escolhas[0].filtros.size(), 1);
    EXPECT_EQ(caixas.escolhas[0].filtros[0].descricao, "PNG");
    EXPECT_EQ(caixas.escolhas[0].filtros[0].padrao, "*.png");
    espera_logo_vazio(d);

    caixas.escolher(bom);
    d.relatorio->adicionar_logo();
    ASSERT_TRUE(d.rotulo.imagem);
    EXPECT_EQ(d.rotulo.imagem->size(), QSize(4, 5));
    // The stored text is the base64 of the file's own bytes; an image decoded and encoded again
    // could differ.
    EXPECT_EQ(d.relatorio->img_base64(), QString::fromLatin1(bytes.toBase64()));

    // Neither a file that is not an image nor one that cannot be read
    // replaces the logo; only the first says so.
    d.relatorio->adicionar_logo(ruim);
    ASSERT_EQ(caixas.caixas.size(), 1u);
    EXPECT_EQ(caixas.caixas[0].tipo, TipoCaixa::erro);
    EXPECT_EQ(caixas.caixas[0].dono, JANELA);
    EXPECT_FALSE(caixas.caixas[0].texto.isEmpty());
    d.relatorio->adicionar_logo(imagens.filePath("nao_existe.png"));
    EXPECT_EQ(caixas.caixas.size(), 1u);
    ASSERT_TRUE(d.rotulo.imagem);
    EXPECT_EQ(d.rotulo.imagem->size(), QSize(4, 5));
    EXPECT_EQ(d.relatorio->img_base64(), QString::fromLatin1(bytes.toBase64()));

    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    EXPECT_EQ(d.salvo()["img_base64"], bytes.toBase64().toStdString());

    // Removal must clear the label and the stored text at once, and the next save must then write
    // an empty string over the logo saved above.
    d.relatorio->remover_logo();
    espera_logo_vazio(d);
    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    EXPECT_EQ(d.salvo()["img_base64"], "");
}

TEST(RelatorioPasta, ChosenFolderBecomesPastaAndCancelKeepsIt)
{
    Dialogo d;
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    // The two answers are queued and used in order, one by each selecionar_diretorio call: first a
    // folder, then a cancel.
    caixas.escolher(QString("C:/Certificados/São Paulo"));
    caixas.escolher(std::nullopt);
    d.relatorio->selecionar_diretorio();
    EXPECT_EQ(d.vars["pasta"].v, "C:/Certificados/São Paulo");
    d.relatorio->selecionar_diretorio();
    EXPECT_EQ(d.vars["pasta"].v, "C:/Certificados/São Paulo");
    // Two recorded choosers show that the second call did ask and was cancelled, so the unchanged
    // folder is not due to a call that did nothing.
    ASSERT_EQ(caixas.escolhas.size(), 2u);
    EXPECT_EQ(caixas.escolhas[0].tipo, EscolhaMostrada::pasta);
    EXPECT_EQ(caixas.escolhas[0].dono, JANELA);
}

TEST(RelatorioConstrucao, EveryKeyMustHaveItsWidget)
{
    Dialogo d;
    Relatorio::MapaVariaveis sem_flag = d.mapa_variaveis();
    // A key absent from the map and, further down, a key present with a null pointer must both be
    // refused at construction, before any load or save could use them.
    sem_flag.erase("chk_20ma");
    EXPECT_THROW(Relatorio(JANELA, sem_flag, d.mapa_textos(), d.rotulo, {}, d.pasta()),
                 std::invalid_argument);
    Relatorio::MapaTextos sem_texto = d.mapa_textos();
    sem_texto["tr_nts_txts"] = nullptr;
    EXPECT_THROW(Relatorio(JANELA, d.mapa_variaveis(), sem_texto, d.rotulo, {}, d.pasta()),
                 std::invalid_argument);
}
