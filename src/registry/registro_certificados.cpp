/*
 * Keeps the register of issued certificates in the CERTIFICADO table and checks the issued files
 * against their recorded hashes. An emission goes through `reservar`, which inserts a row in the
 * state 'em emissão' with an owner and a deadline, then `completar` or `marcar_falhou`;
 * `registrar` enters a finished certificate in one step. Reservations whose emitter is gone are
 * settled by `acertar_pendentes`, from the file found at the target. Look-ups skip failed rows
 * where a number must count as issued, so a failed number can be used again. Choosing a revision
 * and inserting its row share one write transaction, which keeps two emitters from taking the same
 * place.
 */
#include "registry/registro_certificados.h"

#include "registry/falha_banco.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace qpc {

namespace {

// `ler_linha` reads these columns by position, so a change in their order or number must be made
// there too.
#define COLUNAS                                                                                              \
    "id_certificado, n_certificado, revisao, revisao_de, data_emissao, data_calibracao, nome_cliente, "      \
    "solicitante, tipo_inst_calibrado, fabricante, modelo, n_serie, n_identificacao, n_serie_ger, "          \
    "caminho_pdf, sha256_pdf, caminho_qpcx, gravado_em, estado, emissor_maquina, emissor_processo, "         \
    "emissor_inicio, reserva_ate, motivo_revisao, caminho_dcc, sha256_dcc"

CertificadoEmitido ler_linha(const LinhaBanco& c)
{
    CertificadoEmitido e;
    e.id_certificado = c.coluna(0).toLongLong();
    e.n_certificado = c.coluna(1);
    e.revisao = c.coluna(2).toInt();
    // A null column marks a first issue; converting it directly would give 0, which would look
    // like a revision of row 0.
    if (const QString de = c.coluna(3); !de.isNull())
        e.revisao_de = de.toLongLong();
    // These sixteen texts are columns 4 to 19, in the order of COLUNAS. The counter `i` then goes
    // on at 20 with the process id, which is a number and so is left out of the array.
    QString* textos[] = {&e.data_emissao,        &e.data_calibracao, &e.nome_cliente, &e.solicitante,
                         &e.tipo_inst_calibrado, &e.fabricante,      &e.modelo,       &e.n_serie,
                         &e.n_identificacao,     &e.n_serie_ger,     &e.caminho_pdf,  &e.sha256_pdf,
                         &e.caminho_qpcx,        &e.gravado_em,      &e.estado,       &e.emissor_maquina};
    int i = 4;
    for (QString* t : textos)
        *t = c.coluna(i++);
    e.emissor_processo = c.coluna(i++).toLongLong();
    e.emissor_inicio = c.coluna(i++);
    e.reserva_ate = c.coluna(i++);
    e.motivo_revisao = c.coluna(i++);
    e.caminho_dcc = c.coluna(i++);
    e.sha256_dcc = c.coluna(i++);
    return e;
}

// Holds the whole result in memory; the statement must select exactly COLUNAS.
std::vector<CertificadoEmitido> consultar(ConexaoSql& db, const char* texto, const QVariantList& parametros)
{
    std::vector<CertificadoEmitido> linhas;
    db.consultar(texto, parametros, [&](const LinhaBanco& l) { linhas.push_back(ler_linha(l)); });
    return linhas;
}

// A failed emission issued nothing: its number is free again. The
// normalised number is the trimmed one, kept by the schema and indexed.
const char* const PRIMEIRA_EMISSAO =
    "SELECT " COLUNAS " FROM CERTIFICADO WHERE n_certificado_normalizado = trim(?1) "
    "AND revisao_de IS NULL AND estado <> 'falhou' ORDER BY id_certificado LIMIT 1";

// Revisions are excluded by the statement, so the row found is the one that later revisions point
// to. A row still in emission counts as well, which is how a reserved number is seen as taken.
std::optional<CertificadoEmitido> primeira_de(ConexaoSql& db, const QString& n_certificado)
{
    std::vector<CertificadoEmitido> achados = consultar(db, PRIMEIRA_EMISSAO, {n_certificado});
    if (achados.empty())
        return std::nullopt;
    return std::move(achados.front());
}

// Another row that counts as issued where the failed row `falhou` would
// stand: the same number's first issue, or for a revision the same revision
// of the same first issue. A blank number is never repeated.
std::optional<CertificadoEmitido> emitida_no_lugar(ConexaoSql& db, const CertificadoEmitido& falhou)
{
    std::vector<CertificadoEmitido> achadas;
    // A failed revision competes for its place under the same first issue, a failed first issue
    // for its number. The row's own id is excluded, and a blank number runs no query and so finds
    // no rival.
    if (falhou.revisao_de)
        achadas = consultar(db,
                            "SELECT " COLUNAS " FROM CERTIFICADO WHERE revisao_de = ?1 AND revisao = ?2 "
                            "AND estado <> 'falhou' AND id_certificado <> ?3 ORDER BY id_certificado LIMIT 1",
                            {*falhou.revisao_de, falhou.revisao, falhou.id_certificado});
    else if (!falhou.n_certificado.trimmed().isEmpty())
        achadas = consultar(db,
                            "SELECT " COLUNAS " FROM CERTIFICADO WHERE n_certificado_normalizado = trim(?1) "
                            "AND revisao_de IS NULL AND estado <> 'falhou' AND id_certificado <> ?2 "
                            "ORDER BY id_certificado LIMIT 1",
                            {falhou.n_certificado, falhou.id_certificado});
    if (achadas.empty())
        return std::nullopt;
    return std::move(achadas.front());
}

// Optional columns store NULL rather than an empty text.
QVariant ou_nulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// The revision a new row of the first issue `primeira` gets, and the row it
// replaces (the latest of the number that was not a failure).
std::pair<int, CertificadoEmitido> proxima_revisao(ConexaoSql& db, qint64 primeira)
{
    // With revisions 1 and 2 issued and 3 failed, max gives 2 and the new row is revision 3 again.
    // With none issued, coalesce gives 0 and the result is 1. Call it inside the transaction that
    // inserts the row, or two emitters can get the same revision.
    int revisao = 1;
    db.consultar("SELECT coalesce(max(revisao), 0) FROM CERTIFICADO "
                 "WHERE revisao_de = ?1 AND estado <> 'falhou'",
                 {primeira}, [&](const LinhaBanco& l) { revisao = l.coluna(0).toInt() + 1; });
    // The first issue itself is among the candidates, so for revision 1 it is the row replaced.
    std::vector<CertificadoEmitido> ultima =
        consultar(db,
                  "SELECT " COLUNAS " FROM CERTIFICADO WHERE (id_certificado = ?1 OR revisao_de = ?1) "
                  "AND estado <> 'falhou' ORDER BY id_certificado DESC LIMIT 1",
                  {primeira});
    return {revisao, ultima.empty() ? CertificadoEmitido() : std::move(ultima.front())};
}

// Inserts the row and returns the id the database gave it. The values are bound by position to ?1
// to ?24, so the column list and the parameter list must change together. The DCC columns are not
// written here but by `completar`.
qint64 inserir(ConexaoSql& db, const CertificadoEmitido& c, const QVariant& pdf_anterior)
{
    qint64 id = 0;
    db.consultar(
        "INSERT INTO CERTIFICADO (n_certificado, revisao, revisao_de, data_emissao, data_calibracao, "
        "nome_cliente, solicitante, tipo_inst_calibrado, fabricante, modelo, n_serie, n_identificacao, "
        "n_serie_ger, caminho_pdf, sha256_pdf, caminho_qpcx, gravado_em, estado, emissor_maquina, "
        "emissor_processo, emissor_inicio, reserva_ate, pdf_anterior, motivo_revisao) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
        "?21, ?22, ?23, ?24) RETURNING id_certificado",
        {c.n_certificado, c.revisao, c.revisao_de ? QVariant(*c.revisao_de) : QVariant(), c.data_emissao,
         c.data_calibracao, c.nome_cliente, c.solicitante, c.tipo_inst_calibrado, c.fabricante, c.modelo,
         c.n_serie, c.n_identificacao, c.n_serie_ger, c.caminho_pdf, c.sha256_pdf, ou_nulo(c.caminho_qpcx),
         c.gravado_em, c.estado, ou_nulo(c.emissor_maquina),
         c.emissor_processo > 0 ? QVariant(c.emissor_processo) : QVariant(), ou_nulo(c.emissor_inicio),
         ou_nulo(c.reserva_ate), pdf_anterior,
         // Only a revision has one.
         c.revisao > 0 ? ou_nulo(c.motivo_revisao) : QVariant()},
        [&](const LinhaBanco& l) { id = l.coluna(0).toLongLong(); });
    return id;
}

// Which file sits at `caminho` (size and modification time), so a later look
// tells a new one from it; NULL when there is none.
QVariant marca_arquivo(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || !info.isFile())
        return QVariant();
    // A file of 2048 bytes changed one second after the epoch gives "2048:1000". The content is
    // not read, so a replacement with the same size and time goes unnoticed.
    return QString("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Reservation and renewal both take their deadline from here, so a renewal counts the full period
// again from the moment it is made.
QString prazo_a_partir_de(const QDateTime& agora)
{
    return texto_instante(agora.addSecs(PRAZO_RESERVA_S));
}

// Runs one statement in its own write transaction and returns how many rows it changed; 0 means
// that its WHERE clause no longer matched.
int mudar(ConexaoSql& db, const char* sql, const QVariantList& parametros)
{
    int linhas = 0;
    db.em_transacao([&] { linhas = db.executar(sql, parametros); });
    return linhas;
}

// The PDF an emission that is gone left at its target: complete (the file is
// renamed into place only when whole, but another program may have put
// something there) and not the file that was there before the reservation.
std::optional<std::pair<QString, QString>> pdf_deixado(const QString& caminho, const QString& anterior)
{
    // An emission that stopped before the rename left nothing at the target.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        return std::nullopt;
    const QVariant marca = marca_arquivo(caminho);
    // The same size and time as at the reservation mean that the old file is still there and the
    // emission wrote nothing. An empty `anterior` means that no file was there, so whatever is
    // found now is new.
    if (!anterior.isEmpty() && marca.toString() == anterior)
        return std::nullopt;
    QByteArray bytes;
    try {
        bytes = ler_arquivo(caminho);
    } catch (const std::runtime_error&) {
        // A file that cannot be read is treated like an absent one, so the caller settles the row
        // as failed instead of stopping at it.
        return std::nullopt;
    }
    // The end marker is looked for in the last 1024 bytes, since a PDF may have a few bytes after
    // it. A file cut short has the header but lacks the marker.
    if (!bytes.startsWith("%PDF-") || !bytes.right(1024).contains("%%EOF"))
        return std::nullopt;
    // Nobody recorded when the emission ended, so the file's modification time is used.
    const QString gravado_em =
        QFileInfo(caminho).lastModified().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return std::make_pair(sha256_dados(bytes), gravado_em);
}

} // namespace

// The base class is initialised before the member, so the message reads the id before `outra` is
// moved.
NumeroEmitidoPorOutra::NumeroEmitidoPorOutra(CertificadoEmitido outra)
    : std::runtime_error("number issued meanwhile by another emission (row " +
                         std::to_string(outra.id_certificado) + ")"),
      outra_(std::move(outra))
{
}

RegistroCertificados::RegistroCertificados(const QString& pasta) : banco_(banco_escolhido(pasta)) {}

RegistroCertificados::RegistroCertificados(std::shared_ptr<const BancoDados> banco) : banco_(std::move(banco))
{
}

// Collects what `percorrer` delivers; use that one directly when the rows need not be in memory
// together.
std::vector<CertificadoEmitido> RegistroCertificados::listar(const Filtro& filtro) const
{
    std::vector<CertificadoEmitido> linhas;
    percorrer(filtro, [&](const CertificadoEmitido& c) { linhas.push_back(c); });
    return linhas;
}

// The rows a Filtro lets through, its parameters ?1 to ?3. A parameter that
// may be NULL has its type said, which the server cannot tell from "IS NULL".
#define FILTRO                                                                                               \
    " WHERE (CAST(?1 AS TEXT) IS NULL OR lower(n_certificado) LIKE ?1 ESCAPE '\\' "                          \
    "OR lower(nome_cliente) LIKE ?1 ESCAPE '\\' OR lower(n_serie) LIKE ?1 ESCAPE '\\') "                     \
    "AND (CAST(?2 AS TEXT) IS NULL OR lower(nome_cliente) LIKE ?2 ESCAPE '\\') "                             \
    "AND (CAST(?3 AS TEXT) IS NULL OR substr(gravado_em, 1, 10) >= ?3) ORDER BY id_certificado"

namespace {

// The order must match ?1 to ?3 in FILTRO, and a NULL switches its condition off. The date is
// bound as "2025-03-01" and compared with the first ten characters of `gravado_em`, where text
// order is date order.
QVariantList parametros_filtro(const RegistroCertificados::Filtro& filtro)
{
    return {filtro.texto.isEmpty() ? QVariant() : QVariant(padrao_contido(filtro.texto)),
            filtro.cliente.isEmpty() ? QVariant() : QVariant(padrao_contido(filtro.cliente)),
            filtro.desde ? QVariant(filtro.desde->toString(Qt::ISODate)) : QVariant()};
}

// How many ids one look-up by id binds; fewer are padded with NULL, which
// matches no row.
constexpr int IDS_POR_CONSULTA = 64;

// The text, with ?1 to ?64, is built on first use and then stays the same, so every call must bind
// exactly IDS_POR_CONSULTA values.
const std::string& consulta_por_ids()
{
    static const std::string sql = [] {
        std::string s = "SELECT " COLUNAS " FROM CERTIFICADO WHERE id_certificado IN (";
        for (int i = 1; i <= IDS_POR_CONSULTA; ++i)
            s += (i > 1 ? ", ?" : "?") + std::to_string(i);
        return s + ")";
    }();
    return sql;
}

} // namespace

void RegistroCertificados::percorrer(const Filtro& filtro,
                                     const std::function<void(const CertificadoEmitido&)>& cada) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    // Without a readable register there are no rows: `cada` is not called and nothing is created.
    // The other reading methods answer with an empty result in the same way.
    if (!db->registro_legivel())
        return;
    // `cada` runs while the query is still open, one row at a time.
    db->consultar("SELECT " COLUNAS " FROM CERTIFICADO" FILTRO, parametros_filtro(filtro),
                  [&](const LinhaBanco& l) { cada(ler_linha(l)); });
}

std::vector<qint64> RegistroCertificados::ids(const Filtro& filtro) const
{
    std::vector<qint64> lista;
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    if (!db->registro_legivel())
        return lista;
    const auto ler = [&](const LinhaBanco& l) { lista.push_back(l.coluna(0).toLongLong()); };
    // A text without wildcards (nor the fields' end) is contained in one of
    // the three fields exactly when it is in the text the schema keeps of
    // them, lower-cased, read from its index alone; without an order asked
    // for, so the engine has no reason to read the table.
    // Every row: the ids alone, from the smallest index that has them.
    const QString& t = filtro.texto;
    if (filtro.cliente.isEmpty() && !filtro.desde && !t.contains(QLatin1Char('%')) &&
        !t.contains(QLatin1Char('_')) && !t.contains(QChar(1))) {
        if (t.isEmpty())
            db->consultar("SELECT id_certificado FROM CERTIFICADO", {}, ler);
        else
            db->consultar("SELECT id_certificado FROM CERTIFICADO WHERE texto_procura LIKE ?1 ESCAPE '\\'",
                          {padrao_contido(t)}, ler);
        // Neither statement above asks for an order, so the ids are sorted here to match the ORDER
        // BY of the general query below.
        std::sort(lista.begin(), lista.end());
        return lista;
    }
    db->consultar("SELECT id_certificado FROM CERTIFICADO" FILTRO, parametros_filtro(filtro), ler);
    return lista;
}

// Returns the rows in the order of `ids`, not of the table. An id without a row is left out, so
// the result can be shorter than the request.
std::vector<CertificadoEmitido> RegistroCertificados::linhas_com_ids(const std::vector<qint64>& ids) const
{
    std::vector<CertificadoEmitido> linhas;
    if (ids.empty())
        return linhas;
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    if (!db->registro_legivel())
        return linhas;
    std::unordered_map<qint64, CertificadoEmitido> lidas;
    // 150 ids take three queries: two full ones of 64, and one with the last 22 ids and 42 NULLs.
    for (size_t inicio = 0; inicio < ids.size(); inicio += IDS_POR_CONSULTA) {
        QVariantList parametros;
        for (size_t i = inicio; i < inicio + IDS_POR_CONSULTA; ++i)
            parametros << (i < ids.size() ? QVariant(ids[i]) : QVariant());
        db->consultar(consulta_por_ids().c_str(), parametros, [&](const LinhaBanco& l) {
            CertificadoEmitido c = ler_linha(l);
            // Taken before the move, because the order in which `emplace` arguments are evaluated
            // is not fixed.
            const qint64 id = c.id_certificado;
            lidas.emplace(id, std::move(c));
        });
    }
    linhas.reserve(ids.size());
    for (const qint64 id : ids)
        if (const auto achada = lidas.find(id); achada != lidas.end())
            linhas.push_back(achada->second);
    return linhas;
}

// The answer can be out of date as soon as it is returned; `reservar` looks again inside its own
// transaction and does not depend on it.
std::optional<CertificadoEmitido> RegistroCertificados::primeira_emissao(const QString& n_certificado) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    if (!db->registro_legivel())
        return std::nullopt;
    return primeira_de(*db, n_certificado);
}

// The order by id is the order of registration, which the search for the next number relies on to
// find the latest style.
QStringList RegistroCertificados::numeros() const
{
    QStringList lista;
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    if (!db->registro_legivel())
        return lista;
    // A failed emission issued nothing: its number does not count.
    db->consultar("SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' ORDER BY id_certificado",
                  {}, [&](const LinhaBanco& l) { lista << l.coluna(0); });
    return lista;
}

// Gives the next number from a few indexed rows instead of the whole register: first the latest
// number with a counter, then the largest year and counter of its style, then the numbers that
// have them. The final choice and the increment are left to `proximo_numero_do_estilo`. Nothing is
// reserved, so another emitter may take the number first.
ProximoNumero RegistroCertificados::proximo_numero() const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    if (!db->registro_legivel())
        return {};
    // Keeps the last row read, so its statements carry LIMIT 1; no row leaves it without a value.
    const auto um_numero = [&](const char* sql, const QVariantList& parametros) {
        std::optional<QString> n;
        db->consultar(sql, parametros, [&](const LinhaBanco& l) { n = l.coluna(0); });
        return n;
    };
    // Newest first: the style is nearly always the last row's.
    const std::optional<QString> estilo =
        um_numero("SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' "
                  "AND n_certificado_contador IS NOT NULL ORDER BY id_certificado DESC LIMIT 1",
                  {});
    const std::optional<PartesNumero> partes = estilo ? partes_do_numero(*estilo) : std::nullopt;
    if (!partes) {
        // No number has a counter: the rule names the most recent one. The
        // normalised number is trimmed of spaces only; a number of other
        // blanks alone is passed over by reading on.
        if (const std::optional<QString> recente =
                um_numero("SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' "
                          "AND n_certificado_normalizado <> '' ORDER BY id_certificado DESC LIMIT 1",
                          {});
            recente && !QStringView(*recente).trimmed().isEmpty())
            return proximo_numero_do_estilo(*recente, {});
        // Reads the whole register and keeps the last number that is not blank. If there is none,
        // the text stays empty and the result is `registro_vazio`.
        QString mais_recente;
        db->consultar(
            "SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' ORDER BY id_certificado", {},
            [&](const LinhaBanco& l) {
                if (const QString n = l.coluna(0); !QStringView(n).trimmed().isEmpty())
                    mais_recente = n;
            });
        return proximo_numero_do_estilo(mais_recente, {});
    }
    // The largest year and counter of the style, from the end of its index;
    // then every row with those (the same number again, or other zero
    // padding), in the order written.
    QVariantList maior;
    // Numbers with and without a year are different styles, hence two statements that differ only
    // in the test of `n_certificado_ano`. For the latest number "0042/2025" the prefix is empty
    // and only rows with a year are considered.
    db->consultar(
        partes->ano.isEmpty()
            ? "SELECT n_certificado_ano, n_certificado_digitos, n_certificado_contador FROM CERTIFICADO "
              "WHERE estado <> 'falhou' AND n_certificado_prefixo = ?1 AND n_certificado_ano = '' "
              "ORDER BY n_certificado_ano DESC, n_certificado_digitos DESC, "
              "n_certificado_contador DESC LIMIT 1"
            : "SELECT n_certificado_ano, n_certificado_digitos, n_certificado_contador FROM CERTIFICADO "
              "WHERE estado <> 'falhou' AND n_certificado_prefixo = ?1 AND n_certificado_ano <> '' "
              "ORDER BY n_certificado_ano DESC, n_certificado_digitos DESC, "
              "n_certificado_contador DESC LIMIT 1",
        {partes->prefixo}, [&](const LinhaBanco& l) {
            // In the order of ?1 to ?4 of the next query; the digits column is bound as a number,
            // not as text.
            maior = {partes->prefixo, l.coluna(0), l.coluna(1).toLongLong(), l.coluna(2)};
        });
    QStringList maiores;
    // With no row found, `maiores` stays empty and the style's own number alone is counted up.
    if (!maior.isEmpty())
        db->consultar(
            "SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' "
            "AND n_certificado_prefixo = ?1 AND n_certificado_ano = ?2 "
            "AND n_certificado_digitos = ?3 AND n_certificado_contador = ?4 ORDER BY id_certificado",
            maior, [&](const LinhaBanco& l) { maiores << l.coluna(0); });
    return proximo_numero_do_estilo(*estilo, maiores);
}

// Enters a certificate whose PDF already exists. Unlike `reservar` it does not ask before making a
// revision: a number already issued becomes the next revision of its first issue. The returned
// copy has the id, revision and state that were stored.
CertificadoEmitido RegistroCertificados::registrar(CertificadoEmitido c) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    db->preparar_registro();
    db->em_transacao([&] {
        // Whatever revision the caller filled in is discarded; the table alone decides it.
        c.revisao = 0;
        c.revisao_de.reset();
        // Certificates emitted without a number have nothing in common.
        if (!c.n_certificado.trimmed().isEmpty()) {
            if (const std::optional<CertificadoEmitido> primeira = primeira_de(*db, c.n_certificado)) {
                // Revisions point to the first issue, not to the one before: if row 7 is the first
                // "0042", its revisions 1 and 2 both have `revisao_de` = 7.
                c.revisao_de = primeira->id_certificado;
                c.revisao = proxima_revisao(*db, *c.revisao_de).first;
            }
        }
        c.estado = estado_certificado::emitido;
        // No mark of an earlier file is needed, since a row entered as issued is not looked at by
        // `acertar_pendentes`.
        c.id_certificado = inserir(*db, c, QVariant());
    });
    return c;
}

// Takes a number before its PDF is written. If the number is already issued and `como_revisao` is
// false, nothing is inserted and `primeira` tells the caller which row has it. Otherwise the row
// is reserved and `linha` carries the id needed by `renovar_reserva`, `completar` and
// `marcar_falhou`.
ReservaNumero RegistroCertificados::reservar(CertificadoEmitido c, bool como_revisao,
                                             const DonoEmissao& dono) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    db->preparar_registro();
    ReservaNumero r;
    // Must be taken before the new PDF is written: `pdf_deixado` later uses it to tell the old
    // file from the emission's own.
    const QVariant anterior_no_destino = marca_arquivo(c.caminho_pdf);
    // One write transaction from the look-up to the insertion: a second
    // emitter of the number never finds it free while this one takes it.
    db->em_transacao([&] {
        // The result is cleared inside the body, so running it again would not keep values from an
        // earlier attempt.
        r = ReservaNumero();
        c.revisao = 0;
        c.revisao_de.reset();
        if (!c.n_certificado.trimmed().isEmpty()) {
            r.primeira = primeira_de(*db, c.n_certificado);
            if (r.primeira) {
                if (!como_revisao)
                    return;
                c.revisao_de = r.primeira->id_certificado;
                auto [revisao, anterior] = proxima_revisao(*db, *c.revisao_de);
                c.revisao = revisao;
                r.anterior = std::move(anterior);
            }
        }
        c.estado = estado_certificado::em_emissao;
        // The hash is known only once the PDF is complete, so a value left from an earlier
        // certificate must not be stored.
        c.sha256_pdf.clear();
        // Machine, process id and start time together identify the emitter. The start time is
        // needed because the system can give the same process id to a later program.
        c.emissor_maquina = dono.maquina;
        c.emissor_processo = dono.processo;
        c.emissor_inicio = texto_instante(dono.inicio);
        c.reserva_ate = prazo_a_partir_de(QDateTime::currentDateTimeUtc());
        c.id_certificado = inserir(*db, c, anterior_no_destino);
        r.reservado = true;
    });
    // Moved only after the transaction, since its body still reads and changes `c`.
    r.linha = std::move(c);
    return r;
}

// Path and mark change together, because the mark describes the file at that path. Call it before
// writing to the new target, or the new PDF would be taken for one that was already there.
void RegistroCertificados::mudar_destino(qint64 id_certificado, const QString& caminho_pdf) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    mudar(*db, "UPDATE CERTIFICADO SET caminho_pdf = ?1, pdf_anterior = ?2 WHERE id_certificado = ?3",
          {caminho_pdf, marca_arquivo(caminho_pdf), id_certificado});
}

// A long emission must call this before its deadline passes, or `acertar_pendentes` may settle the
// row while the PDF is still being written. A row already settled is left unchanged, and the
// caller is not told.
void RegistroCertificados::renovar_reserva(qint64 id_certificado) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    mudar(*db, "UPDATE CERTIFICADO SET reserva_ate = ?1 WHERE id_certificado = ?2 AND estado = 'em emissão'",
          {prazo_a_partir_de(QDateTime::currentDateTimeUtc()), id_certificado});
}

// Turns a reservation into an issued certificate with its final path, hash and time. Throws
// `FalhaBanco` when the row does not exist and `NumeroEmitidoPorOutra` when the number was taken
// after this row had been settled as failed; in both cases the table is unchanged.
void RegistroCertificados::completar(qint64 id_certificado, const QString& caminho_pdf,
                                     const QString& sha256_pdf, const QString& gravado_em,
                                     const QString& caminho_dcc, const QString& sha256_dcc) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    bool achada = false;
    std::optional<CertificadoEmitido> outra;
    // The check for a rival and the update share one write transaction, so no other emission can
    // take the number between them.
    db->em_transacao([&] {
        achada = false;
        outra.reset();
        const std::vector<CertificadoEmitido> linha =
            consultar(*db, "SELECT " COLUNAS " FROM CERTIFICADO WHERE id_certificado = ?1", {id_certificado});
        if (linha.empty())
            return;
        achada = true;
        // Settled as failed while the PDF was still being written: its number
        // was free meanwhile, and another emission may have taken it.
        if (linha.front().estado == estado_certificado::falhou) {
            // With no rival the failed row is issued after all: the update below does not test the
            // state.
            outra = emitida_no_lugar(*db, linha.front());
            if (outra)
                return;
        }
        // The values are bound by number, not by place in the text: ?4 is the id in the WHERE
        // clause, while ?5 and ?6 are the DCC path and hash.
        db->executar(
            "UPDATE CERTIFICADO SET estado = 'emitido', caminho_pdf = ?1, sha256_pdf = ?2, gravado_em = ?3, "
            "reserva_ate = NULL, caminho_dcc = ?5, sha256_dcc = ?6 WHERE id_certificado = ?4",
            {caminho_pdf, sha256_pdf, gravado_em, id_certificado, ou_nulo(caminho_dcc), ou_nulo(sha256_dcc)});
    });
    // Both errors are thrown after the transaction has ended, from what its body noted.
    if (!achada)
        throw FalhaBanco(FalhaBanco::Etapa::registro_ausente,
                         "no such row: " + std::to_string(id_certificado));
    if (outra)
        throw NumeroEmitidoPorOutra(std::move(*outra));
}

// The row stays in the table, but its number is free for the next `reservar`. The test of the
// state keeps a late call from undoing a row already completed.
void RegistroCertificados::marcar_falhou(qint64 id_certificado) const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    mudar(*db,
          "UPDATE CERTIFICADO SET estado = 'falhou', reserva_ate = NULL "
          "WHERE id_certificado = ?1 AND estado = 'em emissão'",
          {id_certificado});
}

// Settles reservations whose emitter is gone: issued when a complete new PDF is at the target,
// failed otherwise. Returns how many rows this call changed.
int RegistroCertificados::acertar_pendentes() const
{
    const std::unique_ptr<ConexaoSql> db = banco_->conectar();
    if (!db->registro_legivel())
        return 0;
    struct Pendente {
        qint64 id;
        QString caminho_pdf, maquina, inicio, anterior;
        qint64 processo;
        QDateTime prazo;
    };
    // Read to the end first, so that hashing files and the write transactions do not happen while
    // the query is open.
    std::vector<Pendente> pendentes;
    db->consultar("SELECT id_certificado, caminho_pdf, emissor_maquina, emissor_processo, emissor_inicio, "
                  "reserva_ate, pdf_anterior FROM CERTIFICADO WHERE estado = 'em emissão' "
                  "ORDER BY id_certificado",
                  {}, [&](const LinhaBanco& c) {
                      // The values follow the members of `Pendente`, not the columns: the start
                      // time is column 4 and the process id column 3.
                      pendentes.push_back({c.coluna(0).toLongLong(), c.coluna(1), c.coluna(2), c.coluna(4),
                                           c.coluna(6), c.coluna(3).toLongLong(), ler_instante(c.coluna(5))});
                  });
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    const QString esta_maquina = maquina_local();
    int acertados = 0;
    for (const Pendente& p : pendentes) {
        // A missing or unreadable deadline counts as expired; otherwise such a row would stay
        // pending for good if its emitter ran on another machine.
        const bool prazo_vencido = !p.prazo.isValid() || p.prazo < agora;
        // A process can be looked up only on this machine, where a crashed emitter is noticed
        // before its deadline. For another machine the deadline is the only sign. An expired
        // deadline is enough in both cases, even if the process still runs.
        const bool ausente = p.maquina == esta_maquina
                                 ? prazo_vencido || !processo_em_execucao(p.processo, ler_instante(p.inicio))
                                 : prazo_vencido;
        if (!ausente)
            continue;
        // The file is looked at outside any transaction; the row changes only
        // if no one settled or completed it meanwhile.
        const auto deixado = pdf_deixado(p.caminho_pdf, p.anterior);
        // NULL must stay NULL here: IS NOT DISTINCT FROM matches NULL with NULL, where "=" would
        // match no row.
        const QVariant inicio = p.inicio.isNull() ? QVariant() : QVariant(p.inicio);
        // The state and start time are tested again in the UPDATE, because reading the file takes
        // time and the emitter may have finished meanwhile. In that case no row matches and
        // `mudou` is 0.
        const int mudou =
            deixado ? mudar(*db,
                            "UPDATE CERTIFICADO SET estado = 'emitido', sha256_pdf = ?1, gravado_em = ?2, "
                            "reserva_ate = NULL WHERE id_certificado = ?3 AND estado = 'em emissão' "
                            "AND emissor_inicio IS NOT DISTINCT FROM ?4",
                            {deixado->first, deixado->second, p.id, inicio})
                    : mudar(*db,
                            "UPDATE CERTIFICADO SET estado = 'falhou', reserva_ate = NULL "
                            "WHERE id_certificado = ?1 AND estado = 'em emissão' "
                            "AND emissor_inicio IS NOT DISTINCT FROM ?2",
                            {p.id, inicio});
        acertados += mudou;
    }
    return acertados;
}

// Reads the file through the device in pieces, so its size does not matter for memory. Throws
// `std::runtime_error` with the path when it cannot be opened or read.
QString sha256_arquivo(const QString& caminho)
{
    QFile f(caminho);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(caminho, f.errorString()).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

// Gives the same lower-case hexadecimal text as `sha256_arquivo`, so hashes from either can be
// compared.
QString sha256_dados(const QByteArray& dados)
{
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

Integridade verificar_integridade(const CertificadoEmitido& c)
{
    // Tested first because hashing a missing file would throw. A file that exists but cannot be
    // read still throws, and is not reported as altered.
    if (!QFileInfo(c.caminho_pdf).isFile())
        return Integridade::nao_encontrado;
    return sha256_arquivo(c.caminho_pdf) == c.sha256_pdf ? Integridade::integro : Integridade::alterado;
}

// No value means that the certificate has no DCC, which differs from one whose file is gone.
std::optional<Integridade> verificar_integridade_dcc(const CertificadoEmitido& c)
{
    if (c.caminho_dcc.isEmpty())
        return std::nullopt;
    if (!QFileInfo(c.caminho_dcc).isFile())
        return Integridade::nao_encontrado;
    return sha256_arquivo(c.caminho_dcc) == c.sha256_dcc ? Integridade::integro : Integridade::alterado;
}

QString texto_integridade(Integridade i)
{
    switch (i) {
    case Integridade::integro:
        return QStringLiteral("Íntegro");
    case Integridade::alterado:
        return QStringLiteral("Alterado desde a emissão");
    case Integridade::nao_encontrado:
        // Shares the text after the switch, which also answers for a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("Arquivo não encontrado");
}

} // namespace qpc
