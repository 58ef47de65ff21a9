// The register's schema chain, the reservation of a number before its PDF is
// written, and the settling of reservations whose emission is gone.

#include "core/windows_sem_macros.h"
#include "registry/comando_banco.h"
#include "registry/dono_emissao.h"
#include "registry/emissao_registrada.h"
#include "registry/falha_banco.h"
#include "registry/migracoes_banco.h"
#include "registry/registro_certificados.h"
#include "support/banco_bruto.h"
#include "support/banco_temporario.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace qpc;
using teste::BancoTemporario;

namespace {

const QString fixture_versao_0 = QString(QPC80_FIXTURES) + "/registro/registro_versao_0.db";

// Far above any process id a system hands out: never running.
constexpr qint64 processo_inexistente = 2147480000;

CertificadoEmitido certificado(const QString& numero, const QString& caminho_pdf = {})
{
    CertificadoEmitido c;
    c.n_certificado = numero;
    c.nome_cliente = "Cliente " + numero;
    c.caminho_pdf = caminho_pdf;
    c.gravado_em = "2026-03-05T10:00:00";
    return c;
}

class Reserva : public ::testing::Test {
protected:
    void SetUp() override { tmp.executar(BancoTemporario::esquema()); }
    RegistroCertificados registro() const { return RegistroCertificados(tmp.pasta()); }
    QString consultar(const char* sql) const { return teste::consultar_banco(tmp.caminho(), sql); }
    QString estado(qint64 id) const
    {
        for (const CertificadoEmitido& c : registro().listar())
            if (c.id_certificado == id)
                return c.estado;
        return "ausente";
    }

    BancoTemporario tmp;
};

void escrever(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Migracao, ADatabaseOfTheEarlierBuildKeepsEveryRowAndGainsTheStates)
{
    BancoTemporario tmp;
    tmp.copiar_de(fixture_versao_0);
    const char* antigas =
        "SELECT id_certificado, n_certificado, revisao, revisao_de, data_emissao, "
        "data_calibracao, nome_cliente, solicitante, tipo_inst_calibrado, fabricante, modelo, "
        "n_serie, n_identificacao, n_serie_ger, caminho_pdf, sha256_pdf, caminho_qpcx, "
        "gravado_em FROM CERTIFICADO ORDER BY id_certificado";
    const char* outras = "SELECT * FROM CLIENTE; SELECT * FROM IDIOMA";
    const QString linhas_antes = teste::consultar_banco(tmp.caminho(), antigas);
    const QString outras_antes = teste::consultar_banco(tmp.caminho(), outras);
    ASSERT_EQ(teste::consultar_banco(tmp.caminho(), "PRAGMA user_version"), "0");
    ASSERT_EQ(linhas_antes.count('\n'), 3) << linhas_antes.toStdString();

    // A read brings it up to date.
    const std::vector<CertificadoEmitido> lidas = RegistroCertificados(tmp.pasta()).listar();
    ASSERT_EQ(lidas.size(), 4u);
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), "PRAGMA user_version"),
              QString::number(versao_esquema()));
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), antigas), linhas_antes);
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), outras), outras_antes);
    for (const CertificadoEmitido& c : lidas) {
        EXPECT_EQ(c.estado, estado_certificado::emitido);
        EXPECT_TRUE(c.emissor_maquina.isEmpty());
        // Revisions of earlier builds were issued without a reason.
        EXPECT_TRUE(c.motivo_revisao.isEmpty());
    }
    EXPECT_EQ(lidas[2].revisao, 1);
    EXPECT_EQ(lidas[2].revisao_de, lidas[0].id_certificado);

    // The earlier rows count as they did: the number is issued, its next
    // revision is the second.
    const RegistroCertificados registro(tmp.pasta());
    EXPECT_FALSE(registro.reservar(certificado("0041/2026"), false).reservado);
    const ReservaNumero revisao = registro.reservar(certificado("0041/2026"), true);
    EXPECT_EQ(revisao.linha.revisao, 2);
    ASSERT_TRUE(revisao.anterior.has_value());
    EXPECT_EQ(revisao.anterior->id_certificado, lidas[2].id_certificado);
    EXPECT_TRUE(registro.reservar(certificado("0043/2026"), false).reservado);
}

TEST(Migracao, EachStepIsWhollyDoneOrNotAtAll)
{
    BancoTemporario tmp;
    tmp.copiar_de(fixture_versao_0);
    {
        const teste::EsperaBancoCurta espera;
        const teste::OutraConexao outra(tmp.caminho(), "BEGIN EXCLUSIVE");
        try {
            RegistroCertificados(tmp.pasta()).listar();
            ADD_FAILURE() << "no failure";
        } catch (const FalhaBanco& f) {
            EXPECT_STREQ(f.what(), "database is locked");
        }
    }
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), "PRAGMA user_version"), "0");
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), "SELECT count(*) FROM pragma_table_info('CERTIFICADO')"),
              "18");

    // Two connections that both found the file behind: the second runs
    // nothing twice.
    const BancoAberto primeira = abrir_banco(tmp.caminho());
    const BancoAberto segunda = abrir_banco(tmp.caminho());
    migrar_banco(primeira.get());
    EXPECT_NO_THROW(migrar_banco(segunda.get()));
    EXPECT_EQ(versao_banco(segunda.get()), versao_esquema());

    // A later build's database is left as it is and still read.
    tmp.executar("PRAGMA user_version = 99");
    EXPECT_EQ(RegistroCertificados(tmp.pasta()).listar().size(), 4u);
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), "PRAGMA user_version"), "99");
}

TEST(Migracao, TheNormalisedNumberIsFilledForOldRowsKeptForEveryWriterAndIndexed)
{
    BancoTemporario tmp;
    tmp.copiar_de(fixture_versao_0);
    // A row typed with blanks around its number, by the earlier build.
    tmp.executar("INSERT INTO CERTIFICADO (n_certificado, caminho_pdf, sha256_pdf, gravado_em) "
                 "VALUES ('  0050/2026 ', '/c/50.pdf', 'ab', '2026-03-05T10:00:00')");
    const RegistroCertificados registro(tmp.pasta());
    ASSERT_EQ(registro.listar().size(), 5u);
    const char* normalizados = "SELECT id_certificado, n_certificado_normalizado FROM CERTIFICADO "
                               "ORDER BY id_certificado";
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), normalizados),
              "1|0041/2026\n2|0042/2026\n3|0041/2026\n4|\n5|0050/2026");

    // A build that does not know the column writes and renames numbers: the
    // look-up still finds them, as typed or trimmed.
    tmp.executar("INSERT INTO CERTIFICADO (n_certificado, caminho_pdf, sha256_pdf, gravado_em) "
                 "VALUES (' 0060/2026', '/c/60.pdf', 'ab', '2026-03-05T10:00:00');"
                 "UPDATE CERTIFICADO SET n_certificado = '0070/2026 ' WHERE id_certificado = 2");
    const struct {
        const char* numero;
        std::optional<qint64> primeira;
    } casos[] = {{"0050/2026", 5}, {" 0050/2026  ", 5},         {"0060/2026", 6},
                 {"0070/2026", 2}, {"0042/2026", std::nullopt}, {"0041/2026", 1}};
    for (const auto& caso : casos) {
        const std::optional<CertificadoEmitido> achada = registro.primeira_emissao(caso.numero);
        EXPECT_EQ(achada ? std::optional<qint64>(achada->id_certificado) : std::nullopt, caso.primeira)
            << caso.numero;
    }
    EXPECT_FALSE(registro.reservar(certificado("0060/2026 "), false).reservado);
    EXPECT_EQ(registro.reservar(certificado("0070/2026"), true).linha.revisao_de, 2);

    // The look-up goes through the index, not over every row.
    const QString plano = teste::consultar_banco(
        tmp.caminho(), "EXPLAIN QUERY PLAN SELECT id_certificado FROM CERTIFICADO "
                       "WHERE n_certificado_normalizado = trim('0050/2026') AND revisao_de IS NULL "
                       "AND estado <> 'falhou' ORDER BY id_certificado LIMIT 1");
    EXPECT_TRUE(plano.contains("USING INDEX CERTIFICADO_n_certificado_normalizado")) << plano.toStdString();
}

TEST(Migracao, TheNumbersPartsAndTheSearchTextAreFilledForOldRowsKeptForEveryWriterAndIndexed)
{
    BancoTemporario tmp;
    tmp.copiar_de(fixture_versao_0);
    const RegistroCertificados registro(tmp.pasta());
    EXPECT_EQ(registro.proximo_numero().numero, "0043/2026");
    // The history's search finds the earlier rows too.
    RegistroCertificados::Filtro f;
    f.texto = "0041";
    EXPECT_EQ(registro.ids(f), (std::vector<qint64>{1, 3}));
    const char* partes = "SELECT id_certificado, n_certificado_prefixo, n_certificado_ano, "
                         "n_certificado_digitos, n_certificado_contador FROM CERTIFICADO "
                         "ORDER BY id_certificado";
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), partes),
              "1||/2026|2|41\n2||/2026|2|42\n3||/2026|2|41\n4|NULL|NULL|NULL|NULL");

    // A build that does not know the columns writes and renames numbers.
    tmp.executar("INSERT INTO CERTIFICADO (n_certificado, caminho_pdf, sha256_pdf, gravado_em) "
                 "VALUES (' LAB-0007 ', '/c/7.pdf', 'ab', '2026-03-05T10:00:00')");
    EXPECT_EQ(registro.proximo_numero().numero, "LAB-0008");
    tmp.executar("UPDATE CERTIFICADO SET n_certificado = 'LAB-0109' WHERE id_certificado = 2");
    EXPECT_EQ(registro.proximo_numero().numero, "LAB-0110");
    EXPECT_EQ(teste::consultar_banco(tmp.caminho(), partes),
              "1||/2026|2|41\n2|LAB-||3|109\n3||/2026|2|41\n4|NULL|NULL|NULL|NULL\n5|LAB-||1|7");

    // The largest of a style, and the rows that have it, are found through
    // the index, not over every row.
    const char* planos[] = {
        "EXPLAIN QUERY PLAN SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' "
        "AND n_certificado_prefixo = 'LAB-' AND n_certificado_ano = '' ORDER BY n_certificado_ano DESC, "
        "n_certificado_digitos DESC, n_certificado_contador DESC LIMIT 1",
        "EXPLAIN QUERY PLAN SELECT n_certificado FROM CERTIFICADO WHERE estado <> 'falhou' "
        "AND n_certificado_prefixo = 'LAB-' AND n_certificado_ano = '' AND n_certificado_digitos = 1 "
        "AND n_certificado_contador = '7' ORDER BY id_certificado",
    };
    for (const char* sql : planos) {
        const QString plano = teste::consultar_banco(tmp.caminho(), sql);
        EXPECT_TRUE(plano.contains("USING INDEX CERTIFICADO_estilo_do_numero")) << plano.toStdString();
        EXPECT_FALSE(plano.contains("SCAN")) << plano.toStdString();
    }
}

TEST_F(Reserva, ANumberIsReservedOnceAndEveryLaterEmitterFindsIt)
{
    const DonoEmissao dono = dono_deste_processo();
    const ReservaNumero primeira = registro().reservar(certificado("0001"), false, dono);
    ASSERT_TRUE(primeira.reservado);
    EXPECT_FALSE(primeira.primeira.has_value());
    EXPECT_EQ(primeira.linha.revisao, 0);
    EXPECT_EQ(estado(primeira.linha.id_certificado), estado_certificado::em_emissao);
    const CertificadoEmitido lida = registro().listar().front();
    EXPECT_EQ(lida.emissor_maquina, maquina_local());
    EXPECT_EQ(lida.emissor_processo, dono.processo);
    EXPECT_EQ(lida.emissor_inicio, texto_instante(dono.inicio));
    EXPECT_GT(ler_instante(lida.reserva_ate), QDateTime::currentDateTimeUtc().addSecs(PRAZO_RESERVA_S - 30));

    // Being written counts as issued: no second first issue, nothing stored.
    const ReservaNumero outra = registro().reservar(certificado(" 0001 "), false);
    EXPECT_FALSE(outra.reservado);
    ASSERT_TRUE(outra.primeira.has_value());
    EXPECT_EQ(outra.primeira->id_certificado, primeira.linha.id_certificado);
    EXPECT_EQ(registro().listar().size(), 1u);

    // Asked for as a revision, it is one, known before anything is composed.
    const ReservaNumero revisao = registro().reservar(certificado("0001"), true);
    ASSERT_TRUE(revisao.reservado);
    EXPECT_EQ(revisao.linha.revisao, 1);
    EXPECT_EQ(revisao.linha.revisao_de, primeira.linha.id_certificado);
    ASSERT_TRUE(revisao.anterior.has_value());
    EXPECT_EQ(revisao.anterior->id_certificado, primeira.linha.id_certificado);

    // A failed revision leaves its number to the next one.
    registro().marcar_falhou(revisao.linha.id_certificado);
    EXPECT_EQ(estado(revisao.linha.id_certificado), estado_certificado::falhou);
    const ReservaNumero de_novo = registro().reservar(certificado("0001"), true);
    EXPECT_EQ(de_novo.linha.revisao, 1);
    EXPECT_EQ(de_novo.anterior->id_certificado, primeira.linha.id_certificado);

    registro().completar(primeira.linha.id_certificado, "/c/1.pdf", "ab", "2026-03-05T10:00:05");
    const CertificadoEmitido completa = registro().listar().front();
    EXPECT_EQ(completa.estado, estado_certificado::emitido);
    EXPECT_EQ(completa.caminho_pdf, "/c/1.pdf");
    EXPECT_EQ(completa.sha256_pdf, "ab");
    EXPECT_EQ(completa.gravado_em, "2026-03-05T10:00:05");
    EXPECT_TRUE(completa.reserva_ate.isEmpty());
    // Marking a completed row failed changes nothing.
    registro().marcar_falhou(primeira.linha.id_certificado);
    EXPECT_EQ(estado(primeira.linha.id_certificado), estado_certificado::emitido);
    EXPECT_THROW(registro().completar(999, "/c/x.pdf", "ab", "2026-03-05T10:00:05"), FalhaBanco);
}

TEST_F(Reserva, AFailedFirstIssueAndBlankNumbersLeaveTheNumberFree)
{
    const ReservaNumero falha = registro().reservar(certificado("0007"), false);
    registro().marcar_falhou(falha.linha.id_certificado);
    EXPECT_FALSE(registro().primeira_emissao("0007").has_value());
    EXPECT_FALSE(registro().numeros().contains("0007"));
    const ReservaNumero nova = registro().reservar(certificado("0007"), false);
    ASSERT_TRUE(nova.reservado);
    EXPECT_EQ(nova.linha.revisao, 0);
    EXPECT_FALSE(nova.linha.revisao_de.has_value());
    // The failure stays in the register, visible.
    EXPECT_EQ(registro().listar().size(), 2u);

    // Numberless certificates never repeat each other.
    registro().registrar(certificado(""));
    for (const char* vazio : {"", "  "}) {
        const ReservaNumero r = registro().reservar(certificado(vazio), false);
        EXPECT_TRUE(r.reservado) << '"' << vazio << '"';
        EXPECT_FALSE(r.primeira.has_value()) << '"' << vazio << '"';
        EXPECT_EQ(r.linha.revisao, 0);
    }
}

TEST_F(Reserva, ManyEmittersAtOnceGetOneFirstIssuePerNumber)
{
    // Each thread has its own connection, as separate programs do.
    constexpr int emissores = 6;
    constexpr int rodadas = 40;
    // Every round starts when all emitters are at its line.
    std::vector<std::atomic<int>> largada(rodadas);
    std::vector<std::map<int, bool>> reservou(emissores);
    std::vector<std::thread> linhas;
    for (int e = 0; e < emissores; ++e)
        linhas.emplace_back([&, e] {
            for (int r = 0; r < rodadas; ++r) {
                ++largada[r];
                while (largada[r] < emissores) {
                }
                reservou[e][r] = registro().reservar(certificado(QString("R-%1").arg(r)), false).reservado;
            }
        });
    for (std::thread& t : linhas)
        t.join();
    for (int r = 0; r < rodadas; ++r) {
        int primeiras = 0;
        for (int e = 0; e < emissores; ++e)
            primeiras += reservou[e][r];
        EXPECT_EQ(primeiras, 1) << "R-" << r;
    }
    EXPECT_EQ(consultar("SELECT count(*) FROM CERTIFICADO"), QString::number(rodadas));
    EXPECT_EQ(consultar("SELECT count(*) FROM CERTIFICADO WHERE revisao <> 0"), "0");
}

TEST_F(Reserva, OnlyAnEmissionThatIsGoneIsSettledByWhatItLeft)
{
    const QString pdf_completo = "%PDF-1.3\n...\n%%EOF\n";
    struct Caso {
        const char* nome;
        QString maquina;
        qint64 processo;
        bool prazo_vencido;
        // What is at the target: before the reservation, then after it.
        std::optional<QByteArray> antes, depois;
        QString esperado;
        QDateTime reservado_em = {}; // invalid: now
    };
    const QString aqui = maquina_local();
    const qint64 vivo = dono_deste_processo().processo;
    const QByteArray pdf = pdf_completo.toLatin1();
    const Caso casos[] = {
        {"processo encerrado, PDF completo",
         aqui,
         processo_inexistente,
         false,
         {},
         pdf,
         estado_certificado::emitido},
        {"processo encerrado, sem PDF",
         aqui,
         processo_inexistente,
         false,
         {},
         {},
         estado_certificado::falhou},
        {"processo encerrado, PDF pela metade",
         aqui,
         processo_inexistente,
         false,
         {},
         QByteArray("%PDF-1.3\n"),
         estado_certificado::falhou},
        {"processo encerrado, só o PDF de antes",
         aqui,
         processo_inexistente,
         false,
         pdf,
         {},
         estado_certificado::falhou},
        {"processo em execução", aqui, vivo, false, {}, {}, estado_certificado::em_emissao},
        {"id reaproveitado, prazo vencido", aqui, vivo, true, {}, {}, estado_certificado::falhou},
        // This process started after that reservation: it only has the id.
        {"id reaproveitado depois da reserva, prazo em dia",
         aqui,
         vivo,
         false,
         {},
         {},
         estado_certificado::falhou,
         QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)},
        {"outra máquina, prazo em dia",
         "outra-bancada",
         processo_inexistente,
         false,
         {},
         {},
         estado_certificado::em_emissao},
        {"outra máquina, prazo vencido", "outra-bancada", vivo, true, {}, pdf, estado_certificado::emitido},
    };
    std::vector<std::pair<qint64, const Caso*>> reservas;
    int n = 0;
    for (const Caso& c : casos) {
        const QString destino = tmp.pasta() + QString("c%1.pdf").arg(n++);
        if (c.antes)
            escrever(destino, *c.antes);
        const DonoEmissao dono{c.maquina, c.processo,
                               c.reservado_em.isValid() ? c.reservado_em : QDateTime::currentDateTimeUtc()};
        const ReservaNumero r = registro().reservar(certificado(QString::number(n), destino), false, dono);
        ASSERT_TRUE(r.reservado);
        if (c.depois)
            escrever(destino, *c.depois);
        if (c.prazo_vencido)
            tmp.executar(QString("UPDATE CERTIFICADO SET reserva_ate = '2020-01-01T00:00:00.000Z' "
                                 "WHERE id_certificado = %1")
                             .arg(r.linha.id_certificado));
        reservas.emplace_back(r.linha.id_certificado, &c);
    }
    EXPECT_EQ(registro().acertar_pendentes(), 7);
    for (const auto& [id, c] : reservas) {
        EXPECT_EQ(estado(id), c->esperado) << c->nome;
        const CertificadoEmitido linha = [&, id = id] {
            for (const CertificadoEmitido& l : registro().listar())
                if (l.id_certificado == id)
                    return l;
            return CertificadoEmitido{};
        }();
        if (c->esperado == estado_certificado::emitido) {
            EXPECT_EQ(linha.sha256_pdf, sha256_arquivo(linha.caminho_pdf)) << c->nome;
            EXPECT_EQ(verificar_integridade(linha), Integridade::integro) << c->nome;
        }
    }
    // Settled rows stay settled.
    EXPECT_EQ(registro().acertar_pendentes(), 0);
}

TEST(DonoEmissao, AnEndedProcessIsGoneWhileItsParentStillHoldsIt)
{
    // Ended, but not yet collected: the id still names a process object (a
    // handle held on Windows, a zombie on Linux).
#ifdef _WIN32
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION filho{};
    wchar_t linha[] = L"cmd.exe /c exit 0";
    ASSERT_TRUE(CreateProcessW(nullptr, linha, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &inicio, &filho));
    ASSERT_EQ(WaitForSingleObject(filho.hProcess, 30000), WAIT_OBJECT_0);
    const qint64 id = filho.dwProcessId;
#else
    const pid_t id = ::fork();
    ASSERT_GE(id, 0);
    if (id == 0)
        ::_exit(0);
    siginfo_t fim{};
    for (int i = 0; i < 3000 && fim.si_pid == 0; ++i) {
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(id), &fim, WEXITED | WNOHANG | WNOWAIT), 0);
        if (fim.si_pid == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(fim.si_pid, id);
#endif
    EXPECT_FALSE(processo_em_execucao(id, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(processo_em_execucao(dono_deste_processo().processo, QDateTime::currentDateTimeUtc()));
#ifdef _WIN32
    CloseHandle(filho.hThread);
    CloseHandle(filho.hProcess);
#else
    ::waitpid(id, nullptr, 0);
#endif
}

TEST_F(Reserva, RenewingExtendsTheLeaseOfALiveReservationOnly)
{
    const ReservaNumero r = registro().reservar(certificado("0009"), false);
    tmp.executar("UPDATE CERTIFICADO SET reserva_ate = '2020-01-01T00:00:00.000Z'");
    registro().renovar_reserva(r.linha.id_certificado);
    EXPECT_GT(ler_instante(registro().listar().front().reserva_ate), QDateTime::currentDateTimeUtc());

    registro().marcar_falhou(r.linha.id_certificado);
    registro().renovar_reserva(r.linha.id_certificado);
    EXPECT_TRUE(registro().listar().front().reserva_ate.isEmpty());
}

TEST_F(Reserva, AnEmissionAsksBeforeARevisionAndMarksWhatItGaveUp)
{
    const QString destino = tmp.pasta() + "c.pdf";
    std::vector<qint64> perguntas;
    {
        EmissaoRegistrada primeira(tmp.pasta());
        ASSERT_EQ(primeira.reservar(certificado("0001", destino), {}),
                  EmissaoRegistrada::Resultado::reservado);
        primeira.completar(destino, "ab", "2026-03-05T10:00:05");
    }
    const auto responder = [&](bool sim) {
        return [&perguntas, sim](const CertificadoEmitido& p) -> std::optional<QString> {
            perguntas.push_back(p.id_certificado);
            if (!sim)
                return std::nullopt;
            return QStringLiteral("Endereço do cliente corrigido");
        };
    };
    {
        EmissaoRegistrada recusada(tmp.pasta());
        EXPECT_EQ(recusada.reservar(certificado("0001", destino), responder(false)),
                  EmissaoRegistrada::Resultado::recusado);
        EXPECT_EQ(recusada.reserva().primeira->id_certificado, 1);
    }
    EXPECT_EQ(registro().listar().size(), 1u);
    {
        // Accepted, but the PDF never came: the revision is kept as failed.
        EmissaoRegistrada revisao(tmp.pasta());
        ASSERT_EQ(revisao.reservar(certificado("0001", destino), responder(true)),
                  EmissaoRegistrada::Resultado::reservado);
        EXPECT_EQ(revisao.reserva().linha.revisao, 1);
    }
    EXPECT_EQ(perguntas, (std::vector<qint64>{1, 1}));
    ASSERT_EQ(registro().listar().size(), 2u);
    EXPECT_EQ(registro().listar()[1].estado, estado_certificado::falhou);
    // The revision's row keeps its reason; the first issue has none.
    EXPECT_EQ(registro().listar()[1].motivo_revisao, "Endereço do cliente corrigido");
    EXPECT_EQ(registro().listar()[0].motivo_revisao, "");

    // A register held by another program past the wait is unavailable, with
    // the engine's reason; nothing was stored.
    const teste::EsperaBancoCurta espera;
    const teste::OutraConexao outra(tmp.caminho(), "BEGIN EXCLUSIVE");
    EmissaoRegistrada bloqueada(tmp.pasta());
    EXPECT_EQ(bloqueada.reservar(certificado("0002", destino), responder(true)),
              EmissaoRegistrada::Resultado::indisponivel);
    try {
        std::rethrow_exception(bloqueada.falha());
    } catch (const FalhaBanco& f) {
        EXPECT_STREQ(f.what(), "database is locked");
    }
}
