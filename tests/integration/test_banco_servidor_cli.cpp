// The tools against the lab's server (the test's own PostgreSQL): criar-banco
// makes its tables and moves a lab's QPC80.db into it, qpc80-cli --banco
// emits and lists there, and a server that is not there or an address with
// a password stop the command.

#include "registry/banco_clientes.h"
#include "registry/registro_certificados.h"
#include "support/banco_temporario.h"
#include "support/linha_comando.h"
#include "support/servidor_postgresql.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace qpc;
using teste::BancoTemporario;
using teste::ServidorPostgresql;
using ::testing::HasSubstr;

namespace {

const QString exemplo_banco = QString(QPC80_EXEMPLOS) + "/QPC80-exemplo.db";
const QString exemplo_calibracao = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

teste::SaidaCli criar_banco(const QStringList& args)
{
    QProcess p;
    p.start(QString(QPC80_BIN) + "/criar-banco", args);
    EXPECT_TRUE(p.waitForFinished(60000));
    teste::SaidaCli s;
    s.codigo = p.exitCode();
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// Every stored field of a row, to compare rows read from two databases.
QStringList campos(const CertificadoEmitido& c)
{
    return {QString::number(c.id_certificado),
            c.n_certificado,
            QString::number(c.revisao),
            c.revisao_de ? QString::number(*c.revisao_de) : "-",
            c.data_emissao,
            c.data_calibracao,
            c.nome_cliente,
            c.solicitante,
            c.tipo_inst_calibrado,
            c.fabricante,
            c.modelo,
            c.n_serie,
            c.n_identificacao,
            c.n_serie_ger,
            c.caminho_pdf,
            c.sha256_pdf,
            c.caminho_qpcx,
            c.caminho_dcc,
            c.sha256_dcc,
            c.gravado_em,
            c.estado,
            c.emissor_maquina,
            QString::number(c.emissor_processo),
            c.emissor_inicio,
            c.reserva_ate,
            c.motivo_revisao};
}

std::vector<QStringList> registro_de(const RegistroCertificados& r)
{
    std::vector<QStringList> linhas;
    for (const CertificadoEmitido& c : r.listar())
        linhas.push_back(campos(c));
    return linhas;
}

QByteArray hash_do_arquivo(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(BancoServidorCli, CopyingTheExampleLabGivesTheSameClientsAndRegisterBackWithTheirIds)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = servidor->banco_vazio();
    const QByteArray antes = hash_do_arquivo(exemplo_banco);

    const teste::SaidaCli copia = criar_banco({"--copiar-de", exemplo_banco, "--postgresql", conexao});
    ASSERT_EQ(copia.codigo, 0) << copia.err.toStdString();
    EXPECT_THAT(copia.out.toStdString(), HasSubstr(": 4 clientes, 1 textos de idioma, 7 certificados"));
    // The lab's file is read, never changed.
    EXPECT_EQ(hash_do_arquivo(exemplo_banco), antes);

    // Read back beside a copy of the file, as the program reads it.
    const BancoTemporario lab;
    lab.copiar_de(exemplo_banco);
    const BancoClientes local(banco_local(lab.pasta()));
    const BancoClientes no_servidor(banco_servidor(conexao));
    EXPECT_EQ(no_servidor.conectar().listar(), local.conectar().listar());
    EXPECT_EQ(no_servidor.conectar().idiomas(), local.conectar().idiomas());
    const RegistroCertificados registro_local(banco_local(lab.pasta()));
    const RegistroCertificados registro_servidor(banco_servidor(conexao));
    EXPECT_EQ(registro_de(registro_servidor), registro_de(registro_local));
    ASSERT_EQ(registro_de(registro_servidor).size(), 7u);

    // The revision still points at its first issue, the failed row frees
    // nothing it should not, and new rows get ids past the copied ones.
    const std::optional<CertificadoEmitido> primeira = registro_servidor.primeira_emissao("0427/2026");
    ASSERT_TRUE(primeira);
    EXPECT_EQ(primeira->id_certificado, 6);
    EXPECT_EQ(registro_servidor.primeira_emissao("0428/2026")->id_certificado, 10);
    CertificadoEmitido revisao;
    revisao.n_certificado = "0427/2026";
    revisao.gravado_em = "2026-03-20T10:00:00";
    revisao.motivo_revisao = "Outra correção";
    const ReservaNumero r = registro_servidor.reservar(revisao, true);
    EXPECT_EQ(r.linha.revisao, 2);
    EXPECT_EQ(r.linha.id_certificado, 12);
    EXPECT_EQ(r.anterior->id_certificado, 9);
    no_servidor.conectar().adicionar("Cliente novo", "Rua nova");
    EXPECT_EQ(no_servidor.conectar().listar().back().id_cliente, "8");

    // A server that already holds a lab takes no second one, and keeps its own.
    const std::vector<QStringList> depois = registro_de(registro_servidor);
    const teste::SaidaCli de_novo = criar_banco({"--copiar-de", exemplo_banco, "--postgresql", conexao});
    EXPECT_EQ(de_novo.codigo, 1);
    EXPECT_THAT(de_novo.err.toStdString(),
                HasSubstr("nada foi copiado: O banco do servidor já tem clientes"));
    EXPECT_EQ(registro_de(registro_servidor), depois);
    EXPECT_EQ(no_servidor.conectar().listar().size(), 5u);
}

TEST(BancoServidorCli, ACopyThatBreaksARuleOfTheServerLeavesItEmpty)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    // A register of an old build with a number issued twice as a first issue.
    const BancoTemporario lab;
    lab.copiar_de(exemplo_banco);
    lab.executar("UPDATE CERTIFICADO SET revisao = 0, revisao_de = NULL WHERE id_certificado = 9;");
    const QString conexao = servidor->banco_novo();
    const teste::SaidaCli copia = criar_banco({"--copiar-de", lab.caminho(), "--postgresql", conexao});
    EXPECT_EQ(copia.codigo, 1);
    EXPECT_THAT(copia.err.toStdString(), HasSubstr("certificado_primeira_emissao"));
    EXPECT_THAT(copia.err.toStdString(), HasSubstr("0427/2026"));
    EXPECT_TRUE(BancoClientes(banco_servidor(conexao)).conectar().listar().empty());
    EXPECT_TRUE(RegistroCertificados(banco_servidor(conexao)).listar().empty());
}

TEST(BancoServidorCli, CreatingTheTablesTwiceKeepsTheFirstAndTheCommandsWorkOnThem)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = servidor->banco_vazio();
    const teste::SaidaCli criado = criar_banco({"--postgresql", conexao});
    ASSERT_EQ(criado.codigo, 0) << criado.err.toStdString();
    EXPECT_THAT(criado.out.toStdString(), HasSubstr("tabelas criadas em"));
    BancoClientes(banco_servidor(conexao)).conectar().adicionar("Guardado", "Rua 1");
    const teste::SaidaCli de_novo = criar_banco({"--postgresql", conexao});
    EXPECT_EQ(de_novo.codigo, 0);
    EXPECT_THAT(de_novo.out.toStdString(), HasSubstr("já tem as tabelas; nada mudou"));
    EXPECT_EQ(BancoClientes(banco_servidor(conexao)).conectar().listar().size(), 1u);
    EXPECT_EQ(BancoClientes(banco_servidor(conexao)).conectar().idiomas(), QStringList{"pt_BR"});

    // An emission and the listing on the server; the installation's own
    // QPC80.db stays without a register.
    BancoTemporario instalacao;
    instalacao.executar(BancoTemporario::esquema());
    instalacao.configurar_sem_ajustes();
    const QTemporaryDir saidas;
    const teste::SaidaCli emitido =
        teste::rodar_cli({"certificado", exemplo_calibracao, "--saida", saidas.filePath("c.pdf"),
                          "--pasta-instalacao", instalacao.pasta(), "--banco", conexao});
    ASSERT_EQ(emitido.codigo, 0) << emitido.err.toStdString();
    const teste::SaidaCli lista = teste::rodar_cli({"registro", "--banco", conexao});
    EXPECT_EQ(lista.codigo, 0);
    EXPECT_THAT(lista.out.toStdString(), HasSubstr("0427/2026;;13/03/2026"));
    EXPECT_TRUE(RegistroCertificados(banco_local(instalacao.pasta())).listar().empty());
}

TEST(BancoServidorCli, AnUnreachableServerOrAPasswordInTheAddressStopsTheCommand)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    BancoTemporario instalacao;
    instalacao.executar(BancoTemporario::esquema());
    instalacao.configurar_sem_ajustes();
    const QTemporaryDir saidas;
    const QString ausente = servidor->conexao_inexistente();
    const std::string sem_servidor = "Não foi possível conectar ao servidor PostgreSQL " +
                                     servidor->pasta().toStdString() + "/sem-servidor:5432 (banco qpc80)";
    struct Caso {
        QStringList args;
        int codigo;
        std::string erro;
    };
    const Caso casos[] = {
        // The register cannot be had: the emission is refused as always.
        {{"certificado", exemplo_calibracao, "--saida", saidas.filePath("a.pdf"), "--pasta-instalacao",
          instalacao.pasta(), "--banco", ausente},
         8,
         sem_servidor},
        {{"registro", "--banco", ausente}, 1, sem_servidor},
        {{"registro", "--banco", "host=servidor password=segredo"}, 2, "não pode conter a senha"},
        {{"registro", "--banco"}, 2, "Falta o valor de --banco."},
        {{"--copiar-de", exemplo_banco, "--postgresql", ausente}, 1, "nada foi copiado: " + sem_servidor},
        {{"--postgresql", "postgresql://tecnico:segredo@servidor/lab"}, 2, "não pode conter a senha"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const bool cli = c.args[0] == "certificado" || c.args[0] == "registro";
        const teste::SaidaCli s = cli ? teste::rodar_cli(c.args) : criar_banco(c.args);
        EXPECT_EQ(s.codigo, c.codigo);
        EXPECT_THAT(s.err.toStdString(), HasSubstr(c.erro));
    }
    EXPECT_FALSE(QFile::exists(saidas.filePath("a.pdf")));
    // Nothing fell back to the installation's file.
    EXPECT_TRUE(RegistroCertificados(banco_local(instalacao.pasta())).listar().empty());
}

#ifndef _WIN32
TEST(BancoServidorCli, ThePasswordTheFileLacksIsAskedOnTheTerminalWithoutEcho)
{
    QPC80_SERVIDOR_OU_PULAR(servidor);
    const QString conexao = ServidorPostgresql::conexao_com_senha(servidor->banco_novo());
    const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(mestre, 0);
    ASSERT_EQ(grantpt(mestre), 0);
    ASSERT_EQ(unlockpt(mestre), 0);
    const QString terminal = QString::fromLocal8Bit(ptsname(mestre));
    const QTemporaryDir pasta;
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("PGPASSFILE", pasta.filePath("nenhum"));
    p.setProcessEnvironment(ambiente);
    p.setStandardInputFile(terminal);
    p.setReadChannel(QProcess::StandardError);
    p.start(QString(QPC80_BIN) + "/qpc80-cli", {"registro", "--banco", conexao});
    QByteArray erro;
    while (!erro.contains("Senha do servidor PostgreSQL") && p.waitForReadyRead(10000))
        erro += p.readAllStandardError();
    ASSERT_THAT(erro.toStdString(),
                HasSubstr("Senha do servidor PostgreSQL " + servidor->pasta().toStdString()));
    // The terminal does not echo while the password is typed.
    const int escravo = open(QFile::encodeName(terminal).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(escravo, 0);
    termios modo{};
    ASSERT_EQ(tcgetattr(escravo, &modo), 0);
    EXPECT_EQ(modo.c_lflag & ECHO, 0u);
    const QByteArray senha = teste::SENHA_DE_TESTE.toUtf8() + "\n";
    ASSERT_EQ(write(mestre, senha.constData(), static_cast<size_t>(senha.size())), senha.size());
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_THAT(QString::fromUtf8(p.readAllStandardOutput()).toStdString(),
                HasSubstr("N° Certificado;Revisão"));
    // Echo back on, and nothing of the password on the screen.
    ASSERT_EQ(tcgetattr(escravo, &modo), 0);
    EXPECT_NE(modo.c_lflag & ECHO, 0u);
    fcntl(mestre, F_SETFL, O_NONBLOCK);
    char tela[256];
    const ssize_t lidos = read(mestre, tela, sizeof tela);
    EXPECT_FALSE(
        QByteArray(tela, lidos > 0 ? static_cast<int>(lidos) : 0).contains(teste::SENHA_DE_TESTE.toUtf8()));
    close(escravo);
    close(mestre);
}
#endif
