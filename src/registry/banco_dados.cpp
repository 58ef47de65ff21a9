/*
 * Picks the database the program talks to and hands out its connections. With no server chosen,
 * each operation gets its own SQLite connection to the file; otherwise one PostgreSQL connection
 * is kept and lent under a lock, so threads take turns on it. Typed passwords are remembered by
 * connection string for the run, and the callback that asks for them must be set before a
 * connection needs it, or the failure goes to the caller.
 */
#include "registry/banco_dados.h"

#include "registry/conexao_postgresql.h"
#include "registry/conexao_sqlite.h"
#include "registry/escolha_banco.h"
#include "registry/falha_banco.h"

#include <map>
#include <mutex>

namespace qpc {

namespace {

std::mutex mutex_senhas;
PedirSenha pedido_senha;
// The passwords typed in this run, by connection string.
std::map<QString, QString> senhas_digitadas;

QString senha_digitada(const QString& conexao)
{
    const std::lock_guard<std::mutex> trava(mutex_senhas);
    const auto it = senhas_digitadas.find(conexao);
    return it == senhas_digitadas.end() ? QString() : it->second;
}

// Tries the remembered password first and asks the user once, only when the failure is a missing
// password. Any other failure, no callback, or a cancelled or empty answer rethrows the first
// failure.
std::unique_ptr<ConexaoPostgresql> abrir_servidor(const QString& conexao)
{
    try {
        return std::make_unique<ConexaoPostgresql>(conexao, senha_digitada(conexao));
    } catch (const FalhaBanco& f) {
        PedirSenha pedir;
        {
            // Copied out so the mutex is free while the user types; a callback that itself reached
            // this mutex would otherwise lock up.
            const std::lock_guard<std::mutex> trava(mutex_senhas);
            pedir = pedido_senha;
        }
        if (f.codigo() != CODIGO_FALTA_SENHA || !pedir)
            throw;
        const std::optional<QString> senha = pedir(descrever_servidor(conexao));
        if (!senha || senha->isEmpty())
            throw;
        // Remembered only once the connection has opened, so a mistyped password is not kept.
        auto aberta = std::make_unique<ConexaoPostgresql>(conexao, *senha);
        const std::lock_guard<std::mutex> trava(mutex_senhas);
        senhas_digitadas[conexao] = *senha;
        return aberta;
    }
}

// The kept connection, lent to one thread at a time. The thread that holds
// it may borrow it again (a list read while a change is still held): the
// calls then simply follow each other on the one connection.
class ConexaoEmprestada : public ConexaoSql {
public:
    ConexaoEmprestada(std::unique_lock<std::recursive_mutex> trava, ConexaoSql& conexao, int& emprestimos)
        : trava_(std::move(trava)), conexao_(conexao), emprestimos_(emprestimos)
    {
        ++emprestimos_;
    }
    // The count drops while the lock is still held, because members, trava_ among them, are
    // destroyed after this body.
    ~ConexaoEmprestada() override { --emprestimos_; }
    ConexaoEmprestada(const ConexaoEmprestada&) = delete;
    ConexaoEmprestada& operator=(const ConexaoEmprestada&) = delete;

    void consultar(const char* sql, const QVariantList& parametros,
                   const std::function<void(const LinhaBanco&)>& por_linha) override
    {
        conexao_.consultar(sql, parametros, por_linha);
    }
    int executar(const char* sql, const QVariantList& parametros) override
    {
        return conexao_.executar(sql, parametros);
    }
    void em_transacao(const std::function<void()>& mudanca) override { conexao_.em_transacao(mudanca); }
    bool registro_legivel() override { return conexao_.registro_legivel(); }
    void preparar_registro() override { conexao_.preparar_registro(); }

private:
    // A recursive mutex must be unlocked by the thread that locked it, so a loan has to end on the
    // thread that asked for it.
    std::unique_lock<std::recursive_mutex> trava_;
    // Both references point into the lending BancoServidor, which must outlive the loan.
    ConexaoSql& conexao_;
    int& emprestimos_;
};

class BancoServidor : public BancoDados {
public:
    explicit BancoServidor(QString conexao) : conexao_(std::move(conexao)) {}

    std::unique_ptr<ConexaoSql> conectar() const override
    {
        // Held until the loan is destroyed, and through any password prompt, so other threads wait
        // here meanwhile.
        std::unique_lock<std::recursive_mutex> trava(mutex_);
        // Opened at the first operation; opened again after the link broke
        // (the server restarted) once no one holds it, never behind the
        // user's back to a file.
        if (!aberta_ || (!aberta_->viva() && emprestimos_ == 0))
            aberta_ = abrir_servidor(conexao_);
        // A broken connection still on loan is lent again as it is: replacing it would leave the
        // outer borrower with a dangling reference.
        return std::make_unique<ConexaoEmprestada>(std::move(trava), *aberta_, emprestimos_);
    }
    QString arquivo_local() const override { return QString(); }

private:
    QString conexao_;
    mutable std::recursive_mutex mutex_;
    mutable std::unique_ptr<ConexaoPostgresql> aberta_;
    mutable int emprestimos_ = 0;
};

class BancoLocal : public BancoDados {
public:
    explicit BancoLocal(QString caminho) : caminho_(std::move(caminho)) {}

    std::unique_ptr<ConexaoSql> conectar() const override
    {
        // A separate connection for each call, owned by the caller, so no loan has to be tracked.
        return std::make_unique<ConexaoSqlite>(caminho_);
    }
    QString arquivo_local() const override { return caminho_; }

private:
    QString caminho_;
};

} // namespace

std::shared_ptr<const BancoDados> banco_local(const QString& pasta)
{
    // The name is appended directly, so the folder must end in a separator: "/dados" would give
    // "/dadosQPC80.db".
    return std::make_shared<BancoLocal>(pasta + QStringLiteral("QPC80.db"));
}

std::shared_ptr<const BancoDados> banco_servidor(const QString& conexao)
{
    // Connects to nothing yet. Each call makes its own kept connection and lock, so callers meant
    // to share one must share this pointer.
    return std::make_shared<BancoServidor>(conexao);
}

std::shared_ptr<const BancoDados> banco_escolhido(const QString& pasta)
{
    const QString conexao = conexao_escolhida();
    return conexao.isEmpty() ? banco_local(pasta) : banco_servidor(conexao);
}

void definir_pedido_senha(PedirSenha pedir)
{
    const std::lock_guard<std::mutex> trava(mutex_senhas);
    pedido_senha = std::move(pedir);
}

// Builds a "contains" pattern for SQL LIKE, with backslashes doubled because they serve as the
// escape character: AÇO\1 becomes %aÇo\\1%. The Ç keeps its case.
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
