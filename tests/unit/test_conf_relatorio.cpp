// The settings file: its tables, the composer's reader, and the dialog's load
// and save logic through its three seams.

#include "certificate/conf_relatorio.h"
#include "certificate_ux/relatorio.h"
#include "core/arquivos.h"
#include "support/dialogos_roteirizados.h"
#include "support/disco_cheio.h"
#include "support/imagens.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace qpc;
using qpc::teste::CaixaMostrada;
using qpc::teste::DialogosRoteirizados;
#ifdef Q_OS_UNIX
using qpc::teste::DiscoCheio;
#endif
using qpc::teste::EscolhaMostrada;
using qpc::teste::png;

namespace {

// Any non-null value would do: a box or chooser opened without the dialog's owner would carry
// another pointer and fail the comparisons with DONO.
QWidget* const DONO = reinterpret_cast<QWidget*>(0x1000); // only compared, never used

// A folder of its own for each test object, deleted with its contents when the object dies.
// caminho() ends in a slash, so a file name is simply appended to it, and it is passed to the
// readers in that same form.
class PastaTeste {
public:
    QString caminho() const { return QDir(dir_.path()).absolutePath() + "/"; }
    // The assertion returns from this helper alone, so a test goes on after a failed open, though
    // it is marked as failed. The file is closed when f goes out of scope, so the bytes are on
    // disk before the reader under test runs.
    void escrever(const QString& nome, const QByteArray& dados) const
    {
        QFile f(caminho() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    QByteArray ler(const QString& nome) const { return ler_arquivo(caminho() + nome); }
    bool existe(const QString& nome) const { return QFile::exists(caminho() + nome); }

private:
    QTemporaryDir dir_;
};

QByteArray fixture(const QString& nome)
{
    return ler_arquivo(QString(QPC80_FIXTURES) + "/config/" + nome);
}

// The composer's side of the defaults. The title and its size are pinned as literals here, so a
// changed default in the table does not pass unnoticed. The checks are non-fatal and print the
// key, so one run lists each member that differs.
void espera_padroes(const ConfiguracoesCertificado& c)
{
    EXPECT_EQ(c.texto("titulo_txt"), "Certificado de Calibração");
    EXPECT_EQ(c.tam_txt(), 22);
    for (const char* k : {"pasta", "nome_emissor", "end_emissor", "info1", "info2"})
        EXPECT_EQ(c.texto(k), "") << k;
    for (const ChaveConfiguracao& k : chaves_variaveis()) {
        if (k.tipo == TipoConfiguracao::flag) {
            EXPECT_FALSE(c.flag(k.chave)) << k.chave.toStdString();
        }
    }
    for (const QString& k : chaves_textos())
        EXPECT_EQ(c.texto_padrao(k), "") << k.toStdString();
    EXPECT_FALSE(c.logo);
}

// Starts with a text that is no key's default. A load that forgets to set a variable therefore
// fails espera_padroes instead of passing by luck; the text boxes below start the same way.
struct VariavelTeste final : VariavelConfiguracao {
    json v = "não carregado";
    json valor() const override { return v; }
    void definir(const json& x) override { v = x; }
};

struct CaixaTeste final : CaixaTextoConfiguracao {
    QString t = "não carregado";
    QString texto() const override { return t; }
    void definir_texto(const QString& x) override { t = x; }
};

// Starts with an image, and only limpar() takes it away. An empty label after a load thus proves
// that the dialog cleared it, not just that it never drew a logo.
struct RotuloTeste final : RotuloLogo {
    std::optional<QImage> imagem = QImage(1, 1, QImage::Format_RGB32);
    void mostrar(const QImage& i) override { imagem = i; }
    void limpar() override { imagem.reset(); }
};

// The dialog as Relatorio sees it, over a temporary install folder.
class Dialogo {
public:
    // The Relatorio is built in the body because pasta() needs local_ and subpasta_, which are
    // declared after it but are ready by then. It holds pointers to vars, caixas and rotulo, and
    // its callback holds this, so a Dialogo must stay where it was built.
    explicit Dialogo(const QString& subpasta = "") : subpasta_(subpasta)
    {
        // Naming the key is enough to create its entry. A std::map never moves its nodes, so the
        // addresses handed out by mapa_variaveis() and mapa_textos() stay good for as long as the
        // entries exist.
        for (const ChaveConfiguracao& k : chaves_variaveis())
            vars[k.chave];
        for (const QString& k : chaves_textos())
            caixas[k];
        relatorio = std::make_unique<Relatorio>(
            DONO, mapa_variaveis(), mapa_textos(), rotulo, [this] { ++fechamentos; }, pasta());
    }

    // Builds a new map of pointers at each call. A test can erase or null an entry in its copy
    // without disturbing the dialog already built, while both maps still point to the same
    // variables.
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

    // A subfolder must be given with its final slash, as in "nao_existe/". It is not created here,
    // which is how a test gets an install folder that does not exist.
    QString pasta() const { return local_.caminho() + subpasta_; }
    QString config() const { return pasta() + "config.json"; }
    void escrever(const QByteArray& dados) const { gravar_atomico(config(), dados); }
    QByteArray lido() const { return ler_arquivo(config()); }
    json salvo() const { return json::parse(lido().toStdString()); }

    std::map<QString, VariavelTeste> vars;
    std::map<QString, CaixaTeste> caixas;
    RotuloTeste rotulo;
    int fechamentos = 0;
    std::unique_ptr<Relatorio> relatorio;

private:
    PastaTeste local_;
    QString subpasta_;
};

// The dialog's side of the defaults, compared with the table itself: each variable must hold its
// padrao, with the same JSON kind, and each text box must be empty. It does not look at the logo;
// espera_logo_vazio does.
void espera_padroes(const Dialogo& d)
{
    for (const ChaveConfiguracao& k : chaves_variaveis())
        EXPECT_EQ(d.vars.at(k.chave).v, k.padrao) << k.chave.toStdString();
    for (const QString& k : chaves_textos())
        EXPECT_EQ(d.caixas.at(k).t, "") << k.toStdString();
}

// The logo lives in two places, the picture on the label and the base64 text that a save writes.
// Both must be empty, or the dialog would show one thing and store another.
void espera_logo_vazio(const Dialogo& d)
{
    EXPECT_FALSE(d.rotulo.imagem);
    EXPECT_EQ(d.relatorio->img_base64(), "");
}

// The one box shown, owned by DONO; returns its text.
QString caixa_unica(const std::vector<CaixaMostrada>& caixas, TipoCaixa tipo, const QString& titulo)
{
    // The fatal ASSERT macros need a function that returns void, so the empty list is handled by
    // hand. The placeholder returned then matches no expected text, and the caller's own
    // comparison fails too instead of reading caixas[0].
    EXPECT_EQ(caixas.size(), 1u);
    if (caixas.empty())
        return "(nenhuma caixa)";
    EXPECT_EQ(caixas[0].tipo, tipo);
    EXPECT_EQ(caixas[0].dono, DONO);
    EXPECT_EQ(caixas[0].titulo, titulo);
    return caixas[0].texto;
}

} // namespace

// The order is part of the contract, because a save writes tk_vars in this order. A key added in
// the middle shifts the indexes below and changes the file's layout.
TEST(TabelasConfiguracoes, KeysTypesAndDefaultsInFileOrder)
{
    const auto& vars = chaves_variaveis();
    // The original 30, then the flags added since (off when absent): the
    // uncertainty budget's, the conformity statement's, then the items of
    // ISO/IEC 17025, the digital certificate's flag and the laboratory's
    // e-mail it needs.
    ASSERT_EQ(vars.size(), 42u);
    EXPECT_EQ(vars.front().chave, "titulo_txt");
    EXPECT_EQ(vars[1].chave, "tam_txt");
    EXPECT_EQ(vars[1].tipo, TipoConfiguracao::inteiro);
    EXPECT_EQ(vars[7].chave, "chk_pasta");
    EXPECT_EQ(vars[29].chave, "chk_20ma");
    EXPECT_EQ(vars[30].chave, "chk_orcamento");
    EXPECT_EQ(vars[31].chave, "chk_conformidade_pc");
    EXPECT_EQ(vars[32].chave, "chk_conformidade_grafico");
    // The bound i + 1 leaves out the last entry, the e-mail, whose default is an empty text and
    // not 0. With 42 entries the loop covers 30 to 40.
    for (size_t i = 30; i + 1 < vars.size(); ++i)
        EXPECT_EQ(vars[i].padrao, 0) << vars[i].chave.toStdString();
    EXPECT_EQ(vars[33].chave, "chk_local");
    EXPECT_EQ(vars[39].chave, "chk_umidade");
    EXPECT_EQ(vars[40].chave, "chk_dcc");
    // Covers entries 7 to 40, so each variable between chk_pasta and chk_dcc must be a flag. The
    // e-mail at 41 is again left out, being text.
    for (size_t i = 7; i + 1 < vars.size(); ++i)
        EXPECT_EQ(vars[i].tipo, TipoConfiguracao::flag) << vars[i].chave.toStdString();
    EXPECT_EQ(vars.back().chave, "email_emissor");
    EXPECT_EQ(vars.back().tipo, TipoConfiguracao::texto);
    EXPECT_EQ(vars.back().padrao, "");
    ASSERT_EQ(chaves_textos().size(), 10);
    EXPECT_EQ(chaves_textos().first(), "man_proc_txts");
    EXPECT_EQ(chaves_textos()[5], "tr_proc_txts");
    EXPECT_EQ(chaves_textos().last(), "tr_nts_txts");
}

// Takes height and width in pixels, in that order, and gives the printed height and width, at most
// 60 by 90. For 200 x 100 the factor is 60 / 200 = 0.3, giving 60 x 30. For 60 x 156 it is 90 /
// 156, and the height 34.6 is cut to 34. An exact fit would give 60 for 11 x 11; the 59 expected
// here pins the point lost by truncating, so rounding instead would break these cases.
TEST(Maniplogo, TruncatesAtEveryStep)
{
    struct Caso {
        int h, w, H, W;
    };
    const Caso casos[] = {
        {200, 200, 60, 60},
        {200, 100, 60, 30},
        {100, 300, 30, 90},
        {11, 11, 59, 59},
        {60, 156, 34, 89},
        {2, 3, 60, 90},
        {7, 100, 6, 90},
        {1, 1, 60, 60},
        // A side that truncates to 0 is drawn 1 pt, so the logo stays there.
        {1000, 10, 60, 1},
        {10, 1000, 1, 90},
        {1, 100000, 1, 90},
        {100000, 1, 59, 1},
    };
    for (const Caso& c : casos) {
        const auto [H, W] = maniplogo(c.h, c.w);
        EXPECT_EQ(H, c.H) << c.h << "x" << c.w;
        EXPECT_EQ(W, c.W) << c.h << "x" << c.w;
    }
    // A zero height has no factor that would bring it to the frame, so it must be refused with an
    // exception and not turned into a size.
    EXPECT_THROW(maniplogo(0, 10), std::runtime_error);
}

// Reading for the composer also has an effect on disk: the logo in the settings is decoded into
// logo.png beside config.json. Members that the tables do not know are left out of the result and
// cause no box.
TEST(LeituraCompositor, FileWithLogoAndUnknownMembers)
{
    PastaTeste pasta;
    pasta.escrever("config.json", fixture("com_logo.json"));
    DialogosRoteirizados d;
    const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
    EXPECT_TRUE(d.caixas.empty());

    EXPECT_FALSE(lidas.valores.contains("campo_velho"));
    EXPECT_EQ(lidas.texto("titulo_txt"), "Relatório de Calibração");
    EXPECT_EQ(lidas.texto("nome_emissor"), "Laboratório São José");
    EXPECT_EQ(lidas.tam_txt(), 18);
    EXPECT_TRUE(lidas.flag("chk_cli"));
    EXPECT_FALSE(lidas.flag("chk_solicitante"));
    EXPECT_EQ(lidas.texto_padrao("man_proc_txts"), "Linha 1\nLinha 2");
    EXPECT_EQ(lidas.texto_padrao("tr_nts_txts"), "<b>Nota</b>\n");
    EXPECT_EQ(lidas.texto_padrao("tr_proc_txts"), "");
    // A name outside chaves_textos() throws, while a known text that has nothing in it, such as
    // tr_proc_txts above, reads as an empty string. A misspelt key therefore cannot pass for an
    // empty text.
    EXPECT_THROW(lidas.texto_padrao("texto_velho"), std::out_of_range);

    ASSERT_TRUE(lidas.logo);
    const json arquivo = json::parse(fixture("com_logo.json").toStdString());
    EXPECT_EQ(lidas.logo->caminho, pasta.caminho() + "logo.png");
    // The file must hold exactly the bytes that were encoded in the settings. Loading the picture
    // and saving it again could change them even if it looked the same.
    EXPECT_EQ(pasta.ler("logo.png"),
              QByteArray::fromBase64(QByteArray::fromStdString(arquivo["img_base64"].get<std::string>())));
    // The fixture's logo is 3 px wide and 2 px high.
    EXPECT_EQ(lidas.logo->largura_px, 3);
    EXPECT_EQ(lidas.logo->altura_px, 2);
    EXPECT_EQ(lidas.logo->png, pasta.ler("logo.png"));
    // The printed size comes from the pixel size: 2 high and 3 wide both reach the frame at a
    // factor of 30, since 60 / 2 and 90 / 3 are equal, so the logo fills the 60 x 90 frame.
    EXPECT_EQ(lidas.logo->altura, 60);
    EXPECT_EQ(lidas.logo->largura, 90);
}

#ifndef _WIN32
// logo.png ends up holding the settings' logo: replaced when it holds
// anything else, left as it is (the same file, not written again) when it
// already holds those bytes.
TEST(LeituraCompositor, LogoPngIsReplacedOnlyWhenItHoldsSomethingElse)
{
    const json arquivo = json::parse(fixture("com_logo.json").toStdString());
    const QByteArray logo =
        QByteArray::fromBase64(QByteArray::fromStdString(arquivo["img_base64"].get<std::string>()));
    // The inode number tells one file from another at the same path. Writing a new file and
    // renaming it over the old one changes the number, so an unchanged number means the file was
    // not replaced. A failed stat gives 0.
    const auto inode = [](const QString& caminho) {
        struct stat s {};
        return ::stat(caminho.toLocal8Bit().constData(), &s) == 0 ? s.st_ino : ino_t(0);
    };
    // Shows that the contents are compared and not only the size: with a comparison by size this
    // file would pass for the current logo and stay.
    QByteArray trocado = logo; // same size, one byte off
    trocado[trocado.size() / 2] = static_cast<char>(trocado[trocado.size() / 2] ^ 1);
    for (const QByteArray& antes : {QByteArray("antigo"), trocado, logo}) {
        PastaTeste pasta;
        pasta.escrever("config.json", fixture("com_logo.json"));
        pasta.escrever("logo.png", antes);
        const ino_t original = inode(pasta.caminho() + "logo.png");
        ASSERT_TRUE(ler_configuracoes_certificado(pasta.caminho(), DONO).logo);
        EXPECT_EQ(pasta.ler("logo.png"), logo);
        // Both sides are booleans: the inode must be kept exactly when the earlier bytes were
        // already the logo. It changes for "antigo" and for the altered copy, and stays for the
        // third case.
        EXPECT_EQ(inode(pasta.caminho() + "logo.png") == original, antes == logo) << antes.size();
    }
}
#endif

// An old logo.png can remain in the folder when the settings have no logo. Whoever composes a
// certificate must therefore go by the logo member of the result, not by whether the file exists.
TEST(LeituraCompositor, EmptyOrAbsentLogoLeavesLogoPngAlone)
{
    for (const char* conteudo : {R"({"img_base64": ""})", R"({"tk_vars": {}})"}) {
        SCOPED_TRACE(conteudo);
        PastaTeste pasta;
        pasta.escrever("config.json", conteudo);
        pasta.escrever("logo.png", "antigo");
        const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
        EXPECT_FALSE(lidas.logo);
        EXPECT_EQ(pasta.ler("logo.png"), "antigo");
    }
}

// Only a number equal to zero, negative zero included, and false turn a flag off. The kind of
// value counts, not how it looks: the text "0", an empty text, null and empty containers all leave
// it on.
TEST(LeituraCompositor, FlagIsOnForAnythingButNumericZero)
{
    struct Caso {
        const char* valor;
        bool ligado;
    };
    const Caso casos[] = {
        {"0", false},   {"0.0", false}, {"-0.0", false}, {"false", false}, {"1", true},
        {"2", true},    {"-1", true},   {"0.5", true},   {"\"0\"", true},  {"\"\"", true},
        {"null", true}, {"true", true}, {"[]", true},    {"{}", true},
    };
    for (const Caso& c : casos) {
        PastaTeste pasta;
        // The value is pasted in as raw JSON, so the case written with inner quotes is the text
        // "0" and the one without them is the number 0.
        pasta.escrever("config.json", QByteArray(R"({"tk_vars": {"chk_pad": )") + c.valor + "}}");
        EXPECT_EQ(ler_configuracoes_certificado(pasta.caminho(), DONO).flag("chk_pad"), c.ligado) << c.valor;
    }
}

// Fractions are cut toward zero, so 22.9 reads as 22 and -3.5 as -3. A text may have blanks around
// it but must be a whole number, so "24.0" is refused although the number 22.9 is not. A boolean
// does not count as 1, and 1e20 does not fit an int.
TEST(LeituraCompositor, TitleSizeMustReadAsAnInteger)
{
    struct Caso {
        const char* valor;
        std::optional<int> tamanho;
    };
    const Caso casos[] = {
        {"22", 22},
        {"22.9", 22},
        {"-3.5", -3},
        {"\"24\"", 24},
        {"\" 26 \"", 26},
        {"\"24.0\"", std::nullopt},
        {"\"abc\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[22]", std::nullopt},
        {"1e20", std::nullopt},
    };
    for (const Caso& c : casos) {
        PastaTeste pasta;
        pasta.escrever("config.json", QByteArray(R"({"tk_vars": {"tam_txt": )") + c.valor + "}}");
        // The read itself succeeds with a bad size; the exception comes only when tam_txt() is
        // called. Callers must be ready for it there, after the file has been accepted.
        const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
        if (c.tamanho)
            EXPECT_EQ(lidas.tam_txt(), *c.tamanho) << c.valor;
        else
            EXPECT_THROW(lidas.tam_txt(), std::runtime_error) << c.valor;
    }
}

// These files are refused by an exception whose text names the cause, and no box is shown, so
// telling the user is left to the caller. Text that is not valid JSON is treated differently: it
// shows a box and gives the defaults.
TEST(LeituraCompositor, OtherFailuresThrowWithoutABox)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* no_texto; // part of the description
    };
    // The base64 reader is strict: missing padding, a line break inside the text and a character
    // outside the standard alphabet, such as the hyphen, are each refused. The last case is
    // well-formed base64, so it gets past that step and fails only when the bytes are opened as an
    // image.
    const Caso casos[] = {
        {"latin-1", QByteArray("{\"tk_vars\": {\"titulo_txt\": \"Calibra\xe7\xe3o\"}}"), "UTF-8"},
        {"lista no topo", "[\"tk_vars\"]", "objeto"},
        {"grupo que nao e objeto", R"({"tk_vars": 5})", "tk_vars"},
        {"logo sem preenchimento", R"({"img_base64": "QQ"})", "base64"},
        {"logo com quebra de linha", "{\"img_base64\": \"QUJD\\nQUJ\"}", "base64"},
        {"logo fora do alfabeto", R"({"img_base64": "QU-D"})", "base64"},
        {"logo que nao e texto", R"({"img_base64": 12})", "img_base64"},
        {"logo que nao e imagem", R"({"img_base64": "QUJD"})", "imagem"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTeste pasta;
        pasta.escrever("config.json", c.conteudo);
        DialogosRoteirizados d;
        try {
            ler_configuracoes_certificado(pasta.caminho(), DONO);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.no_texto)) << e.what();
        }
        EXPECT_TRUE(d.caixas.empty());
    }
}

// The file's tree is the one the JSON library builds from the same text,
// and the texts it refuses are refused: strings with every kind of
// character at every place of a run (the pass skips plain runs eight bytes
// at a time), repeated names, numbers, a BOM, and what follows a NUL byte.
TEST(LeituraArquivo, TheTreeIsTheJsonLibrarysOwn)
{
    // The fourth text gives its length because a plain C string would end at the NUL: 8 bytes of
    // object, the NUL and 4 bytes after it make 13. The first one repeats a name, so the reader
    // must settle it the way the library does.
    std::vector<QByteArray> textos = {
        R"({"a": 1, "a": [true, false, null, -0, 18446744073709551615, -9223372036854775808, 1.5e-3]})",
        "\xEF\xBB\xBF{\"b\": \"\\u00e7\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\"}",
        "{\"c\": \"S\xC3\xA3o Jo\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80\"}",
        QByteArray("{\"d\": 1}\0lixo", 13),
        R"({"e": {"f": {"g": [[[]]], "h": {}}}, "i": 123456789012345678901234567890})",
    };
    // A quote, a backslash, a control character and a byte of a multi-byte
    // sequence at each place of strings of up to 20 bytes.
    for (int n = 1; n <= 20; ++n)
        for (int i = 0; i < n; ++i)
            for (const QByteArray& marca : {QByteArray("\\\""), QByteArray("\\\\"), QByteArray("\x01"),
                                            QByteArray("\xC3\xA9"), QByteArray("\xC3")}) {
                QByteArray texto(n, 'x');
                texto.replace(i, 1, marca);
                textos.push_back("{\"t\": \"" + texto + "\"}");
            }
    for (const QByteArray& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        PastaTeste pasta;
        pasta.escrever("config.json", texto);
        // Stays empty when the library refuses the text. It is the reference for both the tree and
        // the refusal, so no list of expected results is kept by hand.
        std::optional<json> esperado;
        try {
            esperado = json::parse(texto.constBegin(), texto.constEnd());
        } catch (const json::exception&) {
        }
        // Comes before the check for refused JSON because the library also rejects broken UTF-8,
        // and the reader reports the two in different ways: it throws for bad encoding and returns
        // the state invalido for bad JSON.
        if (!texto.isValidUtf8()) {
            EXPECT_THROW(ler_arquivo_configuracoes(pasta.caminho()), std::runtime_error);
            continue;
        }
        const ArquivoConfiguracoes lido = ler_arquivo_configuracoes(pasta.caminho());
        if (!esperado) {
            EXPECT_EQ(lido.estado, EstadoConfiguracoes::invalido);
            continue;
        }
        ASSERT_EQ(lido.estado, EstadoConfiguracoes::lido);
        EXPECT_EQ(lido.dados, *esperado);
        // Equality alone is too loose, since the library holds 1 and 1.0 to be equal. The dumped
        // text also shows the kind of each number and the order of the members.
        EXPECT_EQ(lido.dados.dump(), esperado->dump());
    }
    // After a NUL byte nothing is read, but the file must still be UTF-8.
    PastaTeste pasta;
    pasta.escrever("config.json", QByteArray("{}\0\xFF", 4));
    EXPECT_THROW(ler_arquivo_configuracoes(pasta.caminho()), std::runtime_error);
}

// A logo that cannot be stored ends the read with an exception. The composer does not get settings
// whose logo is absent from the folder.
TEST(LeituraCompositor, UnwritableLogoPngThrows)
{
    PastaTeste pasta;
    const json arquivo = json::parse(fixture("com_logo.json").toStdString());
    pasta.escrever("config.json", QByteArray::fromStdString(arquivo.dump()));
    // A folder in logo.png's place cannot be replaced, whoever runs the test.
    ASSERT_TRUE(QDir(pasta.caminho()).mkdir("logo.png"));
    try {
        ler_configuracoes_certificado(pasta.caminho(), DONO);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Não foi possível gravar")) << e.what();
    }
}

// Each file is read twice, first by the composer's reader and then by the dialog, and both must
// show the same single box with an empty title. A missing file is only a warning; one that cannot
// be decoded is an error. Except for the oversized file, which stops the composer, both sides then
// go on with the defaults.
TEST(LeituraAmbosOsLados, MissingOrUndecodableFileShowsItsBoxAndTheDefaults)
{
    struct Caso {
        const char* nome;
        std::optional<QByteArray> conteudo;
        TipoCaixa tipo;
        const char* texto;
    };
    // No content means that the file is not created, while an empty content creates a file of zero
    // bytes; the two get different boxes. The number 1e400 is too large for a double. In the
    // unknown-member case the surrounding object adds one level to PROFUNDIDADE_MAXIMA_JSON, so it
    // is just past the limit, and it shows that ignored members are held to it too.
    const Caso casos[] = {
        {"ausente", std::nullopt, TipoCaixa::aviso, "Arquivo não encontrado: config.json"},
        {"incompleto", QByteArray("{\"tk_vars\": {\"chk_cli\": 1}"), TipoCaixa::erro,
         "Erro ao decodificar o arquivo"},
        {"vazio", QByteArray(""), TipoCaixa::erro, "Erro ao decodificar o arquivo"},
        {"virgula sobrando", QByteArray("{\"tk_vars\": {\"chk_cli\": 1,}}"), TipoCaixa::erro,
         "Erro ao decodificar o arquivo"},
        {"numero fora da faixa", QByteArray(R"({"tk_vars": {"tam_txt": 1e400}})"), TipoCaixa::erro,
         "Erro ao decodificar o arquivo"},
        {"aninhado demais num texto",
         "{\"tk_vars\": {\"titulo_txt\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}}",
         TipoCaixa::erro, "Erro ao decodificar o arquivo"},
        {"aninhado demais num membro desconhecido",
         "{\"extra\": " + QByteArray(PROFUNDIDADE_MAXIMA_JSON, '[') +
             QByteArray(PROFUNDIDADE_MAXIMA_JSON, ']') + "}",
         TipoCaixa::erro, "Erro ao decodificar o arquivo"},
        {"grande demais", "{\"info1\": \"" + QByteArray(TAMANHO_MAXIMO_CONFIGURACOES, 'a') + "\"}",
         TipoCaixa::erro, "O arquivo config.json passa de 16 MB, o tamanho máximo das configurações."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Dialogo d;
        if (c.conteudo)
            d.escrever(*c.conteudo);
        {
            DialogosRoteirizados caixas;
            if (std::string(c.nome) == "grande demais") {
                // The composer never falls back on the defaults for it: the
                // emission stops with the limit's text.
                try {
                    ler_configuracoes_certificado(d.pasta(), DONO);
                    ADD_FAILURE() << "read";
                } catch (const ConfiguracoesGrandesDemais& e) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), c.texto);
                }
                EXPECT_TRUE(caixas.caixas.empty());
            } else {
                espera_padroes(ler_configuracoes_certificado(d.pasta(), DONO));
                EXPECT_EQ(caixa_unica(caixas.caixas, c.tipo, ""), c.texto);
            }
        }
        // A new recorder for the dialog's turn. The composer's went out of scope with the block
        // above, so each side's box is counted alone and caixa_unica can demand exactly one.
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        EXPECT_EQ(caixa_unica(caixas.caixas, c.tipo, ""), c.texto);
        espera_padroes(d);
        espera_logo_vazio(d);

        // The dialog's save writes every member at its default.
        ASSERT_TRUE(d.relatorio->salvar_configuracoes());
        // Compared byte for byte, so the layout, the order and the escapes of the file are pinned
        // as well as the values.
        EXPECT_EQ(d.lido(), fixture("padrao.json"));
        EXPECT_EQ(d.fechamentos, 1);
    }
}

// A group may be incomplete or absent: here only chk_cli is given, and there is no text group and
// no logo. None of this shows a box.
TEST(LeituraAmbosOsLados, PartialFileKeepsDefaultsForTheRestAndSaveWritesEveryMember)
{
    Dialogo d;
    // Nesting up to the limit is still read.
    const int niveis = PROFUNDIDADE_MAXIMA_JSON - 1;
    d.escrever("{\"extra\": " + QByteArray(niveis, '[') + QByteArray(niveis, ']') +
               R"(, "tk_vars": {"chk_cli": 1}})");
    DialogosRoteirizados caixas;
    ConfiguracoesCertificado lidas = ler_configuracoes_certificado(d.pasta(), DONO);
    EXPECT_TRUE(lidas.flag("chk_cli"));
    // The file's only setting is put back to its default, so espera_padroes can vouch for all the
    // members it checks at once. The same is done to the dialog's variable below.
    lidas.valores["chk_cli"] = 0;
    espera_padroes(lidas);

    d.relatorio->carregar_configuracoes();
    EXPECT_TRUE(caixas.caixas.empty());
    EXPECT_EQ(d.vars["chk_cli"].v, 1);
    d.vars["chk_cli"].v = 0;
    espera_padroes(d);
    // A save takes its values from the variables and not from the file read earlier, so the flag
    // must be on again before saving.
    d.vars["chk_cli"].v = 1;

    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    json esperado = json::parse(fixture("padrao.json").toStdString());
    esperado["tk_vars"]["chk_cli"] = 1;
    EXPECT_EQ(d.salvo(), esperado);
}

// A save writes only what the tables know, so members that the load ignored disappear from the
// file. The logo's base64 text must come back unchanged, which a newly encoded picture would not
// ensure.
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
    // Accented letters must be written as JSON escapes, so no byte reaches 0x80. The parsed values
    // below show that they still read back as the same letters.
    const QByteArray bytes = d.lido();
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the file is pure ASCII";
    const json salvo = d.salvo();
    EXPECT_EQ(salvo["img_base64"], original["img_base64"]);
    EXPECT_FALSE(salvo.contains("versao_antiga"));
    EXPECT_FALSE(salvo["tk_vars"].contains("campo_velho"));
    EXPECT_FALSE(salvo["tk_scrolled_txts"].contains("texto_velho"));
    EXPECT_EQ(salvo["tk_vars"]["titulo_txt"], "Relatório de Calibração");
    EXPECT_EQ(salvo["tk_vars"]["nome_emissor"], "Laboratório São José");
    EXPECT_EQ(salvo["tk_vars"]["tam_txt"], 18);
    EXPECT_EQ(salvo["tk_scrolled_txts"]["tr_nts_txts"], "<b>Nota</b>\n");

    // The names are compared as lists because the order matters too: tk_vars must follow the table
    // from titulo_txt to email_emissor. This relies on the json type keeping members in file
    // order.
    std::vector<std::string> ordem, esperada;
    for (const auto& [k, v] : salvo["tk_vars"].items())
        ordem.push_back(k);
    for (const ChaveConfiguracao& k : chaves_variaveis())
        esperada.push_back(k.chave.toStdString());
    EXPECT_EQ(ordem, esperada);
}

// A line break at the end is neither added nor removed, and an empty box stays an empty text, so
// loading and saving many times does not make a text grow or shrink.
TEST(RelatorioSalvar, TextBoxesAreWrittenExactlyAsTyped)
{
    for (const QString& texto : {QString("primeira\nsegunda"), QString("com quebra no fim\n"), QString(""),
                                 QString("<b>negrito</b> e ç")}) {
        Dialogo d;
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        d.caixas["tr_inctz_txts"].t = texto;
        ASSERT_TRUE(d.relatorio->salvar_configuracoes());
        EXPECT_EQ(QString::fromStdString(d.salvo()["tk_scrolled_txts"]["tr_inctz_txts"].get<std::string>()),
                  texto);
    }
}

// The type of the key decides what is written, whatever kind the variable holds. The text "24" and
// the number 20.0 become integers, true becomes 1 and the number 5 becomes the text "5". The
// library does not hold true equal to 1, so a flag written as a boolean would fail here.
TEST(RelatorioSalvar, ValuesBecomeTheirFileTypes)
{
    struct Caso {
        const char* chave;
        json dado;
        json escrito;
    };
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

// A load applies the variables, then the texts, then the logo, and a failure stops it without
// undoing what came before. With a text group of 3, info1 is already "a" while the text boxes keep
// their defaults. Bad encoding or a list at the top stops it before the first group.
TEST(RelatorioCarregar, OtherFailuresStopSilentlyWhereTheyHappen)
{
    // The values follow the order of loading, because the checks below ask with >= whether the
    // load got as far as a group.
    enum Ate { nada, ate_vars, ate_textos };
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        Ate carregado;
    };
    const QByteArray ok = R"("tk_vars": {"info1": "a"}, "tk_scrolled_txts": {"man_nts_txts": "b"})";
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
        // The two members that may have been loaded are emptied, so one check can confirm that the
        // rest are at their defaults.
        d.vars["info1"].v = "";
        d.caixas["man_nts_txts"].t = "";
        espera_padroes(d);
        espera_logo_vazio(d);
    }
}

// A save can fail while the values are converted or while the file is written. Either way it
// returns false, shows one box, leaves the old bytes in place and does not call the closing
// callback, so what the user typed is still there to save again.
TEST(RelatorioSalvar, FailedWriteKeepsTheOldFileAndTheDialogOpen)
{
    struct Caso {
        const char* nome;
        bool disco_cheio;
        const char* tam_txt; // as loaded from the file
        bool descricao_do_sistema;
    };
    // The size "grande" loads without complaint and is refused only at save, when it must become
    // an integer. Its message comes from the conversion, so it lacks the "[Errno " start that a
    // system error has.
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
        bool salvou = true;
        {
#ifdef Q_OS_UNIX
            // Lives only for the block around the save. The checks that follow and the second save
            // must run with writing back to normal.
            std::optional<DiscoCheio> cheio;
            if (c.disco_cheio)
                cheio.emplace();
#endif
            salvou = d.relatorio->salvar_configuracoes();
        }
        EXPECT_FALSE(salvou);
        EXPECT_EQ(d.lido(), antigo);
        EXPECT_EQ(d.fechamentos, 0);
        const QString descricao =
            caixa_unica(caixas.caixas, TipoCaixa::erro, "Erro ao salvar as configurações");
        EXPECT_EQ(descricao.startsWith("[Errno "), c.descricao_do_sistema) << descricao.toStdString();
        EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files), QStringList{"config.json"})
            << "no temporary file left";

        // Once the cause is gone, the same dialog saves and closes.
        d.vars["tam_txt"].v = 22;
        ASSERT_TRUE(d.relatorio->salvar_configuracoes());
        EXPECT_EQ(d.salvo()["tk_vars"]["titulo_txt"], "Novo título");
        EXPECT_EQ(d.fechamentos, 1);
    }
}

// The limit applies to the whole text of the file. A logo text of exactly the maximum is already
// too long once the braces, the name and the quotes are added; 100 characters less leaves room for
// them. Without this check a save could succeed and the next load refuse the file.
TEST(RelatorioSalvar, NeverWritesAFileTheReadersWouldRefuse)
{
    json objeto = json::object();
    objeto["img_base64"] = std::string(TAMANHO_MAXIMO_CONFIGURACOES, 'A');
    EXPECT_THROW(serializar_configuracoes(objeto), std::runtime_error);
    objeto["img_base64"] = std::string(TAMANHO_MAXIMO_CONFIGURACOES - 100, 'A');
    EXPECT_NO_THROW(serializar_configuracoes(objeto));
}

TEST(RelatorioSalvar, MissingFolderShowsTheSystemError)
{
    Dialogo d("nao_existe/");
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    // The load has already shown its own box for the missing file. It is dropped so that
    // caixa_unica sees only the one from the save.
    caixas.caixas.clear();
    EXPECT_FALSE(d.relatorio->salvar_configuracoes());
    const QString descricao = caixa_unica(caixas.caixas, TipoCaixa::erro, "Erro ao salvar as configurações");
    // The system's error 2 means that there is no such file or folder. The save must report it and
    // not create the install folder.
    EXPECT_TRUE(descricao.startsWith("[Errno 2] ")) << descricao.toStdString();
    EXPECT_EQ(d.fechamentos, 0);
}

// What the page will print otherwise than set is said at Save, in one box
// after the characters', and the settings are saved all the same.
TEST(RelatorioSalvar, SaysWhatThePagePrintsSmallerOrCannotShow)
{
    const QString largo = QString("Rua das Flores, 100 - Bairro Industrial - Cidade Exemplo - ").repeated(3);
    // aviso is only the start of the expected text, so the reduced size of the footer line is left
    // open while the title's 25 is fixed. The logo of 10 x 1000 px is scaled by 60 / 1000 to a
    // width of 0.6, which is cut to 0 and then drawn as 1 pt; one of 300 x 100 px comes out 90 x
    // 30 and needs no warning.
    const struct {
        const char* nome;
        const char* chave;
        json valor;
        QSize logo;
        QString aviso;
    } casos[] = {
        {"titulo grande",
         "tam_txt",
         26,
         {},
         "• O título não cabe no cabeçalho no tamanho 26; será impresso em 25"},
        {"rodape largo",
         "info1",
         largo.toStdString(),
         {},
         "• A linha \"Informação 1\" do rodapé não cabe entre as margens no tamanho 9; será impressa em "},
        {"logo fino", "info1", "", QSize(10, 1000),
         "• O logo (10 × 1000 px) sai no cabeçalho com 1 pt de largura e não pode ser visto no certificado"},
        {"nada a dizer", "tam_txt", 22, QSize(300, 100), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Dialogo d;
        DialogosRoteirizados caixas;
        d.relatorio->carregar_configuracoes();
        caixas.caixas.clear();
        d.vars[c.chave].v = c.valor;
        // The empty braces in the cases give a QSize of -1 x -1, which counts as empty, so those
        // cases keep the dialog without a logo.
        if (!c.logo.isEmpty()) {
            // Removed at the end of this block, before the save. The dialog must therefore have
            // taken in the picture's bytes when it was added, and not just its path.
            QTemporaryDir imagens;
            gravar_atomico(imagens.filePath("logo.png"), png(c.logo));
            d.relatorio->adicionar_logo(imagens.filePath("logo.png"));
        }
        ASSERT_TRUE(d.relatorio->salvar_configuracoes());
        EXPECT_EQ(d.fechamentos, 1);
        // The file keeps the value as it was set: the title size is stored as 26 even though the
        // page will use 25. The reduction belongs to printing and is not written back.
        EXPECT_EQ(d.salvo()["tk_vars"][c.chave], c.valor);
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(caixas.caixas.empty());
            continue;
        }
        ASSERT_EQ(caixas.caixas.size(), 1u);
        EXPECT_EQ(caixas.caixas[0].tipo, TipoCaixa::aviso);
        EXPECT_EQ(caixas.caixas[0].dono, DONO);
        EXPECT_EQ(caixas.caixas[0].titulo, "Ajustes na página do certificado");
        EXPECT_TRUE(caixas.caixas[0].texto.startsWith(c.aviso)) << caixas.caixas[0].texto.toStdString();
    }
}

// Runs the logo through one dialog from start to end: a cancelled choice, a good picture, files
// that are refused, a save, a removal and another save. The steps depend on each other, since the
// refusals are judged by the good logo still being there.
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
    // Called without a path, it asks through the file chooser; called with one, as further down,
    // it goes straight to that file.
    d.relatorio->adicionar_logo();
    ASSERT_EQ(caixas.escolhas.size(), 1u);
    EXPECT_EQ(caixas.escolhas[0].tipo, EscolhaMostrada::abrir);
    EXPECT_EQ(caixas.escolhas[0].dono, DONO);
    EXPECT_EQ(caixas.escolhas[0].titulo, "Selecione a imagem");
    ASSERT_EQ(caixas.escolhas[0].filtros.size(), 1);
    EXPECT_EQ(caixas.escolhas[0].filtros[0].descricao, "PNG");
    EXPECT_EQ(caixas.escolhas[0].filtros[0].padrao, "*.png");
    espera_logo_vazio(d);

    caixas.escolher(bom);
    d.relatorio->adicionar_logo();
    ASSERT_TRUE(d.rotulo.imagem);
    EXPECT_EQ(d.rotulo.imagem->size(), QSize(4, 5));
    // The text is the base64 of the file's own bytes, so the logo is kept as chosen and not
    // encoded anew from the picture on the label.
    EXPECT_EQ(d.relatorio->img_base64(), QString::fromLatin1(bytes.toBase64()));

    // Neither a file that is not an image nor one that cannot be read
    // replaces the logo; only the first says so.
    d.relatorio->adicionar_logo(ruim);
    EXPECT_TRUE(caixa_unica(caixas.caixas, TipoCaixa::erro, "").startsWith("A imagem não pôde ser lida: "));
    d.relatorio->adicionar_logo(imagens.filePath("nao_existe.png"));
    // Still the one box from the file that is not an image: a path that cannot be read is given up
    // without a message.
    EXPECT_EQ(caixas.caixas.size(), 1u);
#ifndef _WIN32
    // A FIFO is refused at once, never waited on.
    const QString fifo = imagens.filePath("logo_fifo.png");
    // Opening a FIFO to read normally blocks until something opens it to write. Nothing does so
    // here, so a reader that did not look at the kind of file first would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    d.relatorio->adicionar_logo(fifo);
    ASSERT_EQ(caixas.caixas.size(), 2u);
    EXPECT_EQ(caixas.caixas[1].texto, fifo + ": não é um arquivo comum (é um FIFO)");
#endif
    ASSERT_TRUE(d.rotulo.imagem);
    EXPECT_EQ(d.rotulo.imagem->size(), QSize(4, 5));
    EXPECT_EQ(d.relatorio->img_base64(), QString::fromLatin1(bytes.toBase64()));

    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    EXPECT_EQ(d.salvo()["img_base64"], bytes.toBase64().toStdString());

    d.relatorio->remover_logo();
    espera_logo_vazio(d);
    ASSERT_TRUE(d.relatorio->salvar_configuracoes());
    // Removing the logo leaves the member in the file with an empty text. The composer's reader
    // treats that as no logo and does not touch logo.png.
    EXPECT_EQ(d.salvo()["img_base64"], "");
}

// The two answers are queued first and used in order, so the first call gets the folder and the
// second is cancelled. A cancelled choice must keep the earlier folder and not empty the variable.
TEST(RelatorioPasta, ChosenFolderBecomesPastaAndCancelKeepsIt)
{
    Dialogo d;
    DialogosRoteirizados caixas;
    d.relatorio->carregar_configuracoes();
    caixas.escolher(QString("C:/Certificados/São Paulo"));
    caixas.escolher(std::nullopt);
    d.relatorio->selecionar_diretorio();
    EXPECT_EQ(d.vars["pasta"].v, "C:/Certificados/São Paulo");
    d.relatorio->selecionar_diretorio();
    EXPECT_EQ(d.vars["pasta"].v, "C:/Certificados/São Paulo");
    ASSERT_EQ(caixas.escolhas.size(), 2u);
    EXPECT_EQ(caixas.escolhas[0].tipo, EscolhaMostrada::pasta);
    EXPECT_EQ(caixas.escolhas[0].dono, DONO);
}

// The constructor refuses a map that lacks a key and one that has the key with a null pointer. The
// error thus appears when the dialog is built, not later in the middle of a load or a save.
TEST(RelatorioConstrucao, EveryKeyMustHaveItsWidget)
{
    Dialogo d;
    Relatorio::MapaVariaveis sem_flag = d.mapa_variaveis();
    sem_flag.erase("chk_20ma");
    EXPECT_THROW(Relatorio(DONO, sem_flag, d.mapa_textos(), d.rotulo, {}, d.pasta()), std::invalid_argument);
    Relatorio::MapaTextos sem_texto = d.mapa_textos();
    sem_texto["tr_nts_txts"] = nullptr;
    EXPECT_THROW(Relatorio(DONO, d.mapa_variaveis(), sem_texto, d.rotulo, {}, d.pasta()),
                 std::invalid_argument);
}
