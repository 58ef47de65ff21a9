#include "registry/registro_certificados.h"

#include "registry/comando_banco.h"
#include "registry/falha_banco.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qpc {

namespace {

const char* const CRIAR_TABELA = R"(CREATE TABLE IF NOT EXISTS CERTIFICADO (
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
    gravado_em TEXT NOT NULL))";

#define COLUNAS                                                                                              \
    "id_certificado, n_certificado, revisao, revisao_de, data_emissao, data_calibracao, nome_cliente, "      \
    "solicitante, tipo_inst_calibrado, fabricante, modelo, n_serie, n_identificacao, n_serie_ger, "          \
    "caminho_pdf, sha256_pdf, caminho_qpcx, gravado_em"

CertificadoEmitido ler_linha(const ComandoBanco& c)
{
    CertificadoEmitido e;
    e.id_certificado = c.coluna(0).toLongLong();
    e.n_certificado = c.coluna(1);
    e.revisao = c.coluna(2).toInt();
    if (const QString de = c.coluna(3); !de.isNull())
        e.revisao_de = de.toLongLong();
    QString* textos[] = {&e.data_emissao,        &e.data_calibracao, &e.nome_cliente, &e.solicitante,
                         &e.tipo_inst_calibrado, &e.fabricante,      &e.modelo,       &e.n_serie,
                         &e.n_identificacao,     &e.n_serie_ger,     &e.caminho_pdf,  &e.sha256_pdf,
                         &e.caminho_qpcx,        &e.gravado_em};
    int i = 4;
    for (QString* t : textos)
        *t = c.coluna(i++);
    return e;
}

// An older QPC80.db has no register yet: for reading, that is an empty one.
bool tem_tabela(sqlite3* db)
{
    ComandoBanco c(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CERTIFICADO'",
                   QVariantList());
    return c.passo();
}

std::vector<CertificadoEmitido> consultar(sqlite3* db, const char* texto, const QVariantList& parametros)
{
    std::vector<CertificadoEmitido> linhas;
    if (!tem_tabela(db))
        return linhas;
    ComandoBanco c(db, texto, parametros);
    while (c.passo())
        linhas.push_back(ler_linha(c));
    return linhas;
}

const char* const PRIMEIRA_EMISSAO =
    "SELECT " COLUNAS " FROM CERTIFICADO WHERE trim(n_certificado) = trim(?1) "
    "AND revisao_de IS NULL ORDER BY id_certificado LIMIT 1";

QVariant ou_nulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

RegistroCertificados::RegistroCertificados(const QString& pasta)
    : nome_banco_(pasta + QStringLiteral("QPC80.db"))
{
}

std::vector<CertificadoEmitido> RegistroCertificados::listar(const Filtro& filtro) const
{
    const BancoAberto db = abrir_banco(nome_banco_);
    return consultar(db.get(),
                     "SELECT " COLUNAS " FROM CERTIFICADO WHERE "
                     "(?1 IS NULL OR n_certificado LIKE ?1 OR nome_cliente LIKE ?1 "
                     "OR n_serie LIKE ?1) "
                     "AND (?2 IS NULL OR nome_cliente LIKE ?2) "
                     "AND (?3 IS NULL OR substr(gravado_em, 1, 10) >= ?3) ORDER BY id_certificado",
                     {filtro.texto.isEmpty() ? QVariant() : QVariant(padrao_contido(filtro.texto)),
                      filtro.cliente.isEmpty() ? QVariant() : QVariant(padrao_contido(filtro.cliente)),
                      filtro.desde ? QVariant(filtro.desde->toString(Qt::ISODate)) : QVariant()});
}

std::optional<CertificadoEmitido> RegistroCertificados::primeira_emissao(const QString& n_certificado) const
{
    const BancoAberto db = abrir_banco(nome_banco_);
    std::vector<CertificadoEmitido> achados = consultar(db.get(), PRIMEIRA_EMISSAO, {n_certificado});
    if (achados.empty())
        return std::nullopt;
    return achados.front();
}

QStringList RegistroCertificados::numeros() const
{
    QStringList lista;
    const BancoAberto db = abrir_banco(nome_banco_);
    if (!tem_tabela(db.get()))
        return lista;
    ComandoBanco c(db.get(), "SELECT n_certificado FROM CERTIFICADO ORDER BY id_certificado", QVariantList());
    while (c.passo())
        lista << c.coluna(0);
    return lista;
}

CertificadoEmitido RegistroCertificados::registrar(CertificadoEmitido c) const
{
    const BancoAberto db = abrir_banco(nome_banco_);
    em_transacao(db.get(), [&] {
        executar(db.get(), CRIAR_TABELA);
        c.revisao = 0;
        c.revisao_de.reset();
        // Certificates emitted without a number have nothing in common.
        if (!c.n_certificado.trimmed().isEmpty()) {
            ComandoBanco primeira(db.get(), PRIMEIRA_EMISSAO, {c.n_certificado});
            if (primeira.passo()) {
                c.revisao_de = ler_linha(primeira).id_certificado;
                ComandoBanco revisoes(db.get(), "SELECT count(*) FROM CERTIFICADO WHERE revisao_de = ?1",
                                      {*c.revisao_de});
                revisoes.passo();
                c.revisao = revisoes.coluna(0).toInt() + 1;
            }
        }
        ComandoBanco inserir(
            db.get(),
            "INSERT INTO CERTIFICADO (n_certificado, revisao, revisao_de, data_emissao, data_calibracao, "
            "nome_cliente, solicitante, tipo_inst_calibrado, fabricante, modelo, n_serie, n_identificacao, "
            "n_serie_ger, caminho_pdf, sha256_pdf, caminho_qpcx, gravado_em) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
            {c.n_certificado, c.revisao, c.revisao_de ? QVariant(*c.revisao_de) : QVariant(), c.data_emissao,
             c.data_calibracao, c.nome_cliente, c.solicitante, c.tipo_inst_calibrado, c.fabricante, c.modelo,
             c.n_serie, c.n_identificacao, c.n_serie_ger, c.caminho_pdf, c.sha256_pdf,
             ou_nulo(c.caminho_qpcx), c.gravado_em});
        inserir.passo();
        ComandoBanco id(db.get(), "SELECT last_insert_rowid()", QVariantList());
        id.passo();
        c.id_certificado = id.coluna(0).toLongLong();
    });
    return c;
}

QString sha256_arquivo(const QString& caminho)
{
    QFile f(caminho);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(caminho, f.errorString()).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

QString sha256_dados(const QByteArray& dados)
{
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

Integridade verificar_integridade(const CertificadoEmitido& c)
{
    if (!QFileInfo(c.caminho_pdf).isFile())
        return Integridade::nao_encontrado;
    return sha256_arquivo(c.caminho_pdf) == c.sha256_pdf ? Integridade::integro : Integridade::alterado;
}

QString texto_integridade(Integridade i)
{
    switch (i) {
    case Integridade::integro:
        return QStringLiteral("Íntegro");
    case Integridade::alterado:
        return QStringLiteral("Alterado desde a emissão");
    case Integridade::nao_encontrado:
        break;
    }
    return QStringLiteral("Arquivo não encontrado");
}

} // namespace qpc
