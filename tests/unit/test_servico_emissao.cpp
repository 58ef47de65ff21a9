// One emission, step by step, as both the window and the command line run it.

#include "core/arquivos.h"
#include "core/ficha_calibracao.h"
#include "emission/servico_emissao.h"
#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/dialogos_roteirizados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace qpc;

namespace {

// One spelling for a failed step, used both by the double that notes it and by the expected lists,
// so the two agree whatever number the enumerator has.
QString falha_em(EtapaEmissao etapa)
{
    return QString("falha %1").arg(static_cast<int>(etapa));
}

// Answers from the case and writes down every question and telling.
class InterlocutorAnotado : public InterlocutorEmissao {
public:
    // Left alone, the double accepts the checks, refuses a revision, refuses to go on without the
    // register and cancels the choice of target. A test sets just the answers it needs to differ.
    bool seguir = true;
    bool revisao = false;
    bool sem_registro = false;
    std::optional<QString> alvo;
    std::optional<QString> outro;
    // What happens elsewhere while the user is asked for another place.
    std::function<void()> enquanto_pede_outro;
    // Questions and tellings share one list, so comparing it checks their order as well as their
    // presence.
    QStringList anotado;
    QStringList textos; // of the failures

    bool seguir_com_avisos(const QStringList&) override
    {
        anotado << "avisos";
        return seguir;
    }
    std::optional<QString> emitir_como_revisao(const CertificadoEmitido& primeira) override
    {
        // The number comes from the row the service found, which shows that the earlier issue was
        // passed on and not an empty record.
        anotado << "revisão de " + primeira.n_certificado;
        if (!revisao)
            return std::nullopt;
        // This reason must turn up later in motivo_revisao of the new row.
        return QStringLiteral("Endereço corrigido");
    }
    bool emitir_sem_registro(const QString& motivo) override
    {
        anotado << "sem registro: " + motivo;
        return sem_registro;
    }
    std::optional<QString> destino(const ConfiguracoesCertificado&) override
    {
        anotado << "destino";
        return alvo;
    }
    std::optional<QString> outro_destino(const QString&, const QString&) override
    {
        anotado << "outro destino";
        // Runs before the answer is given, at the moment when the number is reserved and the first
        // write has already failed.
        if (enquanto_pede_outro)
            enquanto_pede_outro();
        std::optional<QString> r = outro;
        // The other place is offered once. If writing there failed too, the next call would answer
        // nullopt and end the emission instead of repeating the same place for ever.
        outro.reset();
        return r;
    }
    void falha(EtapaEmissao etapa, const QString& texto) override
    {
        anotado << falha_em(etapa);
        // The wording is kept apart from anotado, so the expected lists depend on the step that
        // failed and not on its message.
        textos << texto;
    }
    void gravado(const QString&) override { anotado << "gravado"; }
};

} // namespace

// Each row is a whole emission on its own register. The notes, the result, the file on disk and
// the register's rows are compared together, because a stop at one step must leave the right
// traces in all of them.
TEST(ServicoEmissao, EachStepAsksTellsOrStopsInOrder)
{
    using E = EtapaEmissao;
    QTemporaryDir saida;
    const QString bom = saida.path() + "/c.pdf";
    // Neither folder exists, so the write to this path fails and the service has to ask for
    // another place.
    const QString sem_pasta = saida.path() + "/nao/existe/c.pdf";
    const struct {
        const char* nome;
        const char* config; // config.json; null: none beside the register
        bool ja_emitido;    // the register has the number already
        bool seguir;        // the answer to the checks
        bool revisao;       // the answer to the repeated number
        QString alvo;       // empty: the target chooser is cancelled
        QString outro;      // after a failed write; empty: none
        QStringList esperado;
        E etapa;
        QString gravado; // the PDF and the register's row; empty: none
    } casos[] = {
        {"gravado", "{}", false, true, false, bom, {}, {"avisos", "destino", "gravado"}, E::completar, bom},
        {"avisos recusados", "{}", false, false, false, bom, {}, {"avisos"}, E::verificar, {}},
        // Nothing is asked when the settings cannot be read.
        {"configurações",
         R"({"img_base64": "***"})",
         false,
         true,
         false,
         bom,
         {},
         {falha_em(E::configuracoes)},
         E::configuracoes,
         {}},
        {"número repetido",
         "{}",
         true,
         true,
         false,
         bom,
         {},
         {"avisos", "revisão de 0427/2026"},
         E::numero_repetido,
         {}},
        {"revisão",
         "{}",
         true,
         true,
         true,
         bom,
         {},
         {"avisos", "revisão de 0427/2026", "destino", "gravado"},
         E::completar,
         bom},
        {"destino cancelado", "{}", false, true, false, {}, {}, {"avisos", "destino"}, E::destino, {}},
        {"composição",
         R"({"tk_vars": {"tam_txt": "grande"}})",
         false,
         true,
         false,
         bom,
         {},
         {"avisos", "destino", falha_em(E::compor)},
         E::compor,
         {}},
        {"gravação desistida",
         "{}",
         false,
         true,
         false,
         sem_pasta,
         {},
         {"avisos", "destino", "outro destino"},
         E::gravar,
         {}},
        {"outro lugar",
         "{}",
         false,
         true,
         false,
         sem_pasta,
         bom,
         {"avisos", "destino", "outro destino", "gravado"},
         E::completar,
         bom},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share this path. A PDF left by an earlier row would make a later one that must
        // write nothing look as if it had written.
        QFile::remove(bom);
        // Stands in for message boxes, so that a box opened behind the interlocutor's back is
        // caught below.
        teste::DialogosRoteirizados dialogos;
        teste::BancoTemporario banco;
        banco.executar(teste::BancoTemporario::esquema());
        gravar_atomico(banco.pasta() + "config.json", QByteArray(c.config));
        FichaCalibracao ficha;
        ficha.definir("n_certificado", "0427/2026");
        if (c.ja_emitido) {
            // An earlier issue of the same number, registered before the emission starts, is what
            // leads to the question about a revision.
            CertificadoEmitido antes;
            antes.n_certificado = "0427/2026";
            RegistroCertificados(banco.pasta()).registrar(antes);
        }
        InterlocutorAnotado interlocutor;
        interlocutor.seguir = c.seguir;
        interlocutor.revisao = c.revisao;
        // An empty alvo leaves the optional unset, which is how the double reports a cancelled
        // chooser.
        if (!c.alvo.isEmpty())
            interlocutor.alvo = c.alvo;
        if (!c.outro.isEmpty())
            interlocutor.outro = c.outro;

        // An empty table always has something to check.
        const ResultadoEmissao r = ServicoEmissao(banco.pasta(), interlocutor).emitir(ficha, {}, QString());

        EXPECT_EQ(interlocutor.anotado, c.esperado);
        // A failure comes with its own words.
        for (const QString& texto : interlocutor.textos)
            EXPECT_FALSE(texto.trimmed().isEmpty());
        EXPECT_TRUE(dialogos.caixas.empty()) << dialogos.caixas[0].texto.toStdString();
        EXPECT_EQ(r.caminho, c.gravado);
        // The step is compared for emissions that stopped; for a written one, the path above is
        // the result that counts.
        if (!r.gravado()) {
            EXPECT_EQ(r.etapa, c.etapa);
        }
        const std::vector<CertificadoEmitido> linhas = RegistroCertificados(banco.pasta()).listar();
        // The number is reserved once the target is known; an emission that
        // then ends without its PDF keeps its row as failed.
        const bool reservado = !c.gravado.isEmpty() || c.etapa == E::compor || c.etapa == E::gravar;
        // The earlier issue and the reservation count separately: "revisão" gives 1 + 1 = 2 rows,
        // "número repetido" 1 + 0, "composição" 0 + 1. It also guards the calls to back() below,
        // which need a row.
        ASSERT_EQ(linhas.size(), (c.ja_emitido ? 1u : 0u) + (reservado ? 1u : 0u));
        if (!c.gravado.isEmpty()) {
            EXPECT_EQ(linhas.back().caminho_pdf, QDir::toNativeSeparators(c.gravado));
            // The hash is taken again from the file on disk, so the register must describe the
            // bytes that were really written.
            EXPECT_EQ(linhas.back().sha256_pdf, sha256_arquivo(c.gravado));
            // A first issue is revision 0; the first one to replace it is 1.
            EXPECT_EQ(linhas.back().revisao, c.ja_emitido ? 1 : 0);
            EXPECT_EQ(linhas.back().motivo_revisao, c.ja_emitido ? "Endereço corrigido" : "");
            EXPECT_EQ(linhas.back().estado, estado_certificado::emitido);
        } else {
            EXPECT_FALSE(QFile::exists(bom));
            if (reservado) {
                EXPECT_EQ(linhas.back().estado, estado_certificado::falhou);
            }
        }
    }
}

// The file is loaded before anything is asked, so a missing one leaves a single note, the failure
// itself, and needs no register.
TEST(ServicoEmissao, ACalibrationFileThatCannotBeLoadedStopsFirst)
{
    teste::BancoTemporario banco;
    InterlocutorAnotado interlocutor;
    const ResultadoEmissao r =
        ServicoEmissao(banco.pasta(), interlocutor).emitir_arquivo(banco.pasta() + "nenhum.qpcx");
    EXPECT_FALSE(r.gravado());
    EXPECT_EQ(r.etapa, EtapaEmissao::carregar);
    EXPECT_EQ(interlocutor.anotado, QStringList{falha_em(EtapaEmissao::carregar)});
    EXPECT_EQ(interlocutor.textos, QStringList{"Arquivo não encontrado"});
}

TEST(ServicoEmissao, AnUnavailableRegisterAsksAndOnlyYesWritesTheCertificate)
{
    QTemporaryDir saida;
    // Both answers run in full, each with its own target name, so the PDF written for one cannot
    // satisfy or spoil the file check of the other.
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        teste::DialogosRoteirizados dialogos;
        // No QPC80.db at all: the register cannot be reached.
        teste::BancoTemporario banco;
        // The settings are readable, which lets the emission get as far as the register before it
        // meets trouble.
        gravar_atomico(banco.pasta() + "config.json", "{}");
        InterlocutorAnotado interlocutor;
        interlocutor.alvo = saida.filePath(sim ? "sim.pdf" : "nao.pdf");
        interlocutor.sem_registro = sim;
        FichaCalibracao ficha;
        ficha.definir("n_certificado", "0427/2026");
        const ResultadoEmissao r = ServicoEmissao(banco.pasta(), interlocutor).emitir(ficha, {}, QString());
        // The reason handed to the question names the folder as an absolute path with the
        // platform's separators. Its place in the list, after "destino", shows that the register
        // is first needed when the number is reserved.
        const QString motivo = "sem registro: O banco de clientes QPC80.db não foi encontrado em " +
                               QDir::toNativeSeparators(QDir(banco.pasta()).absolutePath()) + ".";
        EXPECT_EQ(interlocutor.anotado, sim ? QStringList({"avisos", "destino", motivo, "gravado"})
                                            : QStringList({"avisos", "destino", motivo}));
        EXPECT_EQ(r.gravado(), sim);
        if (!sim) {
            // Refusing to go on without the register counts as stopping at the reservation, and no
            // PDF may be left behind.
            EXPECT_EQ(r.etapa, EtapaEmissao::reservar);
        }
        EXPECT_EQ(QFile::exists(*interlocutor.alvo), sim);
        EXPECT_TRUE(dialogos.caixas.empty());
        // Looking for a missing database must not create an empty one, which would later pass for
        // a real register.
        EXPECT_FALSE(QFile::exists(banco.caminho()));
    }
}

// The order matters here: the number is reserved, the first write fails, the number is lost while
// the user is asked for another place, the second write succeeds, and completing the row is then
// refused.
TEST(ServicoEmissao, ANumberIssuedByAnotherEmissionWhileThisOneStalledIsToldAndItsPdfKept)
{
    using E = EtapaEmissao;
    QTemporaryDir saida;
    const QString bom = saida.filePath("c.pdf");
    teste::DialogosRoteirizados dialogos;
    teste::BancoTemporario banco;
    banco.executar(teste::BancoTemporario::esquema());
    gravar_atomico(banco.pasta() + "config.json", "{}");
    const RegistroCertificados registro(banco.pasta());
    InterlocutorAnotado interlocutor;
    interlocutor.alvo = saida.filePath("nao/existe/c.pdf");
    interlocutor.outro = bom;
    // The user takes longer than the lease to answer: the reservation is
    // settled as failed, and another workstation issues the number.
    interlocutor.enquanto_pede_outro = [&] {
        // Puts the lease in the past without waiting for it. The reservation of this emission is
        // the one row at this point, hence the 1 expected from acertar_pendentes.
        banco.executar("UPDATE CERTIFICADO SET reserva_ate = '2020-01-01T00:00:00.000Z'");
        ASSERT_EQ(registro.acertar_pendentes(), 1);
        CertificadoEmitido outra;
        outra.n_certificado = "0427/2026";
        // This moment must come back in the message as "em 05/03/2026 às 10:07", without the
        // seconds.
        outra.gravado_em = "2026-03-05T10:07:00";
        registro.registrar(outra);
    };
    FichaCalibracao ficha;
    ficha.definir("n_certificado", "0427/2026");

    const ResultadoEmissao r = ServicoEmissao(banco.pasta(), interlocutor).emitir(ficha, {}, QString());

    // The PDF reached the second place, yet "gravado" is not told: the last note is the failure to
    // complete.
    EXPECT_EQ(interlocutor.anotado,
              QStringList({"avisos", "destino", "outro destino", falha_em(E::completar)}));
    EXPECT_FALSE(r.gravado());
    EXPECT_EQ(r.etapa, E::completar);
    ASSERT_EQ(interlocutor.textos.size(), 1);
    const QString& texto = interlocutor.textos[0];
    // The user has a finished PDF in hand, so the message must say where it is, which number was
    // taken and when, and that it is not to be delivered.
    for (const QString& parte : {QDir::toNativeSeparators(bom), QString("N° 0427/2026"),
                                 QString("em 05/03/2026 às 10:07"), QString("não deve ser entregue")})
        EXPECT_TRUE(texto.contains(parte)) << texto.toStdString() << "\n  lacks: " << parte.toStdString();
    // The user's output stays; the register keeps one issue of the number.
    EXPECT_TRUE(QFile::exists(bom));
    const std::vector<CertificadoEmitido> linhas = registro.listar();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].estado, estado_certificado::falhou);
    EXPECT_EQ(linhas[1].estado, estado_certificado::emitido);
    // The failed row is older but does not count as an issue, so the first emission of the number
    // is the other workstation's.
    EXPECT_EQ(registro.primeira_emissao("0427/2026")->id_certificado, linhas[1].id_certificado);
}
