#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qpc::teste {

struct SaidaCertificadoCli {
    int codigo = -1;
    QString out;
    QString err;
};

// Runs "qpc80-cli certificado" with `args`. Every text the tool prints is
// UTF-8, on a Windows console too.
inline SaidaCertificadoCli rodar_certificado_cli(const QStringList& args)
{
    QProcess p;
    p.start(QString(QPC80_BIN) + "/qpc80-cli", QStringList{"certificado"} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline const QString exemplo_certificado = QString(QPC80_EXEMPLOS) + "/certificado-exemplo.qpcx";

} // namespace qpc::teste
