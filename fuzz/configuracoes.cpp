// The composer's reading of config.json: any file ends in settings, in its
// box, or in a std::runtime_error; every value the certificate asks for
// answers or throws std::runtime_error. The file's tree is the JSON
// library's own for the same text, refused where the library (told the
// nesting limit) refuses it.

#include "certificate/conf_relatorio.h"
#include "core/arquivos.h"
#include "core/dialogos.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

// The boxes of a missing or undecodable file are expected here; printing
// each one would slow the run down.
class DialogosMudos final : public qpc::Dialogos {
public:
    qpc::Resposta caixa(qpc::TipoCaixa, QWidget*, const QString&, const QString&) override
    {
        return qpc::Resposta::ok;
    }
    std::optional<QString> salvar_arquivo(QWidget*, const QString&, const QList<qpc::FiltroArquivo>&) override
    {
        return std::nullopt;
    }
    std::optional<QString> abrir_arquivo(QWidget*, const QString&, const QList<qpc::FiltroArquivo>&) override
    {
        return std::nullopt;
    }
    std::optional<QString> escolher_pasta(QWidget*, const QString&) override { return std::nullopt; }
    int caixa_botoes(qpc::TipoCaixa, QWidget*, const QString&, const QString&,
                     const QStringList& botoes) override
    {
        return static_cast<int>(botoes.size()) - 1; // the one that changes nothing
    }
};

// What the library makes of the text: the tree, or nothing when it refuses
// it; false when the text is not UTF-8.
bool ler_com_a_biblioteca(const uint8_t* dados, size_t tamanho, std::optional<qpc::json>& arvore)
{
    const QByteArray texto(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    if (!texto.isValidUtf8())
        return false;
    try {
        arvore = qpc::json::parse(texto.constBegin(), texto.constEnd(),
                                  [](int profundidade, qpc::json::parse_event_t evento, qpc::json&) {
                                      if ((evento == qpc::json::parse_event_t::object_start ||
                                           evento == qpc::json::parse_event_t::array_start) &&
                                          profundidade >= qpc::PROFUNDIDADE_MAXIMA_JSON)
                                          throw std::length_error("profundidade");
                                      return true;
                                  });
    } catch (const qpc::json::exception&) {
    } catch (const std::length_error&) {
    }
    return true;
}

void comparar_arvore(const QString& pasta, const uint8_t* dados, size_t tamanho)
{
    std::optional<qpc::json> esperada;
    const bool utf8 = ler_com_a_biblioteca(dados, tamanho, esperada);
    try {
        const qpc::ArquivoConfiguracoes lido = qpc::ler_arquivo_configuracoes(pasta);
        if (!utf8 || (lido.estado == qpc::EstadoConfiguracoes::lido) != esperada.has_value() ||
            (esperada && (lido.dados != *esperada || lido.dados.dump() != esperada->dump())))
            std::abort();
    } catch (const std::runtime_error&) {
        // Not UTF-8, or a tree that is no object.
        if (utf8 && esperada && esperada->is_object())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    static DialogosMudos mudos;
    qpc::definir_dialogos(&mudos);
    static QTemporaryDir pasta;
    static const QString caminho = pasta.path() + "/";
    // A plain write: the atomic one syncs to disk, which would set the pace.
    QFile arquivo(caminho + qpc::ARQUIVO_CONFIGURACOES);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        arquivo.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho)) !=
            static_cast<qint64>(tamanho))
        std::abort();
    arquivo.close();
    comparar_arvore(caminho, dados, tamanho);
    try {
        const qpc::ConfiguracoesCertificado c = qpc::ler_configuracoes_certificado(caminho, nullptr);
        for (const qpc::ChaveConfiguracao& k : qpc::chaves_variaveis()) {
            c.flag(k.chave);
            c.texto(k.chave);
        }
        for (const QString& k : qpc::chaves_textos())
            c.texto_padrao(k);
        c.tam_txt();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
