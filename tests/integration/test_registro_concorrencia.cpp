// Several qpc80-cli processes emitting one number against one register at
// once, and emissions killed at chosen points: the register never issues a
// number twice unnoticed and never leaves a PDF without its row. The same on
// the local QPC80.db and on the lab's server (the test's own PostgreSQL).

#include "core/parada_teste.h"
#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/linha_comando.h"
#include "support/servidor_postgresql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace qpc;
using teste::BancoTemporario;
using ::testing::HasSubstr;

namespace {

const QString exemplo = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

// Ended at its test stop, without any clean-up: killed by a signal on Linux;
// on Windows TerminateProcess leaves only the exit code it was given.
void terminou_na_parada(const QProcess& p)
{
#ifdef _WIN32
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), codigo_parada_teste);
#else
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
#endif
}

class Concorrencia : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        instalacao.executar(BancoTemporario::esquema());
        instalacao.configurar_sem_ajustes();
        if (std::string(GetParam()) == "servidor") {
            QPC80_SERVIDOR_OU_PULAR(servidor);
            conexao_servidor = servidor->banco_novo();
        }
    }

    // The example calibration under another certificate number.
    QString calibracao(const QString& numero) const
    {
        QFile f(exemplo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(f.readAll().toStdString());
        j["tk_vars"]["n_certificado"] = numero.toStdString();
        const QString caminho = saidas.filePath(numero + ".qpcx");
        QFile saida(caminho);
        EXPECT_TRUE(saida.open(QIODevice::WriteOnly));
        saida.write(QByteArray::fromStdString(j.dump(4)));
        return caminho;
    }

    std::unique_ptr<QProcess> iniciar(const QString& qpcx, const QString& pdf, const QStringList& mais = {},
                                      const QString& parada = {}) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        if (!parada.isEmpty())
            ambiente.insert("QPC80_PARADA_TESTE", parada);
        p->setProcessEnvironment(ambiente);
        p->start(QString(QPC80_BIN) + "/qpc80-cli",
                 QStringList{"certificado", qpcx, "--saida", pdf, "--pasta-instalacao", instalacao.pasta()} +
                     (conexao_servidor.isEmpty() ? QStringList{} : QStringList{"--banco", conexao_servidor}) +
                     mais);
        return p;
    }

    std::vector<CertificadoEmitido> linhas(const QString& numero) const
    {
        std::vector<CertificadoEmitido> r;
        const RegistroCertificados registro = conexao_servidor.isEmpty()
                                                  ? RegistroCertificados(instalacao.pasta())
                                                  : RegistroCertificados(banco_servidor(conexao_servidor));
        for (const CertificadoEmitido& c : registro.listar())
            if (c.n_certificado == numero)
                r.push_back(c);
        return r;
    }

    BancoTemporario instalacao;
    QTemporaryDir saidas;
    // Empty: the local QPC80.db of the installation.
    QString conexao_servidor;
};

INSTANTIATE_TEST_SUITE_P(Bancos, Concorrencia, ::testing::Values("local", "servidor"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

TEST_P(Concorrencia, ManyProcessesAtOnceGetExactlyOneFirstIssuePerNumber)
{
    constexpr int processos = 4;
    constexpr int rodadas_sem_revisao = 20;
    constexpr int rodadas_com_revisao = 8;
    for (int rodada = 0; rodada < rodadas_sem_revisao + rodadas_com_revisao; ++rodada) {
        const bool revisao = rodada >= rodadas_sem_revisao;
        const QString numero = QString("R-%1").arg(rodada);
        SCOPED_TRACE(numero.toStdString());
        const QString qpcx = calibracao(numero);
        std::vector<std::unique_ptr<QProcess>> emissores;
        for (int i = 0; i < processos; ++i)
            emissores.push_back(
                iniciar(qpcx, saidas.filePath(QString("%1-%2.pdf").arg(numero).arg(i)),
                        revisao ? QStringList{"--revisao", "--motivo", "Dados corrigidos"} : QStringList{}));
        std::map<int, int> codigos;
        for (auto& p : emissores) {
            ASSERT_TRUE(p->waitForFinished(60000));
            ++codigos[p->exitCode()];
            if (p->exitCode() == 1) {
                EXPECT_THAT(QString::fromUtf8(p->readAllStandardError()).toStdString(),
                            HasSubstr("O certificado N° " + numero.toStdString() + " já foi emitido em "));
            }
        }
        const std::vector<CertificadoEmitido> registradas = linhas(numero);
        if (!revisao) {
            // One issued it; every other was refused and wrote nothing.
            EXPECT_EQ(codigos, (std::map<int, int>{{0, 1}, {1, processos - 1}}));
            ASSERT_EQ(registradas.size(), 1u);
            EXPECT_EQ(registradas[0].revisao, 0);
            EXPECT_EQ(QDir(saidas.path()).entryList({numero + "-*.pdf"}).size(), 1);
        } else {
            // Asked for revisions: one first issue, and revisions 1, 2, 3.
            EXPECT_EQ(codigos, (std::map<int, int>{{0, processos}}));
            ASSERT_EQ(registradas.size(), size_t(processos));
            std::set<int> revisoes;
            int primeiras = 0;
            for (const CertificadoEmitido& c : registradas) {
                revisoes.insert(c.revisao);
                primeiras += !c.revisao_de.has_value();
            }
            EXPECT_EQ(primeiras, 1);
            EXPECT_EQ(revisoes, (std::set<int>{0, 1, 2, 3}));
        }
        for (const CertificadoEmitido& c : registradas) {
            EXPECT_EQ(c.estado, estado_certificado::emitido);
            EXPECT_EQ(verificar_integridade(c), Integridade::integro);
        }
    }
}

TEST_P(Concorrencia, AnEmissionKilledAtAnyPointIsSettledByTheNext)
{
    const struct {
        const char* ponto;
        bool pdf; // the PDF was in place when it died
    } casos[] = {{"apos_reserva", false}, {"apos_renomear", true}, {"antes_de_completar", true}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ponto);
        const QString numero = QString("K-%1").arg(n++);
        const QString qpcx = calibracao(numero);
        const QString pdf = saidas.filePath(numero + ".pdf");
        const std::unique_ptr<QProcess> morto = iniciar(qpcx, pdf, {}, c.ponto);
        ASSERT_TRUE(morto->waitForFinished(60000));
        terminou_na_parada(*morto);
        EXPECT_EQ(QFile::exists(pdf), c.pdf);
        // Left reserved: a PDF on disk always has its row.
        ASSERT_EQ(linhas(numero).size(), 1u);
        EXPECT_EQ(linhas(numero)[0].estado, estado_certificado::em_emissao);
        EXPECT_EQ(linhas(numero)[0].caminho_pdf, QDir::toNativeSeparators(pdf));

        // The next emission of the same number settles it first.
        const QString outro = saidas.filePath(numero + "-de-novo.pdf");
        const std::unique_ptr<QProcess> seguinte = iniciar(qpcx, outro);
        ASSERT_TRUE(seguinte->waitForFinished(60000));
        const std::vector<CertificadoEmitido> depois = linhas(numero);
        if (c.pdf) {
            // Issued: the dead emission's row is complete and the number
            // is refused without --revisao.
            EXPECT_EQ(seguinte->exitCode(), 1);
            ASSERT_EQ(depois.size(), 1u);
            EXPECT_EQ(depois[0].estado, estado_certificado::emitido);
            EXPECT_EQ(verificar_integridade(depois[0]), Integridade::integro);
        } else {
            // Never issued: kept as failed, and the number is free.
            EXPECT_EQ(seguinte->exitCode(), 0) << seguinte->readAllStandardError().toStdString();
            ASSERT_EQ(depois.size(), 2u);
            EXPECT_EQ(depois[0].estado, estado_certificado::falhou);
            EXPECT_EQ(depois[1].estado, estado_certificado::emitido);
            EXPECT_EQ(depois[1].revisao, 0);
            EXPECT_FALSE(depois[1].revisao_de.has_value());
        }
    }
}
