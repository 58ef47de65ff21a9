#include "registry/banco_dados.h"

#include "registry/conexao_sqlite.h"

namespace qpc {

namespace {

class BancoLocal : public BancoDados {
public:
    explicit BancoLocal(QString caminho) : caminho_(std::move(caminho)) {}

    std::unique_ptr<ConexaoSql> conectar() const override
    {
        return std::make_unique<ConexaoSqlite>(caminho_);
    }
    QString arquivo_local() const override { return caminho_; }

private:
    QString caminho_;
};

} // namespace

std::shared_ptr<const BancoDados> banco_local(const QString& pasta)
{
    return std::make_shared<BancoLocal>(pasta + QStringLiteral("QPC80.db"));
}

std::shared_ptr<const BancoDados> banco_escolhido(const QString& pasta)
{
    return banco_local(pasta);
}

QString padrao_contido(const QString& texto)
{
    QString padrao = QStringLiteral("%");
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\'))
            padrao += QLatin1Char('\\');
        // Only A to Z: an engine's own folding of other letters differs.
        padrao += c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
    }
    return padrao + QLatin1Char('%');
}

} // namespace qpc
