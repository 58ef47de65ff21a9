/*
 * Sorts the command line in one pass into options and a first plain argument, keeping the options
 * unparsed until one is looked up by name.
 */
#include "app/argumentos.h"

namespace qpc {

std::optional<QString> ArgumentosLinha::opcao(const QString& nome) const
{
    const QString chave = QStringLiteral("--") + nome;
    std::optional<QString> valor;
    for (const QString& o : opcoes) {
        // The name must match exactly or be followed by "=": "--portal" does not answer for
        // "porta", and "--porta=a=b" gives "a=b".
        if (o == chave)
            valor = QString();
        else if (o.startsWith(chave + QLatin1Char('=')))
            valor = o.mid(chave.size() + 1);
    }
    return valor;
}

ArgumentosLinha interpretar_argumentos(const QStringList& argumentos)
{
    ArgumentosLinha r;
    bool so_caminhos = false;
    for (const QString& a : argumentos) {
        // "--" ends the options, so a file whose name starts with "--" can be opened.
        if (!so_caminhos && a == QLatin1String("--"))
            so_caminhos = true;
        else if (!so_caminhos && a.startsWith(QLatin1String("--")))
            r.opcoes << a;
        else if (!r.caminho)
            r.caminho = a;
    }
    return r;
}

} // namespace qpc
