#pragma once

// A certificate register at a lab's scale for the benchmarks: QPC80.db in a
// folder with `n` certificates, one in ten a revision of an earlier number.
// The first row goes through the register itself (so the schema is the
// build's own, migrations and triggers included), the rest in one
// transaction.

#include "registry/registro_certificados.h"

#include <QString>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace bench {

// Number i of the register: "000123/2026".
inline QString numero_registro(int i)
{
    return QStringLiteral("%1/2026").arg(i, 6, 10, QLatin1Char('0'));
}

// Client i % 500 is "Cliente N"; certificate i has serial number "S<i>".
inline void preencher_registro(const QString& pasta, int n)
{
    const std::string caminho = (pasta + "QPC80.db").toStdString();
    sqlite3* db = nullptr;
    if (sqlite3_open(caminho.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("banco de benchmark");
    sqlite3_close(db);
    qpc::CertificadoEmitido c;
    c.n_certificado = numero_registro(0);
    c.caminho_pdf = pasta + "0.pdf";
    c.sha256_pdf = QStringLiteral("ab");
    c.gravado_em = QStringLiteral("2026-03-05T10:00:00");
    qpc::RegistroCertificados(pasta).registrar(c);

    sqlite3_open(caminho.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* inserir = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO CERTIFICADO (n_certificado, revisao, revisao_de, data_emissao, "
                       "data_calibracao, nome_cliente, solicitante, tipo_inst_calibrado, fabricante, "
                       "modelo, n_serie, n_identificacao, n_serie_ger, caminho_pdf, sha256_pdf, "
                       "gravado_em) VALUES (?1, ?2, ?3, '2026-03-05', '2026-03-04', ?4, 'Fulano', "
                       "'Manômetro', 'Fabricante', 'M-100', ?5, 'TAG-1', 'G-1', ?6, ?7, "
                       "'2026-03-05T10:00:00')",
                       -1, &inserir, nullptr);
    const std::string pasta_pdf = pasta.toStdString();
    for (int i = 1; i < n; ++i) {
        const bool revisao = i % 10 == 0;
        const std::string texto = numero_registro(revisao ? i / 2 : i).toStdString();
        const std::string cliente = "Cliente " + std::to_string(i % 500);
        const std::string serie = "S" + std::to_string(i);
        const std::string pdf = pasta_pdf + std::to_string(i) + ".pdf";
        sqlite3_bind_text(inserir, 1, texto.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(inserir, 2, revisao ? 1 : 0);
        if (revisao)
            sqlite3_bind_int(inserir, 3, i / 2 + 1);
        else
            sqlite3_bind_null(inserir, 3);
        sqlite3_bind_text(inserir, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(inserir, 5, serie.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(inserir, 6, pdf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(inserir, 7, std::string(64, 'a').c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(inserir) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(inserir);
    }
    sqlite3_finalize(inserir);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace bench
