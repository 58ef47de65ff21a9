// The settings file as the certificate composer reads it.

#include "certificate/conf_relatorio.h"
#include "core/arquivos.h"
#include "support/dialogos_roteirizados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qpc;
using qpc::teste::DialogosRoteirizados;

namespace {

QWidget* const DONO = reinterpret_cast<QWidget*>(0x1000); // only compared, never used

class PastaTeste {
public:
    QString caminho() const { return QDir(dir_.path()).absolutePath() + "/"; }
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

void espera_padroes(const ConfiguracoesCertificado& c)
{
    EXPECT_EQ(c.texto("titulo_txt"), "Certificado de Calibração");
    EXPECT_EQ(c.tam_txt(), 22);
    for (const char* k : {"pasta", "nome_emissor", "end_emissor", "info1", "info2"})
        EXPECT_EQ(c.texto(k), "") << k;
    for (const ChaveConfiguracao& k : chaves_tk_vars()) {
        if (k.tipo == TipoConfiguracao::flag) {
            EXPECT_FALSE(c.flag(k.chave)) << k.chave.toStdString();
        }
    }
    for (const QString& k : chaves_textos())
        EXPECT_EQ(c.texto_padrao(k), "") << k.toStdString();
    EXPECT_FALSE(c.logo);
}

}  // namespace

TEST(TabelasConfiguracoes, KeysTypesAndDefaultsInFileOrder)
{
    const auto& vars = chaves_tk_vars();
    ASSERT_EQ(vars.size(), 30u);
    EXPECT_EQ(vars.front().chave, "titulo_txt");
    EXPECT_EQ(vars[1].chave, "tam_txt");
    EXPECT_EQ(vars[1].tipo, TipoConfiguracao::inteiro);
    EXPECT_EQ(vars[7].chave, "chk_pasta");
    EXPECT_EQ(vars.back().chave, "chk_20ma");
    for (size_t i = 7; i < vars.size(); ++i)
        EXPECT_EQ(vars[i].tipo, TipoConfiguracao::flag) << vars[i].chave.toStdString();
    ASSERT_EQ(chaves_textos().size(), 10);
    EXPECT_EQ(chaves_textos().first(), "man_proc_txts");
    EXPECT_EQ(chaves_textos()[5], "tr_proc_txts");
    EXPECT_EQ(chaves_textos().last(), "tr_nts_txts");
}

TEST(Maniplogo, TruncatesAtEveryStep)
{
    struct Caso {
        int h, w, H, W;
    };
    const Caso casos[] = {
        {200, 200, 60, 60}, {200, 100, 60, 30}, {100, 300, 30, 90}, {11, 11, 59, 59},
        {60, 156, 34, 89},  {2, 3, 60, 90},     {7, 100, 6, 90},    {1, 1, 60, 60},
    };
    for (const Caso& c : casos) {
        const auto [H, W] = maniplogo(c.h, c.w);
        EXPECT_EQ(H, c.H) << c.h << "x" << c.w;
        EXPECT_EQ(W, c.W) << c.h << "x" << c.w;
    }
    EXPECT_THROW(maniplogo(0, 10), std::runtime_error);
}

TEST(LeituraCompositor, MissingOrUndecodableFileShowsItsBoxAndGivesDefaults)
{
    struct Caso {
        const char* nome;
        std::optional<QByteArray> conteudo;
        TipoCaixa tipo;
        const char* texto;
    };
    const Caso casos[] = {
        {"ausente", std::nullopt, TipoCaixa::aviso, "Arquivo não encontrado: config.json"},
        {"incompleto", QByteArray("{\"tk_vars\": {"), TipoCaixa::erro, "Erro ao decodificar o arquivo"},
        {"vazio", QByteArray(""), TipoCaixa::erro, "Erro ao decodificar o arquivo"},
        {"virgula sobrando", QByteArray("{\"tk_vars\": {\"chk_cli\": 1,}}"), TipoCaixa::erro,
         "Erro ao decodificar o arquivo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTeste pasta;
        if (c.conteudo)
            pasta.escrever("config.json", *c.conteudo);
        DialogosRoteirizados d;
        const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
        ASSERT_EQ(d.caixas.size(), 1u);
        EXPECT_EQ(d.caixas[0].tipo, c.tipo);
        EXPECT_EQ(d.caixas[0].dono, DONO);
        EXPECT_EQ(d.caixas[0].titulo, "");
        EXPECT_EQ(d.caixas[0].texto, c.texto);
        espera_padroes(lidas);
    }
}

TEST(LeituraCompositor, PartialFileKeepsDefaultsForTheRest)
{
    PastaTeste pasta;
    pasta.escrever("config.json", R"({"tk_vars": {"chk_cli": 1}})");
    DialogosRoteirizados d;
    ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
    EXPECT_TRUE(d.caixas.empty());
    EXPECT_TRUE(lidas.flag("chk_cli"));
    lidas.chk_vars["chk_cli"] = 0;
    espera_padroes(lidas);
}

TEST(LeituraCompositor, FileWithLogoAndUnknownMembers)
{
    PastaTeste pasta;
    pasta.escrever("config.json", fixture("com_logo.json"));
    DialogosRoteirizados d;
    const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
    EXPECT_TRUE(d.caixas.empty());

    EXPECT_FALSE(lidas.chk_vars.contains("campo_velho"));
    EXPECT_EQ(lidas.texto("titulo_txt"), "Relatório de Calibração");
    EXPECT_EQ(lidas.texto("nome_emissor"), "Laboratório São José");
    EXPECT_EQ(lidas.tam_txt(), 18);
    EXPECT_TRUE(lidas.flag("chk_cli"));
    EXPECT_FALSE(lidas.flag("chk_solicitante"));
    EXPECT_EQ(lidas.texto_padrao("man_proc_txts"), "Linha 1\nLinha 2");
    EXPECT_EQ(lidas.texto_padrao("tr_nts_txts"), "<b>Nota</b>\n");
    EXPECT_EQ(lidas.texto_padrao("tr_proc_txts"), "");
    EXPECT_THROW(lidas.texto_padrao("texto_velho"), std::out_of_range);

    ASSERT_TRUE(lidas.logo);
    const json arquivo = json::parse(fixture("com_logo.json").toStdString());
    EXPECT_EQ(lidas.logo->caminho, pasta.caminho() + "logo.png");
    EXPECT_EQ(pasta.ler("logo.png"),
              QByteArray::fromBase64(QByteArray::fromStdString(arquivo["img_base64"].get<std::string>())));
    // The fixture's logo is 3 px wide and 2 px high.
    EXPECT_EQ(lidas.logo->imagem.size(), QSize(3, 2));
    EXPECT_EQ(lidas.logo->altura, 60);
    EXPECT_EQ(lidas.logo->largura, 90);
}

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
        pasta.escrever("config.json", QByteArray(R"({"tk_vars": {"chk_pad": )") + c.valor + "}}");
        EXPECT_EQ(ler_configuracoes_certificado(pasta.caminho(), DONO).flag("chk_pad"), c.ligado) << c.valor;
    }
}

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
        const ConfiguracoesCertificado lidas = ler_configuracoes_certificado(pasta.caminho(), DONO);
        if (c.tamanho)
            EXPECT_EQ(lidas.tam_txt(), *c.tamanho) << c.valor;
        else
            EXPECT_THROW(lidas.tam_txt(), std::runtime_error) << c.valor;
    }
}

TEST(LeituraCompositor, OtherFailuresThrowWithoutABox)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* no_texto; // part of the description
    };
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
