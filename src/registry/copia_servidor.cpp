/*
 * Fills a PostgreSQL database from a local SQLite file, or only makes its tables. The copy runs in
 * two halves: the file's rows are first read whole into memory through one connection, then
 * written through another inside a single transaction, so an unreadable file fails before the
 * server is contacted. Both entry points share the same checks (are there tables, is the encoding
 * UTF-8) and the same guard object, which rolls back on an early return or an exception. Rows
 * travel as lists of values whose order is fixed by one column list used in both the SELECT and
 * the INSERT.
 */
#include "registry/copia_servidor.h"

#include "registry/conexao_postgresql.h"
#include "registry/conexao_sqlite.h"
#include "registry/falha_banco.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

namespace qpc {

namespace {

// Every column of CERTIFICADO that the program writes, in one order for the
// read from the file and the write to the server (the normalised number is
// the server's own).
#define COLUNAS_COPIADAS                                                                                     \
    "id_certificado, n_certificado, revisao, revisao_de, data_emissao, data_calibracao, nome_cliente, "      \
    "solicitante, tipo_inst_calibrado, fabricante, modelo, n_serie, n_identificacao, n_serie_ger, "          \
    "caminho_pdf, sha256_pdf, caminho_qpcx, gravado_em, estado, emissor_maquina, emissor_processo, "         \
    "emissor_inicio, reserva_ate, pdf_anterior, motivo_revisao, caminho_dcc, sha256_dcc"
// Must equal the number of names in COLUNAS_COPIADAS and of the placeholders in the certificate
// INSERT; a new column changes all three, and coluna_inteira() too if it holds a number or shifts
// the positions.
constexpr int N_COLUNAS = 27;
// The whole-number columns among them (by position), bound as numbers.
bool coluna_inteira(int i)
{
    // Positions count from 0, so 20 is emissor_processo, which the INSERT binds as ?21; 0, 2 and 3
    // are id_certificado, revisao and revisao_de.
    return i == 0 || i == 2 || i == 3 || i == 20;
}

// One of the three tables is enough for true. to_regclass gives NULL for a missing name instead of
// an error, which would abort the open transaction.
bool tem_tabelas(ConexaoSql& servidor)
{
    bool tem = false;
    servidor.consultar("SELECT to_regclass('certificado') IS NOT NULL OR to_regclass('cliente') IS NOT NULL "
                       "OR to_regclass('versao_esquema') IS NOT NULL",
                       {}, [&](const LinhaBanco& l) { tem = l.coluna(0) == QLatin1String("t"); });
    return tem;
}

// The search and the texts need the server to keep them as UTF-8.
void exigir_utf8(ConexaoSql& servidor)
{
    QString codificacao;
    servidor.consultar(
        "SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = current_database()", {},
        [&](const LinhaBanco& l) { codificacao = l.coluna(0); });
    if (codificacao != QLatin1String("UTF8"))
        throw FalhaBanco(FalhaBanco::Etapa::comando,
                         QStringLiteral("O banco do servidor usa a codificação %1; o programa precisa de um "
                                        "banco UTF8 (CREATE DATABASE ... ENCODING 'UTF8').")
                             .arg(codificacao)
                             .toStdString());
}

// A transaction that ends in a rollback unless committed.
class Transacao {
public:
    explicit Transacao(ConexaoPostgresql& c) : c_(c) { c_.executar_script("BEGIN"); }
    // Runs on every way out of the scope. A failing ROLLBACK is swallowed because a destructor may
    // run while another exception is already on its way to the caller.
    ~Transacao()
    {
        if (!feita_) {
            try {
                c_.executar_script("ROLLBACK");
            } catch (const FalhaBanco&) {
            }
        }
    }
    void confirmar()
    {
        c_.executar_script("COMMIT");
        // Set only after COMMIT returned: if it throws, the destructor still sends ROLLBACK.
        feita_ = true;
    }

private:
    // Only a reference, so the connection must be declared before the guard and thus outlive it.
    ConexaoPostgresql& c_;
    bool feita_ = false;
};

// Keeps NULL apart from 0: a null text gives an empty QVariant, bound as NULL, while "17" gives
// the number 17.
QVariant inteiro_ou_nulo(const QString& texto)
{
    return texto.isNull() ? QVariant() : QVariant(texto.toLongLong());
}

} // namespace

bool criar_esquema_servidor(const QString& conexao)
{
    ConexaoPostgresql servidor(conexao);
    Transacao t(servidor);
    // Leaving here without confirmar() lets the guard end the transaction with nothing changed.
    if (tem_tabelas(servidor))
        return false;
    exigir_utf8(servidor);
    criar_tabelas_servidor(servidor);
    t.confirmar();
    return true;
}

ContagemCopia copiar_para_servidor(const QString& arquivo, const QString& conexao)
{
    // Read from a copy: bringing an older register up to date writes, and
    // the lab's own file stays as it was.
    if (!QFileInfo(arquivo).isFile())
        throw FalhaBanco(FalhaBanco::Etapa::abertura,
                         QStringLiteral("%1: arquivo não encontrado").arg(arquivo).toStdString());
    const QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("QPC80.db"));
    if (!pasta.isValid() || !QFile::copy(arquivo, copia))
        throw FalhaBanco(FalhaBanco::Etapa::abertura,
                         QStringLiteral("%1: não foi possível ler o arquivo").arg(arquivo).toStdString());
    // QFile::copy carries the permissions over, so the copy of a read-only file could not be
    // written by the migration.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);

    QStringList idiomas;
    std::vector<QVariantList> clientes, certificados;
    {
        ConexaoSqlite local(copia);
        local.consultar("SELECT * FROM IDIOMA", {}, [&](const LinhaBanco& l) { idiomas << l.coluna(0); });
        local.consultar("SELECT id_cliente, des_cliente, end_cliente FROM CLIENTE ORDER BY id_cliente", {},
                        [&](const LinhaBanco& l) {
                            clientes.push_back({inteiro_ou_nulo(l.coluna(0)), l.coluna(1), l.coluna(2)});
                        });
        // False when the file has no CERTIFICADO table; the list then stays empty and only clients
        // and languages are copied.
        if (local.registro_legivel())
            local.consultar("SELECT " COLUNAS_COPIADAS " FROM CERTIFICADO ORDER BY id_certificado", {},
                            [&](const LinhaBanco& l) {
                                QVariantList linha;
                                for (int i = 0; i < N_COLUNAS; ++i) {
                                    const QString v = l.coluna(i);
                                    linha << (coluna_inteira(i) ? inteiro_ou_nulo(v)
                                              : v.isNull()      ? QVariant()
                                                                : QVariant(v));
                                }
                                certificados.push_back(std::move(linha));
                            });
    }

    ConexaoPostgresql servidor(conexao);
    Transacao t(servidor);
    exigir_utf8(servidor);
    if (!tem_tabelas(servidor)) {
        criar_tabelas_servidor(servidor);
    } else {
        // IDIOMA is left out of the sum because a freshly made schema already holds a row there; 3
        // clients and 0 certificates give 3 and are refused.
        int linhas = 0;
        servidor.consultar("SELECT (SELECT count(*) FROM CLIENTE) + (SELECT count(*) FROM CERTIFICADO)", {},
                           [&](const LinhaBanco& l) { linhas = l.coluna(0).toInt(); });
        if (linhas > 0)
            throw FalhaBanco(FalhaBanco::Etapa::comando,
                             "O banco do servidor já tem clientes ou certificados: a cópia só entra num "
                             "banco vazio.");
    }
    // Clears the "pt_BR" row that criar_tabelas_servidor() puts in, so the table ends up with just
    // the file's rows.
    servidor.executar("DELETE FROM IDIOMA", {});
    for (const QString& idioma : idiomas)
        servidor.executar("INSERT INTO IDIOMA (idioma) VALUES (?1)", {idioma});
    // The ids are written explicitly, which does not advance the server's sequences; hence the
    // setval calls further down. With a highest id of 41 the next new row gets 42, and with an
    // empty table 1.
    for (const QVariantList& c : clientes)
        servidor.executar("INSERT INTO CLIENTE (id_cliente, des_cliente, end_cliente) VALUES (?1, ?2, ?3)",
                          c);
    for (const QVariantList& c : certificados)
        servidor.executar(
            "INSERT INTO CERTIFICADO (" COLUNAS_COPIADAS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
            "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, "
            "?25, ?26, ?27)",
            c);
    // New rows get ids past the copied ones.
    servidor.executar_script(
        "SELECT setval(pg_get_serial_sequence('cliente', 'id_cliente'), coalesce(max(id_cliente), 0) + 1, "
        "false) FROM CLIENTE;"
        "SELECT setval(pg_get_serial_sequence('certificado', 'id_certificado'), "
        "coalesce(max(id_certificado), 0) + 1, false) FROM CERTIFICADO;");
    t.confirmar();
    return {static_cast<int>(clientes.size()), static_cast<int>(idiomas.size()),
            static_cast<int>(certificados.size())};
}

} // namespace qpc
