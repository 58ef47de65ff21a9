#include "registry/conexao_postgresql.h"

#include "registry/escolha_banco.h"
#include "registry/falha_banco.h"

#include "registry/biblioteca_libpq.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qpc {

namespace {

// Type ids of the server's catalogue: a whole number is sent as bigint; a
// text as "unknown", so the server takes the type the statement gives it
// (an id compared with an integer column, a pattern for LIKE).
constexpr Oid OID_INT8 = 20;

// libpq's texts end in a line break and may run over several lines.
std::string uma_linha(const char* texto)
{
    QString t = QString::fromUtf8(texto ? texto : "").trimmed();
    t.replace(QLatin1String("\n\t"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.toStdString();
}

struct LiberarResultado {
    void operator()(PGresult* r) const { libpq().PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LiberarResultado>;

FalhaBanco falha_do_resultado(PGconn* conn, const PGresult* r)
{
    const char* primaria = r ? libpq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string texto = uma_linha(primaria ? primaria : libpq().PQerrorMessage(conn));
    if (const char* detalhe = r ? libpq().PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL) : nullptr)
        texto += " (" + uma_linha(detalhe) + ")";
    const char* codigo = r ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // The tables are missing: the database on the server was never made.
    if (codigo && std::string(codigo) == "42P01")
        texto +=
            ". O banco do servidor não tem as tabelas do programa: crie-as com criar-banco --postgresql.";
    return FalhaBanco(FalhaBanco::Etapa::comando, texto, codigo ? codigo : "");
}

// The parameters as libpq takes them; the texts live as long as the object.
struct Parametros {
    std::vector<QByteArray> textos;
    std::vector<const char*> valores;
    std::vector<Oid> tipos;

    explicit Parametros(const QVariantList& lista)
    {
        textos.reserve(static_cast<size_t>(lista.size()));
        for (const QVariant& p : lista) {
            if (!p.isValid()) {
                textos.emplace_back();
                tipos.push_back(0);
            } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
                textos.push_back(QByteArray::number(p.toLongLong()));
                tipos.push_back(OID_INT8);
            } else {
                textos.push_back(p.toString().toUtf8());
                tipos.push_back(0);
            }
        }
        for (int i = 0; i < lista.size(); ++i)
            valores.push_back(lista[i].isValid() ? textos[static_cast<size_t>(i)].constData() : nullptr);
    }
    int quantos() const { return static_cast<int>(valores.size()); }
};

class LinhaServidor : public LinhaBanco {
public:
    explicit LinhaServidor(const PGresult* r) : r_(r) {}
    QString coluna(int i) const override
    {
        if (libpq().PQgetisnull(r_, 0, i))
            return QString();
        return QString::fromUtf8(libpq().PQgetvalue(r_, 0, i), libpq().PQgetlength(r_, 0, i));
    }

private:
    const PGresult* r_;
};

// A query sent in single-row mode leaves results behind until the last is
// read: the connection takes no other statement before that, also when the
// caller's handling of a row threw.
void esgotar(PGconn* conn)
{
    while (PGresult* r = libpq().PQgetResult(conn))
        libpq().PQclear(r);
}

bool repetivel(const std::string& codigo)
{
    // unique_violation, serialization_failure, deadlock_detected: another
    // writer got there first; the next try reads what it wrote.
    return codigo == "23505" || codigo == "40001" || codigo == "40P01";
}

constexpr int TENTATIVAS_TRANSACAO = 20;

} // namespace

QByteArray parametros_numerados(const char* sql)
{
    QByteArray saida;
    bool em_literal = false;
    for (const char* c = sql; *c; ++c) {
        if (*c == '\'')
            em_literal = !em_literal;
        saida += !em_literal && *c == '?' ? '$' : *c;
    }
    return saida;
}

ConexaoPostgresql::ConexaoPostgresql(const QString& conexao, const QString& senha)
{
    const QByteArray texto = conexao.toUtf8();
    const QByteArray senha_utf8 = senha.toUtf8();
    // Defaults first, the connection string over them, then what the program
    // needs whatever the string says: UTF-8 texts. A server that does not
    // answer is given up after a while instead of hanging the window.
    std::vector<const char*> chaves = {"connect_timeout", "application_name", "dbname", "client_encoding"};
    std::vector<const char*> valores = {"10", "QPC-80 Certificados", texto.constData(), "UTF8"};
    if (!senha.isEmpty()) {
        chaves.push_back("password");
        valores.push_back(senha_utf8.constData());
    }
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    // A workstation without libpq is a server that cannot be reached.
    QString sem_biblioteca;
    if (!libpq_carregada(&sem_biblioteca))
        throw FalhaBanco(FalhaBanco::Etapa::abertura,
                         texto_sem_conexao(conexao, sem_biblioteca).toStdString());
    conn_ = libpq().PQconnectdbParams(chaves.data(), valores.data(), 1);
    if (libpq().PQstatus(conn_) != CONNECTION_OK) {
        const bool sem_senha = conn_ && libpq().PQconnectionNeedsPassword(conn_) && senha.isEmpty();
        const std::string erro = uma_linha(conn_ ? libpq().PQerrorMessage(conn_) : "out of memory");
        libpq().PQfinish(conn_);
        conn_ = nullptr;
        throw FalhaBanco(FalhaBanco::Etapa::abertura,
                         texto_sem_conexao(conexao, QString::fromStdString(erro)).toStdString(),
                         sem_senha ? CODIGO_FALTA_SENHA : "");
    }
}

ConexaoPostgresql::~ConexaoPostgresql()
{
    libpq().PQfinish(conn_);
}

bool ConexaoPostgresql::viva() const
{
    return libpq().PQstatus(conn_) == CONNECTION_OK;
}

void ConexaoPostgresql::consultar(const char* sql, const QVariantList& parametros,
                                  const std::function<void(const LinhaBanco&)>& por_linha)
{
    const Parametros p(parametros);
    const QByteArray texto = parametros_numerados(sql);
    if (!libpq().PQsendQueryParams(conn_, texto.constData(), p.quantos(), p.tipos.data(), p.valores.data(),
                                   nullptr, nullptr, 0))
        throw falha_do_resultado(conn_, nullptr);
    // Rows are handed on as they arrive, so a long register is never held
    // whole by libpq.
    libpq().PQsetSingleRowMode(conn_);
    std::optional<FalhaBanco> falha;
    try {
        while (PGresult* bruto = libpq().PQgetResult(conn_)) {
            const Resultado r(bruto);
            const ExecStatusType estado = libpq().PQresultStatus(bruto);
            if (estado == PGRES_SINGLE_TUPLE) {
                if (!falha)
                    por_linha(LinhaServidor(bruto));
            } else if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK && !falha) {
                falha = falha_do_resultado(conn_, bruto);
            }
        }
    } catch (...) {
        esgotar(conn_);
        throw;
    }
    if (falha)
        throw *falha;
}

int ConexaoPostgresql::executar(const char* sql, const QVariantList& parametros)
{
    const Parametros p(parametros);
    const QByteArray texto = parametros_numerados(sql);
    const Resultado r(libpq().PQexecParams(conn_, texto.constData(), p.quantos(), p.tipos.data(),
                                           p.valores.data(), nullptr, nullptr, 0));
    const ExecStatusType estado = libpq().PQresultStatus(r.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)
        throw falha_do_resultado(conn_, r.get());
    return QByteArray(libpq().PQcmdTuples(r.get())).toInt();
}

void ConexaoPostgresql::executar_script(const char* sql)
{
    const Resultado r(libpq().PQexec(conn_, sql));
    const ExecStatusType estado = libpq().PQresultStatus(r.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)
        throw falha_do_resultado(conn_, r.get());
}

void ConexaoPostgresql::em_transacao(const std::function<void()>& mudanca)
{
    for (int tentativa = 1;; ++tentativa) {
        executar_script("BEGIN");
        try {
            mudanca();
            executar_script("COMMIT");
            return;
        } catch (...) {
            // The kept connection must leave the failed transaction; its own
            // outcome does not matter (a broken link ends it anyway).
            libpq().PQclear(libpq().PQexec(conn_, "ROLLBACK"));
            try {
                throw;
            } catch (const FalhaBanco& f) {
                if (tentativa < TENTATIVAS_TRANSACAO && repetivel(f.codigo()))
                    continue;
                throw;
            }
        }
    }
}

namespace {

// The server's schema as a chain of steps, counted in VERSAO_ESQUEMA, like
// the local file's (migracoes_banco.cpp): a change appends a step at the end
// and never edits one that has landed. A column the local file gains gets
// its step here too.
const char* const passos_servidor[] = {
    // 1: the tables as the first builds with a server made them.
    // Texts are compared byte by byte (COLLATE "C"): lower() then folds A to
    // Z only, as the local file's search does. Ids are given by the server
    // but may be set (a copied lab keeps its ids). The register's rules that
    // the local file keeps by its write lock, the server keeps by unique
    // indexes: one first issue per number (a blank number or a failed
    // emission is none), each revision of a first issue once.
    R"(
CREATE TABLE CLIENTE (
    id_cliente BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    des_cliente TEXT COLLATE "C",
    end_cliente TEXT COLLATE "C");
CREATE TABLE IDIOMA (idioma TEXT);
INSERT INTO IDIOMA (idioma) VALUES ('pt_BR');
CREATE TABLE CERTIFICADO (
    id_certificado BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    n_certificado TEXT COLLATE "C" NOT NULL,
    revisao INTEGER NOT NULL DEFAULT 0,
    revisao_de BIGINT REFERENCES CERTIFICADO (id_certificado) DEFERRABLE INITIALLY DEFERRED,
    data_emissao TEXT,
    data_calibracao TEXT,
    nome_cliente TEXT COLLATE "C",
    solicitante TEXT,
    tipo_inst_calibrado TEXT,
    fabricante TEXT,
    modelo TEXT,
    n_serie TEXT COLLATE "C",
    n_identificacao TEXT,
    n_serie_ger TEXT,
    caminho_pdf TEXT NOT NULL,
    sha256_pdf TEXT NOT NULL,
    caminho_qpcx TEXT,
    gravado_em TEXT NOT NULL,
    estado TEXT NOT NULL DEFAULT 'emitido' CHECK (estado IN ('em emissão', 'emitido', 'falhou')),
    emissor_maquina TEXT,
    emissor_processo BIGINT,
    emissor_inicio TEXT,
    reserva_ate TEXT,
    pdf_anterior TEXT,
    motivo_revisao TEXT,
    n_certificado_normalizado TEXT COLLATE "C" GENERATED ALWAYS AS (btrim(n_certificado)) STORED,
    caminho_dcc TEXT,
    sha256_dcc TEXT,
    n_certificado_prefixo TEXT COLLATE "C",
    n_certificado_ano TEXT COLLATE "C",
    n_certificado_digitos INTEGER,
    n_certificado_contador TEXT COLLATE "C",
    texto_procura TEXT COLLATE "C" GENERATED ALWAYS AS (lower(coalesce(n_certificado, '')) || chr(1)
        || lower(coalesce(nome_cliente, '')) || chr(1) || lower(coalesce(n_serie, ''))) STORED);
CREATE UNIQUE INDEX CERTIFICADO_primeira_emissao ON CERTIFICADO (n_certificado_normalizado)
    WHERE revisao_de IS NULL AND estado <> 'falhou' AND n_certificado_normalizado <> '';
CREATE UNIQUE INDEX CERTIFICADO_revisao ON CERTIFICADO (revisao_de, revisao)
    WHERE revisao_de IS NOT NULL AND estado <> 'falhou';
CREATE INDEX CERTIFICADO_n_certificado_normalizado ON CERTIFICADO (n_certificado_normalizado);
CREATE INDEX CERTIFICADO_em_emissao ON CERTIFICADO (id_certificado) WHERE estado = 'em emissão';
CREATE INDEX CERTIFICADO_estilo_do_numero ON CERTIFICADO (n_certificado_prefixo, n_certificado_ano,
    n_certificado_digitos, n_certificado_contador) WHERE estado <> 'falhou';
-- What the history's search looks in, as the local file keeps it.
CREATE INDEX CERTIFICADO_texto_procura ON CERTIFICADO (texto_procura);
-- The parts of the number that "+1" reads (proximo_numero.h), derived as the
-- local file's triggers derive them: trimmed of the blanks QChar::isSpace
-- knows, an optional "/AAAA" behind a digit, the last run of digits (the
-- counter without its leading zeros, and its length) and the prefix before
-- it; NULL parts for a number without a counter.
CREATE FUNCTION CERTIFICADO_partes_do_numero() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    t TEXT COLLATE "C";
    c TEXT COLLATE "C";
    a TEXT COLLATE "C" := '';
    d TEXT COLLATE "C";
    z TEXT COLLATE "C";
BEGIN
    t := btrim(NEW.n_certificado, chr(9) || chr(10) || chr(11) || chr(12) || chr(13) || chr(32) || chr(133)
        || chr(160) || chr(5760) || chr(8192) || chr(8193) || chr(8194) || chr(8195) || chr(8196)
        || chr(8197) || chr(8198) || chr(8199) || chr(8200) || chr(8201) || chr(8202) || chr(8232)
        || chr(8233) || chr(8239) || chr(8287) || chr(12288));
    IF t ~ '[0-9]/[0-9]{4}$' THEN
        a := right(t, 5);
        c := left(t, length(t) - 5);
    ELSE
        c := t;
    END IF;
    d := substring(c FROM '[0-9]*$');
    IF d = '' THEN
        NEW.n_certificado_prefixo := NULL;
        NEW.n_certificado_ano := NULL;
        NEW.n_certificado_digitos := NULL;
        NEW.n_certificado_contador := NULL;
    ELSE
        z := coalesce(nullif(ltrim(d, '0'), ''), '0');
        NEW.n_certificado_prefixo := left(c, length(c) - length(d));
        NEW.n_certificado_ano := a;
        NEW.n_certificado_digitos := length(z);
        NEW.n_certificado_contador := z;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER CERTIFICADO_partes_do_numero BEFORE INSERT OR UPDATE OF n_certificado ON CERTIFICADO
    FOR EACH ROW EXECUTE FUNCTION CERTIFICADO_partes_do_numero();
)",
};

constexpr int VERSAO_SERVIDOR = static_cast<int>(std::size(passos_servidor));

int versao_servidor(ConexaoSql& c, const char* sql)
{
    int versao = 0;
    c.consultar(sql, {}, [&](const LinhaBanco& l) { versao = l.coluna(0).toInt(); });
    return versao;
}

// Runs the steps after `versao`, inside the caller's transaction.
void rodar_passos(ConexaoPostgresql& c, int versao)
{
    for (int i = versao; i < VERSAO_SERVIDOR; ++i)
        c.executar_script(passos_servidor[i]);
    c.executar("UPDATE VERSAO_ESQUEMA SET versao = ?1", {VERSAO_SERVIDOR});
}

} // namespace

void criar_tabelas_servidor(ConexaoPostgresql& servidor)
{
    servidor.executar_script("CREATE TABLE VERSAO_ESQUEMA (versao INTEGER NOT NULL);"
                             "INSERT INTO VERSAO_ESQUEMA (versao) VALUES (0);");
    rodar_passos(servidor, 0);
}

bool ConexaoPostgresql::registro_legivel()
{
    preparar_registro();
    return true;
}

void ConexaoPostgresql::preparar_registro()
{
    if (esquema_conferido_)
        return;
    if (versao_servidor(*this, "SELECT versao FROM VERSAO_ESQUEMA") < VERSAO_SERVIDOR) {
        // One workstation runs the steps; another waits for its row lock and
        // then finds them done.
        executar_script("BEGIN");
        try {
            const int versao = versao_servidor(*this, "SELECT versao FROM VERSAO_ESQUEMA FOR UPDATE");
            if (versao < VERSAO_SERVIDOR)
                rodar_passos(*this, versao);
            executar_script("COMMIT");
        } catch (...) {
            libpq().PQclear(libpq().PQexec(conn_, "ROLLBACK"));
            throw;
        }
    }
    esquema_conferido_ = true;
}

} // namespace qpc
