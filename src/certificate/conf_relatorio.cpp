#include "certificate/conf_relatorio.h"

#include "certificate/logo_reduzido.h"
#include "certificate/pdf/png.h"
#include "core/arquivos.h"
#include "core/campos_ficha.h"
#include "core/dialogos.h"
#include "core/flags_relatorio.h"
#include "core/percorrer_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace qpc {

namespace {

std::runtime_error falha(const QString& texto)
{
    return std::runtime_error(texto.toStdString());
}

// The tree of the file's JSON, built from one pass of ours (percorrer_json:
// the same texts accepted, the same values) that hands every string over
// without copying it: the logo's base64 is nearly all of the file, and the
// library's parser copies it byte by byte. A container opened deeper than
// PROFUNDIDADE_MAXIMA_JSON is refused, as the library's parser was told to.
class ConstrutorArvore {
public:
    // With `logo_a_parte`, the top-level "img_base64" string stays in the
    // text (`logo`) and the tree holds "" in its place.
    explicit ConstrutorArvore(bool logo_a_parte = false) : logo_a_parte_(logo_a_parte) {}

    json raiz;
    std::optional<std::string_view> logo;

    bool quer_vista() const
    {
        return logo_a_parte_ && abertos_.size() == 1 && abertos_.back()->is_object() &&
               chave_ == "img_base64";
    }
    bool string_vista(std::string_view v)
    {
        colocar(std::string());
        logo = v;
        return true;
    }

    bool null() { return colocar(nullptr); }
    bool boolean(bool v) { return colocar(v); }
    bool number_integer(std::int64_t v) { return colocar(v); }
    bool number_unsigned(std::uint64_t v) { return colocar(v); }
    bool number_float(double v, const std::string&) { return colocar(v); }
    bool string(std::string& v) { return colocar(std::move(v)); }
    bool key(std::string& k)
    {
        chave_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return abrir(json::object()); }
    bool start_array(std::size_t) { return abrir(json::array()); }
    bool end_object() { return fechar(); }
    bool end_array() { return fechar(); }

private:
    json* lugar()
    {
        if (abertos_.empty())
            return &raiz;
        json& topo = *abertos_.back();
        if (topo.is_array()) {
            topo.push_back(nullptr);
            return &topo.back();
        }
        // A repeated name keeps its first place and takes the last value,
        // as the library does.
        return &topo[chave_];
    }
    // A repeated "img_base64" takes the last value, whatever it is.
    void esquecer_logo()
    {
        if (quer_vista())
            logo.reset();
    }
    template <typename V> bool colocar(V&& v)
    {
        esquecer_logo();
        *lugar() = json(std::forward<V>(v));
        return true;
    }
    bool abrir(json vazio)
    {
        if (abertos_.size() >= static_cast<std::size_t>(PROFUNDIDADE_MAXIMA_JSON))
            return false;
        esquecer_logo();
        json* novo = lugar();
        *novo = std::move(vazio);
        // Only the innermost open container grows, so the outer ones never
        // move.
        abertos_.push_back(novo);
        return true;
    }
    bool fechar()
    {
        abertos_.pop_back();
        return true;
    }

    const bool logo_a_parte_;
    std::vector<json*> abertos_;
    std::string chave_;
};

// The file read, its tree and, when asked apart, its logo's text, which
// points into `bruto`.
struct Lido {
    ArquivoConfiguracoes arquivo;
    QByteArray bruto;
    std::optional<std::string_view> logo;
};

Lido ler_configuracoes(const QString& pasta_instalacao, bool logo_a_parte)
{
    const QString caminho = pasta_instalacao + ARQUIVO_CONFIGURACOES;
    Lido lido;
    if (!QFileInfo::exists(caminho))
        return lido;
    try {
        lido.bruto = ler_arquivo(caminho, TAMANHO_MAXIMO_CONFIGURACOES);
    } catch (const ArquivoGrandeDemais&) {
        lido.arquivo.estado = EstadoConfiguracoes::grande_demais;
        return lido;
    } catch (const std::runtime_error& e) {
        throw falha("Não foi possível ler config.json: " + QString::fromStdString(e.what()));
    }
    const QByteArray& bruto = lido.bruto;
    // Every way the text fails to decode is the same failure: a syntax
    // error, a number out of range ("1e400"), nesting too deep. A text that
    // is not UTF-8 is told apart first. The pass checks the UTF-8 of all it
    // reads, so only a text that it accepts with a NUL byte (which ends what
    // it reads) needs the check of the rest.
    ConstrutorArvore arvore(logo_a_parte);
    const char* parada = nullptr;
    const bool aceito = percorrer_json(bruto.constBegin(), bruto.constEnd(), arvore, parada);
    const bool utf8 =
        aceito ? QByteArrayView(parada, bruto.constEnd() - parada).isValidUtf8() : bruto.isValidUtf8();
    if (!utf8)
        throw falha("O arquivo config.json não está em UTF-8");
    if (!aceito) {
        lido.arquivo.estado = EstadoConfiguracoes::invalido;
        return lido;
    }
    if (!arvore.raiz.is_object())
        throw falha("O arquivo config.json não contém um objeto JSON");
    lido.arquivo = {EstadoConfiguracoes::lido, std::move(arvore.raiz)};
    lido.logo = arvore.logo;
    return lido;
}

} // namespace

const std::vector<ChaveConfiguracao>& chaves_variaveis()
{
    using T = TipoConfiguracao;
    static const std::vector<ChaveConfiguracao> tabela = [] {
        std::vector<ChaveConfiguracao> t = {
            {"titulo_txt", T::texto, "Certificado de Calibração"},
            {"tam_txt", T::inteiro, 22},
            {"pasta", T::texto, ""},
            {"nome_emissor", T::texto, ""},
            {"end_emissor", T::texto, ""},
            {"info1", T::texto, ""},
            {"info2", T::texto, ""},
        };
        for (const FlagRelatorio& f : flags_relatorio)
            t.push_back({f.chave, T::flag, 0});
        // The laboratory's e-mail, which the digital certificate requires.
        t.push_back({"email_emissor", T::texto, ""});
        return t;
    }();
    return tabela;
}

const QStringList& chaves_textos()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const QString& familia : {FAMILIA_MANOMETRO, FAMILIA_TRANSMISSOR})
            for (const char* tipo : {"proc_txts", "res1_txts", "res2_txts", "inctz_txts", "nts_txts"})
                l << familia + tipo;
        return l;
    }();
    return lista;
}

QString familia_textos(const QString& tipo_inst_calibrado)
{
    return tipo_inst_calibrado == QString::fromUtf8(tipo_instrumento_calibrado::manometro)
               ? FAMILIA_MANOMETRO
               : FAMILIA_TRANSMISSOR;
}

std::pair<int, int> maniplogo(int altura_px, int largura_px)
{
    if (altura_px <= 0 || largura_px <= 0)
        throw falha(QString("Tamanho de logo inválido: %1 × %2 px").arg(largura_px).arg(altura_px));
    // Truncated in double at each step (values may exceed int before the
    // width cap brings them down).
    const double f = 60.0 / altura_px;
    double h = std::trunc(f * altura_px);
    double w = std::trunc(f * largura_px);
    if (w > 90) {
        const double g = 90.0 / w;
        h = std::trunc(g * h);
        w = std::trunc(g * w);
    }
    // A very thin logo truncates one side to 0 and would vanish.
    return {std::max(1, static_cast<int>(h)), std::max(1, static_cast<int>(w))};
}

// ---- Values ----

bool valor_ligado(const json& valor)
{
    if (valor.is_boolean())
        return valor.get<bool>();
    if (valor.is_number())
        return valor.get<double>() != 0.0;
    return true;
}

QString texto_de(const json& valor)
{
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    return QString::fromStdString(valor.dump());
}

int inteiro_de(const json& valor, const QString& chave)
{
    constexpr double menor = std::numeric_limits<int>::min();
    constexpr double maior = std::numeric_limits<int>::max();
    std::optional<double> numero;
    if (valor.is_number_integer() || valor.is_number_float()) {
        numero = std::trunc(valor.get<double>());
    } else if (valor.is_string()) {
        bool ok = false;
        const qlonglong n = QString::fromStdString(valor.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            numero = static_cast<double>(n);
    }
    if (!numero || *numero < menor || *numero > maior)
        throw falha(QString("O valor de \"%1\" não é um número inteiro: %2").arg(chave, texto_de(valor)));
    return static_cast<int>(*numero);
}

QByteArray decodificar_base64(const QString& texto)
{
    return decodificar_base64(texto.toLatin1());
}

QByteArray decodificar_base64(const QByteArray& ascii)
{
    const auto r = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    // Qt also takes unpadded input; the file's form always pads to whole
    // groups of four.
    if (ascii.size() % 4 != 0 || r.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw falha("O logo de config.json não está em base64 válido");
    return r.decoded;
}

QByteArray serializar_configuracoes(const json& objeto)
{
    QByteArray texto = QByteArray::fromStdString(objeto.dump(4, ' ', true));
    // Never written larger than the readers take.
    if (texto.size() > TAMANHO_MAXIMO_CONFIGURACOES)
        throw falha(texto_configuracoes_grandes());
    return texto;
}

// ---- Reading ----

ArquivoConfiguracoes ler_arquivo_configuracoes(const QString& pasta_instalacao)
{
    return std::move(ler_configuracoes(pasta_instalacao, false).arquivo);
}

void avisar_leitura_configuracoes(EstadoConfiguracoes estado, QWidget* dono)
{
    if (estado == EstadoConfiguracoes::ausente)
        dialogos().aviso(dono, "", "Arquivo não encontrado: config.json");
    else if (estado == EstadoConfiguracoes::invalido)
        dialogos().erro(dono, "", "Erro ao decodificar o arquivo");
    else if (estado == EstadoConfiguracoes::grande_demais)
        dialogos().erro(dono, "", texto_configuracoes_grandes());
}

ConfiguracoesGrandesDemais::ConfiguracoesGrandesDemais()
    : std::runtime_error(texto_configuracoes_grandes().toStdString())
{
}

QString texto_configuracoes_grandes()
{
    return "O arquivo config.json passa de " + texto_megabytes(TAMANHO_MAXIMO_CONFIGURACOES) +
           ", o tamanho máximo das configurações.";
}

const json* grupo_configuracoes(const json& dados, const char* nome)
{
    const auto it = dados.find(nome);
    if (it == dados.end())
        return nullptr;
    if (!it->is_object())
        throw falha(QString("O membro \"%1\" de config.json não é um objeto").arg(nome));
    return &*it;
}

// ---- The composer's view ----

bool ConfiguracoesCertificado::flag(const QString& chave) const
{
    return valor_ligado(valores.at(chave.toStdString()));
}

QString ConfiguracoesCertificado::texto(const QString& chave) const
{
    return texto_de(valores.at(chave.toStdString()));
}

QString ConfiguracoesCertificado::texto_padrao(const QString& chave) const
{
    for (const auto& [k, v] : textos)
        if (k == chave)
            return v;
    throw std::out_of_range("texto padrão desconhecido: " + chave.toStdString());
}

int ConfiguracoesCertificado::tam_txt() const
{
    return inteiro_de(valores.at("tam_txt"), "tam_txt");
}

ConfiguracoesCertificado configuracoes_padrao()
{
    ConfiguracoesCertificado c;
    c.valores = json::object();
    for (const ChaveConfiguracao& k : chaves_variaveis())
        c.valores[k.chave.toStdString()] = k.padrao;
    for (const QString& k : chaves_textos())
        c.textos.emplace_back(k, QString());
    return c;
}

namespace {

LogoCertificado gravar_logo(const QString& pasta_instalacao, const QByteArray& bytes)
{
    LogoCertificado logo;
    logo.caminho = pasta_instalacao + ARQUIVO_LOGO;
    // A logo.png that already holds these bytes stays as it is: the same
    // file, without a write and a disk sync at every emission.
    QFile atual(logo.caminho);
    const bool igual =
        atual.size() == bytes.size() && atual.open(QIODevice::ReadOnly) && atual.readAll() == bytes;
    atual.close();
    try {
        if (!igual)
            gravar_atomico(logo.caminho, bytes);
    } catch (const std::runtime_error& e) {
        throw falha("Não foi possível gravar " + QDir::toNativeSeparators(logo.caminho) + ": " +
                    QString::fromStdString(e.what()));
    }
    return logo_certificado(logo.caminho, bytes);
}

} // namespace

LogoCertificado logo_certificado(const QString& caminho, const QByteArray& png)
{
    LogoCertificado logo;
    logo.caminho = caminho;
    try {
        const pdf::CabecalhoPng cabecalho = pdf::ler_cabecalho_png(png);
        logo.largura_px = cabecalho.largura;
        logo.altura_px = cabecalho.altura;
    } catch (const std::runtime_error& e) {
        throw falha("A imagem não pôde ser lida: " + QString::fromUtf8(e.what()));
    }
    logo.png = png;
    const auto [altura, largura] = maniplogo(logo.altura_px, logo.largura_px);
    logo.altura = altura;
    logo.largura = largura;
    return logo;
}

ConfiguracoesCertificado ler_configuracoes_certificado(const QString& pasta_instalacao, QWidget* dono)
{
    ConfiguracoesCertificado c = configuracoes_padrao();
    Lido lido = ler_configuracoes(pasta_instalacao, true);
    const ArquivoConfiguracoes& arquivo = lido.arquivo;
    if (arquivo.estado == EstadoConfiguracoes::grande_demais)
        throw ConfiguracoesGrandesDemais();
    if (arquivo.estado != EstadoConfiguracoes::lido) {
        avisar_leitura_configuracoes(arquivo.estado, dono);
        return c;
    }
    const json& dados = arquivo.dados;
    if (const json* vars = grupo_configuracoes(dados, "tk_vars"))
        for (const auto& [chave, valor] : vars->items())
            if (c.valores.contains(chave))
                c.valores[chave] = valor;
    if (const json* textos = grupo_configuracoes(dados, "tk_scrolled_txts"))
        for (auto& [chave, texto] : c.textos)
            if (const auto it = textos->find(chave.toStdString()); it != textos->end())
                texto = texto_de(*it);

    const auto it = dados.find("img_base64");
    if (it == dados.end())
        return c;
    if (!it->is_string())
        throw falha("O logo de config.json (\"img_base64\") não é um texto");
    const std::string_view base64 =
        lido.logo ? *lido.logo : std::string_view(it->get_ref<const std::string&>());
    if (base64.empty())
        return c;
    // A big logo already resampled for this very text, with logo.png as it
    // was left, is not decoded again.
    const QString chave = chave_texto_logo(base64);
    if (std::optional<LogoCertificado> guardado = logo_guardado(chave, pasta_instalacao + ARQUIVO_LOGO)) {
        c.logo = std::move(*guardado);
        return c;
    }
    c.logo = gravar_logo(pasta_instalacao, decodificar_base64(QByteArray::fromRawData(
                                               base64.data(), static_cast<qsizetype>(base64.size()))));
    c.logo->chave_cache = chave;
    return c;
}

} // namespace qpc
