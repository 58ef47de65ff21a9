// The composer's reading of config.json: any file ends in settings, in its
// box, or in a std::runtime_error; every value the certificate asks for
// answers or throws std::runtime_error.

#include "certificate/conf_relatorio.h"
#include "core/dialogos.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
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
