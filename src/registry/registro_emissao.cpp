/*
 * Ties the issuing of a certificate to the register. Before the PDF is written, a number is looked
 * up and a repeated one has to be given a reason; afterwards a row is built from the record and
 * the finished file, and stored. The next number for a record is fetched here too. Register
 * failures are handled according to the moment: a lookup treats them as "not found", while storing
 * a row or asking for the next number shows a box and returns normally. Only the row builder lets
 * its exceptions out to the caller.
 */
#include "registry/registro_emissao.h"

#include "core/campos_ficha.h"
#include "core/dialogos.h"
#include "core/ficha_calibracao.h"
#include "core/relogio.h"
#include "registry/falha_banco.h"
#include "registry/proximo_numero.h"

#include <QDir>
#include <QFileInfo>

namespace qpc {

namespace {

const QString TITULO_REGISTRO = QStringLiteral("Registro de certificados");

// An empty path stays empty, since Qt leaves the absolute path of an empty name undefined. A
// relative one is resolved against the current directory now, so the stored row still leads to the
// file after that directory changes.
QString caminho_completo(const QString& caminho)
{
    return caminho.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath());
}

} // namespace

RegistroEmissao::RegistroEmissao(const QString& pasta_instalacao, QWidget* dono)
    : banco_(pasta_instalacao), dono_(dono)
{
}

RegistroEmissao::RegistroEmissao(std::shared_ptr<const BancoDados> banco, QWidget* dono)
    : banco_(std::move(banco)), dono_(dono)
{
}

QString RegistroEmissao::texto_ja_emitido(const CertificadoEmitido& primeira)
{
    // Reads back the ISO form that linha writes, such as "2024-03-05T14:20:00", and keeps only the
    // day.
    const QDate dia = QDateTime::fromString(primeira.gravado_em, Qt::ISODate).date();
    // Both values go in through one call to arg, so a "%2" typed inside the number is not taken
    // for the date's place.
    QString texto = QStringLiteral("O certificado N° %1 já foi emitido em %2")
                        .arg(primeira.n_certificado.trimmed(), formatar_data(dia));
    // A certificate issued with no client names none.
    if (!primeira.nome_cliente.trimmed().isEmpty())
        texto += QStringLiteral(" para ") + primeira.nome_cliente;
    // A name that ends in its own full stop ("S.A.") ends the sentence.
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    return texto;
}

QString RegistroEmissao::texto_registro_indisponivel(const QString& motivo)
{
    QString texto = QStringLiteral("O registro de certificados não está disponível: ") + motivo;
    // A reason that already ends its sentence, like the missing-file text of motivo_falha, keeps
    // its single full stop; an engine text without one gains it.
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    return texto;
}

std::optional<CertificadoEmitido> RegistroEmissao::emissao_anterior(const QString& n_certificado) const
{
    // A blank number is never a repeat, so the answer comes before any connection is opened.
    if (n_certificado.trimmed().isEmpty())
        return std::nullopt;
    try {
        return banco_.primeira_emissao(n_certificado);
    } catch (const FalhaBanco&) {
        // The caller cannot tell an unreadable register from a free number: both come back as
        // none, and confirmar_numero then lets the emission go on. Exceptions of other types are
        // not caught here.
        return std::nullopt;
    }
}

std::optional<QString> RegistroEmissao::perguntar_revisao(const CertificadoEmitido& primeira, QWidget* dono)
{
    const QString pergunta = texto_ja_emitido(primeira) +
                             QStringLiteral(" Emitir de novo com o mesmo número?\n\nMotivo da revisão "
                                            "(impresso no certificado):");
    QString texto = pergunta;
    // Asks until there is a reason or the user cancels. Cancelling gives no value at all, whereas
    // an empty answer is a value and leads to another turn.
    for (;;) {
        const std::optional<QString> motivo = dialogos().pedir_texto(
            dono, QString(), texto, {QStringLiteral("Emitir como revisão"), QStringLiteral("Cancelar")});
        if (!motivo)
            return std::nullopt;
        // One line: what a pasted text brings beyond it joins it.
        const QString linha = motivo->simplified();
        // simplified has turned each run of blanks and line breaks into one space and trimmed the
        // ends: "erro\n  no modelo" becomes "erro no modelo", and an answer of blanks alone is
        // empty here and is refused.
        if (!linha.isEmpty())
            return linha;
        // Built from pergunta and not from the last texto, so a second empty answer shows the
        // notice once instead of stacking it.
        texto = QStringLiteral("O motivo da revisão é obrigatório.\n\n") + pergunta;
    }
}

bool RegistroEmissao::confirmar_numero(const QString& n_certificado) const
{
    const std::optional<CertificadoEmitido> primeira = emissao_anterior(n_certificado);
    // Only whether a reason was given is passed on. A caller that needs its text calls
    // perguntar_revisao directly.
    return !primeira || perguntar_revisao(*primeira, dono_).has_value();
}

// Fills in what is known from the record, the files and the clock. The revision fields are left
// alone, because RegistroCertificados::registrar works them out from the rows already stored and
// does not read them.
CertificadoEmitido RegistroEmissao::linha(const FichaCalibracao& ficha, const QString& caminho_pdf,
                                          const QString& caminho_qpcx,
                                          const std::optional<QString>& sha256_pdf)
{
    CertificadoEmitido c;
    // Each pair joins a field of c to the record key that fills it, so a new copied field needs
    // one more pair. The pointers lead into the local c and must not outlive it.
    const std::pair<QString*, const char*> campos[] = {
        {&c.n_certificado, chave_ficha::n_certificado},
        {&c.data_emissao, chave_ficha::data_emissao},
        {&c.data_calibracao, chave_ficha::data_calibracao},
        {&c.nome_cliente, chave_ficha::nome_cliente},
        {&c.solicitante, chave_ficha::solicitante},
        {&c.tipo_inst_calibrado, chave_ficha::tipo_inst_calibrado},
        {&c.fabricante, chave_ficha::fabricante},
        {&c.modelo, chave_ficha::modelo},
        {&c.n_serie, chave_ficha::n_serie},
        {&c.n_identificacao, chave_ficha::n_identificacao},
        {&c.n_serie_ger, chave_ficha::n_serie_ger},
    };
    for (const auto& [destino, chave] : campos)
        *destino = ficha.valor(chave);
    c.caminho_pdf = caminho_completo(caminho_pdf);
    // A hash supplied by the caller saves reading the file. Otherwise the PDF must already be
    // complete on disk, and a failure to read it throws from here, before any row is returned.
    c.sha256_pdf = sha256_pdf ? *sha256_pdf : sha256_arquivo(caminho_pdf);
    c.caminho_qpcx = caminho_completo(caminho_qpcx);
    // Whole seconds in ISO form; texto_ja_emitido parses this same text, so the two must change
    // together.
    c.gravado_em = relogio().agora().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return c;
}

void RegistroEmissao::registrar(const FichaCalibracao& ficha, const QString& caminho_pdf,
                                const QString& caminho_qpcx, const std::optional<QString>& sha256_pdf) const
{
    try {
        // The row is built inside the try as well, so a PDF that cannot be read back for its hash
        // ends in the same warning as a database failure. That is why the catch takes
        // std::exception and not just FalhaBanco.
        banco_.registrar(linha(ficha, caminho_pdf, caminho_qpcx, sha256_pdf));
    } catch (const std::exception& e) {
        dialogos().aviso(dono_, TITULO_REGISTRO,
                         QStringLiteral("O certificado foi gravado, mas não entrou no registro de "
                                        "certificados:\n%1")
                             .arg(motivo_falha(e)));
    }
}

QString RegistroEmissao::motivo_falha(const std::exception& e) const
{
    // The engine only says it could not open the file; a file that is not
    // there is said in the technician's words, with where it was looked for.
    const auto* falha = dynamic_cast<const FalhaBanco*>(&e);
    const QFileInfo banco(banco_.nome_banco());
    // The special text needs all of these: a FalhaBanco (the cast gives null for other types),
    // raised while opening, on a local database (a server has an empty name), with no file at the
    // path. A file that exists but fails to open keeps the engine's own text.
    if (falha && falha->na_abertura() && !banco_.nome_banco().isEmpty() && !banco.exists())
        return QStringLiteral("O banco de clientes QPC80.db não foi encontrado em %1.")
            .arg(QDir::toNativeSeparators(banco.absolutePath()));
    return QString::fromUtf8(e.what());
}

// The record changes only when a number was found; on every other path its current number stays as
// it was.
ProximoNumero RegistroEmissao::preencher_proximo_numero(FichaCalibracao& ficha) const
{
    ProximoNumero proximo;
    try {
        proximo = banco_.proximo_numero();
    } catch (const FalhaBanco& f) {
        dialogos().erro(dono_, TITULO_REGISTRO, QString::fromUtf8(f.what()));
        // After the error box the caller gets a default ProximoNumero, without passing through the
        // switch below.
        return {};
    }
    const QString titulo = QStringLiteral("Próximo número");
    // There is no default branch: a Situacao added later would leave the record unfilled and say
    // nothing until it gets a case here.
    switch (proximo.situacao) {
    case ProximoNumero::Situacao::achado:
        ficha.definir(chave_ficha::n_certificado, proximo.numero);
        break;
    case ProximoNumero::Situacao::registro_vazio:
        dialogos().informacao(
            dono_, titulo, QStringLiteral("Nenhum certificado no registro ainda: digite o primeiro número."));
        break;
    case ProximoNumero::Situacao::sem_padrao:
        dialogos().informacao(dono_, titulo,
                              QStringLiteral("Nenhum número do registro termina num contador (dígitos, "
                                             "com prefixo ou \"/ano\"); o mais recente é \"%1\": "
                                             "digite o número.")
                                  .arg(proximo.estilo_de));
        break;
    }
    return proximo;
}

} // namespace qpc
