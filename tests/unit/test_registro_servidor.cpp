// The certificate register on the lab's PostgreSQL server and on the local
// file behaves the same; the server itself refuses a number issued twice;
// one connection serves a dialog or an emission; a server that cannot be
// reached, a password in the address and a password asked for; a workstation
// whose libpq cannot be loaded.

#include "registry/banco_clientes.h"
#include "registry/biblioteca_libpq.h"
#include "registry/conexao_postgresql.h"
#include "registry/dono_emissao.h"
#include "registry/escolha_banco.h"
#include "registry/falha_banco.h"
#include "registry/registro_certificados.h"
#include "registry/registro_emissao.h"
#include "support/banco_temporario.h"
#include "support/servidor_postgresql.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace qpc;
using teste::BancoTemporario;
using teste::ServidorPostgresql;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Far above any process id a system hands out: never running.
constexpr qint64 processo_inexistente = 2147480000;

CertificadoEmitido certificado(const QString& numero, const QString& cliente = "Indústria Exemplo S.A.")
{
    CertificadoEmitido c;
    c.n_certificado = numero;
    c.nome_cliente = cliente;
    c.n_serie = "SN-" + numero;
    c.gravado_em = "2026-03-05T10:00:00";
    return c;
}

QStringList numeros_de(const std::vector<CertificadoEmitido>& linhas)
{
    QStringList n;
    for (const CertificadoEmitido& c : linhas)
        n << QString("%1/%2/%3").arg(c.n_certificado).arg(c.revisao).arg(c.estado);
    return n;
}

class RegistroNosDoisBancos : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) == "local") {
            tmp.executar(BancoTemporario::esquema());
            banco = banco_local(tmp.pasta());
            return;
        }
        QPC80_SERVIDOR_OU_PULAR(servidor);
        banco = banco_servidor(servidor->banco_novo());
    }

    RegistroCertificados registro() const { return RegistroCertificados(banco); }

    BancoTemporario tmp;
    std::shared_ptr<const BancoDados> banco;
};

INSTANTIATE_TEST_SUITE_P(Bancos, RegistroNosDoisBancos, ::testing::Values("local", "servidor"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

TEST_P(RegistroNosDoisBancos, ANumberHasOneFirstIssueThenNumberedRevisionsAndAFailureFreesIt)
{
    const RegistroCertificados r = registro();
    const ReservaNumero primeira = r.reservar(certificado("0427/2026"), false);
    ASSERT_TRUE(primeira.reservado);
    r.completar(primeira.linha.id_certificado, "/c/1.pdf", "aa", "2026-03-05T10:01:00");

    // The same number, blanks around it, is refused without a revision.
    const ReservaNumero de_novo = r.reservar(certificado(" 0427/2026 "), false);
    EXPECT_FALSE(de_novo.reservado);
    ASSERT_TRUE(de_novo.primeira);
    EXPECT_EQ(de_novo.primeira->id_certificado, primeira.linha.id_certificado);

    CertificadoEmitido pedida = certificado("0427/2026");
    pedida.motivo_revisao = "Série corrigida";
    const ReservaNumero rev1 = r.reservar(pedida, true);
    ASSERT_TRUE(rev1.reservado);
    EXPECT_EQ(rev1.linha.revisao, 1);
    EXPECT_EQ(rev1.linha.revisao_de, primeira.linha.id_certificado);
    ASSERT_TRUE(rev1.anterior);
    EXPECT_EQ(rev1.anterior->id_certificado, primeira.linha.id_certificado);
    // A failed revision leaves its number to the next one.
    r.marcar_falhou(rev1.linha.id_certificado);
    const ReservaNumero rev1b = r.reservar(pedida, true);
    EXPECT_EQ(rev1b.linha.revisao, 1);
    r.completar(rev1b.linha.id_certificado, "/c/2.pdf", "bb", "2026-03-05T10:02:00", "/c/2.xml", "cc");

    // A failed first issue frees its number; blank numbers never repeat.
    const ReservaNumero falha = r.reservar(certificado("B-7"), false);
    r.marcar_falhou(falha.linha.id_certificado);
    EXPECT_FALSE(r.primeira_emissao("B-7"));
    EXPECT_TRUE(r.reservar(certificado("B-7"), false).reservado);
    EXPECT_TRUE(r.reservar(certificado(""), false).reservado);
    EXPECT_TRUE(r.reservar(certificado("  "), false).reservado);
    EXPECT_EQ(r.registrar(certificado("  ")).revisao, 0);
    EXPECT_EQ(r.registrar(certificado("0427/2026")).revisao, 2);

    const std::vector<CertificadoEmitido> linhas = r.listar();
    EXPECT_EQ(numeros_de(linhas),
              (QStringList{"0427/2026/0/emitido", "0427/2026/1/falhou", "0427/2026/1/emitido", "B-7/0/falhou",
                           "B-7/0/em emissão", "/0/em emissão", "  /0/em emissão", "  /0/emitido",
                           "0427/2026/2/emitido"}));
    EXPECT_EQ(linhas[2].motivo_revisao, "Série corrigida");
    EXPECT_EQ(linhas[2].caminho_dcc, "/c/2.xml");
    EXPECT_EQ(linhas[2].sha256_dcc, "cc");
    EXPECT_EQ(linhas[0].sha256_pdf, "aa");
    EXPECT_EQ(r.numeros(), (QStringList{"0427/2026", "0427/2026", "B-7", "", "  ", "  ", "0427/2026"}));
    EXPECT_THROW(r.completar(999999, "/x.pdf", "x", "2026-03-05T10:00:00"), FalhaBanco);
}

TEST_P(RegistroNosDoisBancos, FiltersFoldAToZOnlyAndReservationsOfGoneEmissionsAreSettled)
{
    const RegistroCertificados r = registro();
    r.registrar(certificado("LAB-1", "São João Ltda"));
    r.registrar(certificado("lab-2", "SÃO PEDRO"));
    r.registrar(certificado("X_3", "50% Norte"));
    struct Caso {
        QString texto, cliente;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"lab", "", {"LAB-1", "lab-2"}},  {"são", "", {"LAB-1"}}, // "Ã" is not folded to "ã"
        {"", "s_o ", {"LAB-1", "lab-2"}}, {"50%", "", {"X_3"}},   {"x_", "", {"X_3"}},
        {"sn-lab-2", "", {"lab-2"}},      {"\\", "", {}},
    };
    for (const Caso& c : casos) {
        RegistroCertificados::Filtro f;
        f.texto = c.texto;
        f.cliente = c.cliente;
        QStringList achados;
        for (const CertificadoEmitido& e : r.listar(f))
            achados << e.n_certificado;
        EXPECT_EQ(achados, c.esperado) << c.texto.toStdString() << " / " << c.cliente.toStdString();
    }
    RegistroCertificados::Filtro depois;
    depois.desde = QDate(2026, 3, 6);
    EXPECT_TRUE(r.listar(depois).empty());

    // An emission of this machine whose process is gone, and one alive.
    DonoEmissao morto = dono_deste_processo();
    morto.processo = processo_inexistente;
    const ReservaNumero abandonada = r.reservar(certificado("P-1"), false, morto);
    const ReservaNumero viva = r.reservar(certificado("P-2"), false);
    EXPECT_EQ(r.acertar_pendentes(), 1);
    EXPECT_FALSE(r.primeira_emissao("P-1"));
    ASSERT_TRUE(r.primeira_emissao("P-2"));
    EXPECT_EQ(r.primeira_emissao("P-2")->estado, estado_certificado::em_emissao);
    EXPECT_EQ(r.acertar_pendentes(), 0);
    (void)abandonada;
    (void)viva;
}

TEST_P(RegistroNosDoisBancos, ALateCompletionOfARowSettledAsFailedNeverIssuesItsNumberTwice)
{
    const RegistroCertificados r = registro();
    // What another emission did with the number while the first one stalled.
    enum class Outra { nenhuma, reservou, emitiu, falhou };
    const struct {
        const char* nome;
        bool revisao; // the stalled emission is a revision of an issued number
        Outra outra;
        bool repetido; // the late completion is refused
    } casos[] = {
        {"ninguém emitiu o número", false, Outra::nenhuma, false},
        {"a outra emissão também falhou", false, Outra::falhou, false},
        {"outra emissão emitiu o número", false, Outra::emitiu, true},
        {"outra emissão ainda grava o número", false, Outra::reservou, true},
        {"ninguém emitiu a revisão", true, Outra::nenhuma, false},
        {"outra emissão emitiu a mesma revisão", true, Outra::emitiu, true},
    };
    DonoEmissao morto = dono_deste_processo();
    morto.processo = processo_inexistente;
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString numero = QString("T-%1/2026").arg(++n);
        if (c.revisao)
            r.registrar(certificado(numero));
        // Taken for gone while still writing its PDF: settled as failed, the
        // number free again.
        const ReservaNumero parada = r.reservar(certificado(numero), c.revisao, morto);
        ASSERT_TRUE(parada.reservado);
        ASSERT_EQ(r.acertar_pendentes(), 1);
        std::optional<qint64> outra;
        if (c.outra != Outra::nenhuma) {
            const ReservaNumero b = r.reservar(certificado(" " + numero), c.revisao);
            ASSERT_TRUE(b.reservado);
            EXPECT_EQ(b.linha.revisao, parada.linha.revisao);
            outra = b.linha.id_certificado;
            if (c.outra == Outra::emitiu)
                r.completar(*outra, "/c/b.pdf", "bb", "2026-03-05T10:03:00");
            if (c.outra == Outra::falhou)
                r.marcar_falhou(*outra);
        }

        try {
            r.completar(parada.linha.id_certificado, "/c/a.pdf", "aa", "2026-03-05T10:04:00");
            EXPECT_FALSE(c.repetido) << "completed over another issue of the number";
        } catch (const NumeroEmitidoPorOutra& e) {
            EXPECT_TRUE(c.repetido);
            ASSERT_TRUE(outra);
            EXPECT_EQ(e.outra().id_certificado, *outra);
            EXPECT_EQ(e.outra().n_certificado.trimmed(), numero);
            EXPECT_EQ(e.outra().revisao, parada.linha.revisao);
        }
        const std::vector<CertificadoEmitido> depois = r.linhas_com_ids({parada.linha.id_certificado});
        ASSERT_EQ(depois.size(), 1u);
        EXPECT_EQ(depois[0].estado, c.repetido ? estado_certificado::falhou : estado_certificado::emitido);
        EXPECT_EQ(depois[0].sha256_pdf, c.repetido ? "" : "aa");
        // Whatever happened, the number (or the revision) is issued once.
        int emitidas = 0;
        RegistroCertificados::Filtro f;
        f.texto = numero;
        for (const CertificadoEmitido& l : r.listar(f))
            emitidas += l.revisao == parada.linha.revisao && l.estado != estado_certificado::falhou;
        EXPECT_EQ(emitidas, 1);
    }
}

TEST_P(RegistroNosDoisBancos, NextNumberFromTheStoredPartsFollowsTheRuleOnTheNumbers)
{
    // Each list is written to a register of its own; "+1" read through the
    // parts the database derives must agree with the rule on the texts.
    const QStringList listas[] = {
        {"0041/2025", "0042/2025", "0007/2026", "0099"},
        {"LAB-2026-0099", "LAB-2026-0100", "lab-2026-0101", "LAB-2026-0098"},
        {" 0100 ", "\u00A00101\u3000", "99", "0102"},
        {"A/2025", "12/2025", "X-9", "X-010", "X-0010"},
        {"sem contador", "  "},
        {"C-1", "C-2/2025", "C-3"},
    };
    for (const QStringList& numeros : listas) {
        SCOPED_TRACE(numeros.join(" | ").toStdString());
        BancoTemporario outro;
        std::shared_ptr<const BancoDados> b;
        if (std::string(GetParam()) == "local") {
            outro.executar(BancoTemporario::esquema());
            b = banco_local(outro.pasta());
        } else {
            b = banco_servidor(ServidorPostgresql::do_teste()->banco_novo());
        }
        const RegistroCertificados r(b);
        for (const QString& numero : numeros)
            r.registrar(certificado(numero));
        const ProximoNumero pelo_banco = r.proximo_numero();
        const ProximoNumero pela_regra = proximo_numero(r.numeros());
        EXPECT_EQ(static_cast<int>(pelo_banco.situacao), static_cast<int>(pela_regra.situacao));
        EXPECT_EQ(pelo_banco.numero, pela_regra.numero);
        EXPECT_EQ(pelo_banco.estilo_de, pela_regra.estilo_de);
    }
}

TEST(RegistroServidor, TheServerItselfRefusesASecondFirstIssueOrARepeatedRevision)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = servidor->banco_novo();
    const RegistroCertificados r(banco_servidor(conexao));
    const qint64 primeira = r.registrar(certificado("0427/2026")).id_certificado;
    r.registrar(certificado("0427/2026"));
    const QString inserir =
        "INSERT INTO CERTIFICADO (n_certificado, revisao, revisao_de, caminho_pdf, sha256_pdf, "
        "gravado_em, estado) VALUES ";
    struct Caso {
        QString valores;
        const char* regra; // empty: accepted
    };
    const Caso casos[] = {
        // Written by a program that does not look first, as another build could.
        {"(' 0427/2026', 0, NULL, 'p', 's', 'g', 'emitido')", "certificado_primeira_emissao"},
        {"('0427/2026', 0, NULL, 'p', 's', 'g', 'em emissão')", "certificado_primeira_emissao"},
        {QString("('0427/2026', 1, %1, 'p', 's', 'g', 'emitido')").arg(primeira), "certificado_revisao"},
        {"('0427/2026', 0, NULL, 'p', 's', 'g', 'falhou')", ""},
        {QString("('0427/2026', 1, %1, 'p', 's', 'g', 'falhou')").arg(primeira), ""},
        {"('', 0, NULL, 'p', 's', 'g', 'emitido'), ('', 0, NULL, 'p', 's', 'g', 'emitido')", ""},
        {"('Z-1', 0, NULL, 'p', 's', 'g', 'pronto')", "estado_check"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valores.toStdString());
        if (*c.regra == '\0') {
            EXPECT_NO_THROW(ServidorPostgresql::executar(conexao, inserir + c.valores));
            continue;
        }
        try {
            ServidorPostgresql::executar(conexao, inserir + c.valores);
            ADD_FAILURE() << "accepted";
        } catch (const FalhaBanco& f) {
            EXPECT_THAT(f.what(), HasSubstr(c.regra));
        }
    }
}

TEST(RegistroServidor, EmittersOnSeveralConnectionsAtOnceGetOneFirstIssueAndDistinctRevisions)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = servidor->banco_novo();
    constexpr int emissores = 8;
    for (const bool revisao : {false, true}) {
        SCOPED_TRACE(revisao ? "revisões" : "primeira emissão");
        std::atomic<int> prontos{0};
        std::atomic<int> reservados{0};
        std::vector<std::thread> linhas;
        for (int i = 0; i < emissores; ++i)
            linhas.emplace_back([&] {
                // Each on a connection of its own, as on separate workstations.
                const RegistroCertificados r(banco_servidor(conexao));
                CertificadoEmitido c = certificado("C-1");
                c.motivo_revisao = "Refeito";
                ++prontos;
                while (prontos < emissores)
                    std::this_thread::yield();
                try {
                    reservados += r.reservar(c, revisao).reservado;
                } catch (const FalhaBanco& f) {
                    ADD_FAILURE() << f.what();
                }
            });
        for (std::thread& t : linhas)
            t.join();
        EXPECT_EQ(reservados, revisao ? emissores : 1);
    }
    std::vector<int> revisoes;
    int primeiras = 0;
    for (const CertificadoEmitido& c : RegistroCertificados(banco_servidor(conexao)).listar()) {
        revisoes.push_back(c.revisao);
        primeiras += !c.revisao_de.has_value();
    }
    std::sort(revisoes.begin(), revisoes.end());
    EXPECT_EQ(primeiras, 1);
    EXPECT_EQ(revisoes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(RegistroServidor, OneConnectionServesADialogOrAnEmissionAndABrokenOneIsOpenedAgain)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = servidor->banco_novo();
    const auto processo = [](const std::shared_ptr<const BancoDados>& b) {
        QString pid;
        b->conectar()->consultar("SELECT pg_backend_pid()", {},
                                 [&](const LinhaBanco& l) { pid = l.coluna(0); });
        return pid;
    };
    const std::shared_ptr<const BancoDados> dialogo = banco_servidor(conexao);
    const QString pid = processo(dialogo);
    BancoClientes(dialogo).conectar().adicionar("Cliente", "Rua");
    RegistroCertificados(dialogo).registrar(certificado("1"));
    EXPECT_EQ(processo(dialogo), pid);
    EXPECT_NE(processo(banco_servidor(conexao)), pid);

    // The server ends the connection (restarted, or an administrator): the
    // operation under way fails, the next one connects again.
    ServidorPostgresql::executar(conexao, "SELECT pg_terminate_backend(" + pid + ")");
    EXPECT_THROW(processo(dialogo), FalhaBanco);
    EXPECT_EQ(BancoClientes(dialogo).conectar().listar().size(), 1u);
}

TEST(RegistroServidor, AServerThatCannotBeReachedIsNamedAndNothingFallsBackToAFile)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString ausente = servidor->conexao_inexistente();
    const BancoTemporario tmp;
    tmp.executar(BancoTemporario::esquema());
    definir_local_instalado(tmp.pasta());
    definir_conexao_escolhida(ausente);
    const std::vector<std::function<void()>> operacoes = {
        [] { RegistroCertificados().listar(); },
        [] { RegistroCertificados().reservar(certificado("1"), false); },
        [] { BancoClientes().conectar().idiomas(); },
    };
    for (const auto& op : operacoes) {
        try {
            op();
            ADD_FAILURE() << "no failure";
        } catch (const FalhaBanco& f) {
            EXPECT_TRUE(f.na_abertura());
            EXPECT_THAT(
                f.what(),
                StartsWith(QString("Não foi possível conectar ao servidor PostgreSQL %1/sem-servidor:5432 "
                                   "(banco qpc80): ")
                               .arg(servidor->pasta())
                               .toStdString()));
            // The reason the emission's box gives is the server's, not a
            // missing QPC80.db.
            EXPECT_EQ(RegistroEmissao(tmp.pasta()).motivo_falha(f), QString::fromUtf8(f.what()));
        }
    }
    // The local file was never touched in its place.
    EXPECT_TRUE(RegistroCertificados(banco_local(tmp.pasta())).listar().empty());
    EXPECT_TRUE(BancoClientes(banco_local(tmp.pasta())).conectar().listar().empty());
    definir_conexao_escolhida(QString());
    definir_local_instalado(QString());
}

// libpq is loaded only when a server is used; one that is missing or is not
// libpq makes the server unreachable, named with the reason, never a crash
// nor the local file in its place.
TEST(RegistroServidor, ALibpqThatCannotBeLoadedIsAServerThatCannotBeReached)
{
    const BancoTemporario tmp;
    tmp.executar(BancoTemporario::esquema());
    definir_local_instalado(tmp.pasta());
    const QString conexao = QStringLiteral("host=servidor-lab dbname=qpc80");
    definir_conexao_escolhida(conexao);
    struct Caso {
        const char* biblioteca;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"libpq-que-nao-existe.so.5", "libpq-que-nao-existe.so.5"},
#ifndef _WIN32
        // Loads, but has none of libpq's functions.
        {"libsqlite3.so.0", "libsqlite3.so.0 não tem PQconnectdbParams, PQstatus,"},
#endif
    };
    for (const Caso& caso : casos) {
        trocar_biblioteca_libpq(QString::fromUtf8(caso.biblioteca));
        try {
            RegistroCertificados().listar();
            ADD_FAILURE() << caso.biblioteca << ": no failure";
        } catch (const FalhaBanco& f) {
            EXPECT_TRUE(f.na_abertura());
            EXPECT_THAT(f.what(), StartsWith("Não foi possível conectar ao servidor PostgreSQL " +
                                             conexao.toStdString() +
                                             ": A biblioteca do PostgreSQL (libpq) não pôde ser carregada: "))
                << caso.biblioteca;
            EXPECT_THAT(f.what(), HasSubstr(caso.motivo));
            EXPECT_EQ(RegistroEmissao(tmp.pasta()).motivo_falha(f), QString::fromUtf8(f.what()));
        }
        // Choosing a server says so too; the window offers no SSL mode.
        EXPECT_THROW(definir_conexao_escolhida(conexao), std::invalid_argument) << caso.biblioteca;
        EXPECT_TRUE(modos_ssl().isEmpty()) << caso.biblioteca;
    }
    EXPECT_TRUE(RegistroCertificados(banco_local(tmp.pasta())).listar().empty());
    // The usual library again: it loads and parses an address.
    trocar_biblioteca_libpq(QString());
    EXPECT_NO_THROW(definir_conexao_escolhida(conexao));
    EXPECT_EQ(descrever_servidor(conexao), QStringLiteral("servidor-lab (banco qpc80)"));
    definir_conexao_escolhida(QString());
    definir_local_instalado(QString());
}

TEST(RegistroServidor, APasswordComesFromThePasswordFileOrIsAskedButNeverFromTheAddress)
{
    struct Caso {
        const char* conexao;
        const char* erro; // empty: accepted
    };
    const Caso casos[] = {
        {"host=servidor dbname=lab user=tecnico", ""},
        {"postgresql://tecnico@servidor:5433/lab?sslmode=require", ""},
        {"host=servidor password=segredo", "não pode conter a senha"},
        {"postgresql://tecnico:segredo@servidor/lab", "não pode conter a senha"},
        {"postgresql://servidor/lab?password=segredo", "não pode conter a senha"},
        {"host='servidor", "Endereço do banco inválido"},
        {"nada=1", "Endereço do banco inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conexao);
        if (*c.erro == '\0') {
            EXPECT_NO_THROW(validar_conexao(c.conexao));
            continue;
        }
        try {
            validar_conexao(c.conexao);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.erro));
        }
    }

    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = ServidorPostgresql::conexao_com_senha(servidor->banco_novo());
    // Without a password file and without a way to ask: the server's refusal.
    const QTemporaryDir pasta;
    qputenv("PGPASSFILE", QFile::encodeName(pasta.filePath("nenhum")));
    try {
        BancoClientes(banco_servidor(conexao)).conectar();
        ADD_FAILURE() << "connected without a password";
    } catch (const FalhaBanco& f) {
        EXPECT_EQ(f.codigo(), CODIGO_FALTA_SENHA);
    }
    // The password file.
    const QString arquivo = pasta.filePath("pgpass");
    QFile pgpass(arquivo);
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
    pgpass.write(("*:*:*:" + teste::USUARIO_COM_SENHA + ":" + teste::SENHA_DE_TESTE + "\n").toUtf8());
    pgpass.close();
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(arquivo));
    EXPECT_NO_THROW(BancoClientes(banco_servidor(conexao)).conectar().listar());

    // Asked, once for the run: a wrong answer fails, the right one is kept.
    qputenv("PGPASSFILE", QFile::encodeName(pasta.filePath("nenhum")));
    QStringList perguntas;
    QString resposta = "errada";
    definir_pedido_senha([&](const QString& servidor_pedido) {
        perguntas << servidor_pedido;
        return std::optional<QString>(resposta);
    });
    EXPECT_THROW(BancoClientes(banco_servidor(conexao)).conectar(), FalhaBanco);
    resposta = teste::SENHA_DE_TESTE;
    EXPECT_NO_THROW(BancoClientes(banco_servidor(conexao)).conectar().listar());
    EXPECT_NO_THROW(RegistroCertificados(banco_servidor(conexao)).listar());
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_THAT(perguntas.value(0).toStdString(), HasSubstr(servidor->pasta().toStdString()));
    definir_pedido_senha(nullptr);
    qunsetenv("PGPASSFILE");
}

TEST_P(RegistroNosDoisBancos, TheHistoryReadsIdsThenTheirRowsInTheOrderAsked)
{
    const RegistroCertificados r = registro();
    constexpr int n = 70; // more than one statement's worth of ids
    for (int i = 0; i < n; ++i)
        r.registrar(certificado(QString("H-%1").arg(i), i % 7 == 0 ? "Usina Sol" : "Outro"));
    const std::vector<qint64> todos = r.ids();
    ASSERT_EQ(todos.size(), size_t(n));
    EXPECT_TRUE(std::is_sorted(todos.begin(), todos.end()));
    RegistroCertificados::Filtro f;
    f.texto = "usina";
    const std::vector<qint64> achados = r.ids(f);
    ASSERT_EQ(achados.size(), 10u);
    EXPECT_EQ(r.linhas_com_ids({achados[1]})[0].n_certificado, "H-7");

    // Any order, an id that is not there left out, past one statement.
    std::vector<qint64> pedidos(todos.rbegin(), todos.rend());
    pedidos.insert(pedidos.begin() + 3, todos.back() + 1000);
    QStringList esperados;
    for (int i = n - 1; i >= 0; --i)
        esperados << QString("H-%1").arg(i);
    QStringList lidos;
    for (const CertificadoEmitido& c : r.linhas_com_ids(pedidos))
        lidos << c.n_certificado;
    EXPECT_EQ(lidos, esperados);
    EXPECT_TRUE(r.linhas_com_ids({}).empty());
}

TEST_P(RegistroNosDoisBancos, TheHistorysSearchFindsWhatTheListingFindsAndNeverAcrossTwoFields)
{
    const RegistroCertificados r = registro();
    const auto gravar = [&](const QString& numero, const QString& cliente, const QString& serie) {
        CertificadoEmitido c = certificado(numero, cliente);
        c.n_serie = serie;
        r.registrar(c);
    };
    gravar("AB-1", "Cd Ltda", "EF_9");
    gravar("0042/2026", "Usina São João", "X\\1");
    gravar("", "", "");
    gravar("Z-7", "Indústria 50% Norte", "SN-Ab");
    // Renamed afterwards by a statement that knows nothing of the search.
    r.registrar(certificado("T-1", "Velho"));
    banco->conectar()->executar("UPDATE CERTIFICADO SET nome_cliente = ?1 WHERE n_certificado = ?2",
                                {"Renovado", "T-1"});
    const struct {
        const char* texto;
        int achados;
    } casos[] = {
        {"ab", 2},   {"AB-1", 1}, {"1cd", 0},       {"ltdaef", 0}, {"-1", 2},       {"são", 1}, {"SÃO", 0},
        {"x\\1", 1}, {"\\", 1},   {"50%", 1},       {"ef_", 1},    {"e_", 2},       {"%", 5},   {"a%t", 1},
        {"\x01", 0}, {"2026", 1}, {"indústria", 1}, {"velho", 0},  {"renovado", 1},
    };
    for (const auto& c : casos) {
        RegistroCertificados::Filtro f;
        f.texto = QString::fromUtf8(c.texto);
        std::vector<qint64> pela_listagem;
        for (const CertificadoEmitido& e : r.listar(f))
            pela_listagem.push_back(e.id_certificado);
        EXPECT_EQ(r.ids(f), pela_listagem) << c.texto;
        EXPECT_EQ(pela_listagem.size(), size_t(c.achados)) << c.texto;
    }
}
