#pragma once

#include <QByteArray>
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

// Runs build/bin/qpc80-cli with `args` to its end.
inline SaidaCli rodar_cli(const QStringList& args)
{
    QProcess p;
    p.start(QString(QPC80_BIN) + "/qpc80-cli", args);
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
