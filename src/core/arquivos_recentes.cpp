/*
 * Keeps the recent calibration files as one string list in the settings: each change reads the
 * stored list, edits that copy and writes it back whole.
 */
#include "core/arquivos_recentes.h"

#include "core/preferencias.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace qpc {

namespace {

const QString CHAVE = QStringLiteral("arquivos_recentes");

// Makes the path absolute but does not resolve symbolic links, so a link and its target count as
// two entries.
QString normalizado(const QString& caminho)
{
    return QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath());
}

bool mesmo_arquivo(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

void retirar(QStringList& lista, const QString& caminho)
{
    lista.removeIf([&caminho](const QString& c) { return mesmo_arquivo(c, caminho); });
}

} // namespace

QStringList ArquivosRecentes::lista() const
{
    QStringList lista = preferencias_programa().value(CHAVE).toStringList();
    // Empty entries go before the cut, so they take none of the `maximo` places.
    lista.removeAll(QString());
    return lista.mid(0, maximo);
}

void ArquivosRecentes::registrar(const QString& caminho)
{
    if (!caminho.endsWith(QLatin1String(".qpcx"), Qt::CaseInsensitive))
        return;
    const QString c = normalizado(caminho);
    QStringList l = lista();
    // Removing before prepending moves a reopened file to the front; a new sixth path pushes out
    // the oldest at the cut below.
    retirar(l, c);
    l.prepend(c);
    gravar(l.mid(0, maximo));
}

void ArquivosRecentes::remover(const QString& caminho)
{
    QStringList l = lista();
    // Normalized as in registrar(), since a relative path would not match the absolute one stored.
    retirar(l, normalizado(caminho));
    gravar(l);
}

void ArquivosRecentes::gravar(const QStringList& lista)
{
    QSettings s = preferencias_programa();
    s.setValue(CHAVE, lista);
}

} // namespace qpc
