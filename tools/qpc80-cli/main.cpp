#include "comandos.h"

#include "core/arquivos.h"
#include "core/console.h"

#include <QCoreApplication>

#include <cstdio>

std::map<QString, Comando>& comandos()
{
    static std::map<QString, Comando> mapa;
    return mapa;
}

int uso_invalido(const QString& motivo, const char* ajuda)
{
    std::fprintf(stderr, "%s\n\n%s", motivo.toUtf8().constData(), ajuda);
    return SAIDA_USO;
}

QString pasta_instalacao(QString pasta)
{
    if (pasta.isEmpty())
        pasta = qpc::local_instalado();
    if (!pasta.endsWith('/') && !pasta.endsWith('\\'))
        pasta += '/';
    return pasta;
}

namespace {

void ajuda_geral(FILE* saida)
{
    std::fprintf(saida, "Uso: qpc80-cli COMANDO [opções]\n\nComandos:\n");
    for (const auto& [nome, c] : comandos())
        std::fprintf(saida, "  %-14s %s\n", nome.toUtf8().constData(), c.resumo.toUtf8().constData());
    std::fprintf(saida, "\n'qpc80-cli COMANDO --help' explica cada comando.\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qpc::saida_utf8_no_console();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        ajuda_geral(stderr);
        return SAIDA_USO;
    }
    const QString nome = args.takeFirst();
    if (nome == "--help" || nome == "-h" || nome == "ajuda") {
        ajuda_geral(stdout);
        return 0;
    }
    const auto it = comandos().find(nome);
    if (it == comandos().end()) {
        std::fprintf(stderr, "Comando desconhecido: %s\n\n", nome.toUtf8().constData());
        ajuda_geral(stderr);
        return SAIDA_USO;
    }
    return it->second.rodar(args);
}
