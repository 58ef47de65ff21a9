#include "registry/migracoes_banco.h"

#include "registry/comando_banco.h"
#include "registry/falha_banco.h"

#include <sqlite3.h>

#include <string>

namespace qpc {

namespace {

// Step 6's derivation of a number's parts, as proximo_numero.h defines them:
// trimmed of the blanks QChar::isSpace knows, an optional "/AAAA" behind a
// digit, the last run of digits (the counter, kept without its leading zeros
// and with its length, which orders it first) and the prefix before it. NULL parts for a number
// without a counter. Written out once for the update of the rows already
// there and for the triggers; never change it (databases in use ran it).
#define PARTES_DO_NUMERO(numero)                                                                             \
    "(SELECT CASE WHEN d = '' THEN NULL ELSE p END, CASE WHEN d = '' THEN NULL ELSE a END, "                 \
    "CASE WHEN d = '' THEN NULL ELSE length(z) END, CASE WHEN d = '' THEN NULL ELSE z END FROM ("            \
    "SELECT p, d, a, coalesce(nullif(ltrim(d, '0'), ''), '0') AS z FROM ("                                   \
    "SELECT rtrim(c, '0123456789') AS p, substr(c, length(rtrim(c, '0123456789')) + 1) AS d, a FROM ("       \
    "SELECT CASE WHEN y THEN substr(t, 1, length(t) - 5) ELSE t END AS c, "                                  \
    "CASE WHEN y THEN substr(t, -5) ELSE '' END AS a FROM ("                                                 \
    "SELECT t, length(t) >= 6 AND substr(t, -5, 1) = '/' AND substr(t, -6, 1) GLOB '[0-9]' "                 \
    "AND substr(t, -4) GLOB '[0-9][0-9][0-9][0-9]' AS y FROM ("                                              \
    "SELECT trim(" numero ", char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196, "     \
    "8197, 8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288)) AS t))))))"

// Sets the parts of the rows `onde` chooses from their `numero`.
#define ATUALIZAR_PARTES(numero, onde)                                                                       \
    "UPDATE CERTIFICADO SET (n_certificado_prefixo, n_certificado_ano, n_certificado_digitos, "              \
    "n_certificado_contador) = " PARTES_DO_NUMERO(numero) onde ";"

// clang-format off
const char* const PASSO_PARTES_DO_NUMERO =
    "ALTER TABLE CERTIFICADO ADD COLUMN n_certificado_prefixo TEXT;"
    "ALTER TABLE CERTIFICADO ADD COLUMN n_certificado_ano TEXT;"
    "ALTER TABLE CERTIFICADO ADD COLUMN n_certificado_digitos INTEGER;"
    "ALTER TABLE CERTIFICADO ADD COLUMN n_certificado_contador TEXT;"
    ATUALIZAR_PARTES("CERTIFICADO.n_certificado", "")
    // A failed emission issued nothing: "+1" never looks at it.
    "CREATE INDEX CERTIFICADO_estilo_do_numero ON CERTIFICADO (n_certificado_prefixo, n_certificado_ano, "
    "n_certificado_digitos, n_certificado_contador) WHERE estado <> 'falhou';"
    "CREATE INDEX CERTIFICADO_em_emissao ON CERTIFICADO (id_certificado) WHERE estado = 'em emissão';"
    "CREATE TRIGGER CERTIFICADO_partes_ao_inserir AFTER INSERT ON CERTIFICADO BEGIN "
    ATUALIZAR_PARTES("NEW.n_certificado", " WHERE id_certificado = NEW.id_certificado")
    "END;"
    "CREATE TRIGGER CERTIFICADO_partes_ao_mudar AFTER UPDATE OF n_certificado ON CERTIFICADO BEGIN "
    ATUALIZAR_PARTES("NEW.n_certificado", " WHERE id_certificado = NEW.id_certificado")
    "END;";
// clang-format on

// To change the schema, append a step at the end of this list; nothing else
// changes. Its SQL (several statements are allowed) runs once on every
// database below its version. A step that has landed is never edited or
// reordered: databases in use have already run it. Columns are added with a
// default that means "as before", so rows of earlier builds stay valid.
const char* const passos[] = {
    // 1: the certificate register as the first builds made it on their first
    // write (IF NOT EXISTS: those databases already have it).
    R"(CREATE TABLE IF NOT EXISTS CERTIFICADO (
        id_certificado INTEGER PRIMARY KEY,
        n_certificado TEXT NOT NULL,
        revisao INTEGER NOT NULL DEFAULT 0,
        revisao_de INTEGER REFERENCES CERTIFICADO (id_certificado),
        data_emissao TEXT,
        data_calibracao TEXT,
        nome_cliente TEXT,
        solicitante TEXT,
        tipo_inst_calibrado TEXT,
        fabricante TEXT,
        modelo TEXT,
        n_serie TEXT,
        n_identificacao TEXT,
        n_serie_ger TEXT,
        caminho_pdf TEXT NOT NULL,
        sha256_pdf TEXT NOT NULL,
        caminho_qpcx TEXT,
        gravado_em TEXT NOT NULL))",
    // 2: a number is reserved before its PDF is written ("em emissão"), by an
    // owner (machine, process, start) that renews a lease while it writes;
    // `pdf_anterior` marks a file that was already at the target then.
    R"(ALTER TABLE CERTIFICADO ADD COLUMN estado TEXT NOT NULL DEFAULT 'emitido';
       ALTER TABLE CERTIFICADO ADD COLUMN emissor_maquina TEXT;
       ALTER TABLE CERTIFICADO ADD COLUMN emissor_processo INTEGER;
       ALTER TABLE CERTIFICADO ADD COLUMN emissor_inicio TEXT;
       ALTER TABLE CERTIFICADO ADD COLUMN reserva_ate TEXT;
       ALTER TABLE CERTIFICADO ADD COLUMN pdf_anterior TEXT;)",
    // 3: a revision keeps the reason it was issued for.
    R"(ALTER TABLE CERTIFICADO ADD COLUMN motivo_revisao TEXT;)",
    // 4: the number as the repeated-number look-up compares it (blanks
    // around it trimmed), indexed, so an emission does not scan the whole
    // register. The number as typed stays in n_certificado. Triggers keep it
    // filled, also for rows written by a build that does not know it.
    R"(ALTER TABLE CERTIFICADO ADD COLUMN n_certificado_normalizado TEXT;
       UPDATE CERTIFICADO SET n_certificado_normalizado = trim(n_certificado);
       CREATE INDEX CERTIFICADO_n_certificado_normalizado
           ON CERTIFICADO (n_certificado_normalizado);
       CREATE TRIGGER CERTIFICADO_normalizar_ao_inserir AFTER INSERT ON CERTIFICADO
       BEGIN
           UPDATE CERTIFICADO SET n_certificado_normalizado = trim(NEW.n_certificado)
           WHERE id_certificado = NEW.id_certificado;
       END;
       CREATE TRIGGER CERTIFICADO_normalizar_ao_mudar AFTER UPDATE OF n_certificado ON CERTIFICADO
       BEGIN
           UPDATE CERTIFICADO SET n_certificado_normalizado = trim(NEW.n_certificado)
           WHERE id_certificado = NEW.id_certificado;
       END;)",
    // 5: the digital certificate (DCC XML) written beside the PDF, when one
    // was; empty in rows without it.
    R"(ALTER TABLE CERTIFICADO ADD COLUMN caminho_dcc TEXT;
       ALTER TABLE CERTIFICADO ADD COLUMN sha256_dcc TEXT;)",
    // 6: the parts of the number "+1" compares, so it asks for the latest
    // number of a style through an index instead of reading every row; and
    // the rows still "em emissão", so settling them does not scan the
    // register. Kept by triggers like the normalised number.
    PASSO_PARTES_DO_NUMERO,
    // 7: what the history's search looks in (number, client, serial
    // number), lower-cased as the search compares it, in one indexed text,
    // so a search reads the index instead of every row. A field ends at
    // char(1), which no search for a text without it can cross.
    R"(ALTER TABLE CERTIFICADO ADD COLUMN texto_procura TEXT;
       UPDATE CERTIFICADO SET texto_procura = lower(coalesce(n_certificado, '')) || char(1)
           || lower(coalesce(nome_cliente, '')) || char(1) || lower(coalesce(n_serie, ''));
       CREATE INDEX CERTIFICADO_texto_procura ON CERTIFICADO (texto_procura);
       CREATE TRIGGER CERTIFICADO_procura_ao_inserir AFTER INSERT ON CERTIFICADO
       BEGIN
           UPDATE CERTIFICADO SET texto_procura = lower(coalesce(NEW.n_certificado, '')) || char(1)
               || lower(coalesce(NEW.nome_cliente, '')) || char(1) || lower(coalesce(NEW.n_serie, ''))
           WHERE id_certificado = NEW.id_certificado;
       END;
       CREATE TRIGGER CERTIFICADO_procura_ao_mudar
           AFTER UPDATE OF n_certificado, nome_cliente, n_serie ON CERTIFICADO
       BEGIN
           UPDATE CERTIFICADO SET texto_procura = lower(coalesce(NEW.n_certificado, '')) || char(1)
               || lower(coalesce(NEW.nome_cliente, '')) || char(1) || lower(coalesce(NEW.n_serie, ''))
           WHERE id_certificado = NEW.id_certificado;
       END;)",
};

void executar_passo(sqlite3* db, const char* sql)
{
    char* erro = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
        const std::string texto = erro ? erro : sqlite3_errmsg(db);
        sqlite3_free(erro);
        throw FalhaBanco(FalhaBanco::Etapa::comando, texto);
    }
}

} // namespace

int versao_esquema()
{
    return static_cast<int>(std::size(passos));
}

int versao_banco(sqlite3* db)
{
    ComandoBanco c(db, "PRAGMA user_version", QVariantList());
    c.passo();
    return c.coluna(0).toInt();
}

void migrar_banco(sqlite3* db)
{
    // Read first without a write lock: the common case is an up-to-date file.
    while (versao_banco(db) < versao_esquema()) {
        em_transacao(db, [db] {
            const int versao = versao_banco(db);
            if (versao >= versao_esquema())
                return;
            executar_passo(db, passos[versao]);
            // PRAGMA takes no bound parameters; the number is ours.
            executar(db, ("PRAGMA user_version = " + std::to_string(versao + 1)).c_str());
        });
    }
}

} // namespace qpc
