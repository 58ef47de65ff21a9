#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qpc::teste {

struct SaidaCli {
    int codigo = -1;
    QByteArray bytes; // standard output as written
    QString out;      // the same, decoded: the tool writes UTF-8 everywhere
    QString err;
};

// The Windows program in place of this build's, when QPC80_CLI_WINDOWS names
// a command that runs it (scripts/testar-windows.sh: qpc80-cli.exe under
// Wine), so these tests read back the certificates it writes.
inline QString cli_windows()
{
    return qEnvironmentVariable("QPC80_CLI_WINDOWS");
}

// A path as the tool shows it: with the separators of the system it runs on.
inline QString como_a_cli_mostra(QString caminho)
{
    return cli_windows().isEmpty() ? QDir::toNativeSeparators(caminho) : caminho.replace('/', '\\');
}

// Runs build/bin/qpc80-cli (or the Windows one) with `args` to its end.
inline SaidaCli rodar_cli(const QStringList& args)
{
    QProcess p;
    p.start(cli_windows().isEmpty() ? QString(QPC80_BIN) + "/qpc80-cli" : cli_windows(), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    SaidaCli s;
    s.codigo = p.exitCode();
    s.bytes = p.readAllStandardOutput();
    // Windows' text-mode output ends lines with CR LF.
    s.out = QString::fromUtf8(s.bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.err = QString::fromUtf8(p.readAllStandardError()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

} // namespace qpc::teste
