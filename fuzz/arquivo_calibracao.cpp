// The .qpcx reader: any bytes give the content or a FalhaArquivoCalibracao;
// an accepted file written back (with the objects after the record) reads
// back to the same content, and writing that again gives the same bytes. The JSON pass under it accepts what
// the JSON library accepts, with the same events.

#include "core/arquivo_calibracao.h"
#include "support/eventos_json.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

qpc::Matriz matriz(const qpc::ConteudoCalibracao& c)
{
    qpc::Matriz m;
    for (const QStringList& linha : c.linhas)
        m.push_back(qpc::ler_linha(linha));
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    const auto esperado = qpc::teste::pela_biblioteca(texto);
    const auto obtido = qpc::teste::pelo_percurso(texto);
    if (obtido.aceito != esperado.aceito || (esperado.aceito && obtido.log != esperado.log))
        std::abort();

    qpc::ConteudoCalibracao lido;
    try {
        lido = qpc::interpretar_arquivo_calibracao(
            QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)));
    } catch (const qpc::FalhaArquivoCalibracao&) {
        return 0;
    }
    QByteArray escrito;
    try {
        escrito = qpc::gerar_arquivo_calibracao(lido.ficha, matriz(lido), lido.objetos);
    } catch (const std::runtime_error&) {
        return 0; // over the size limit once written out
    }
    const qpc::ConteudoCalibracao relido = qpc::interpretar_arquivo_calibracao(escrito);
    if (relido.ficha != lido.ficha || matriz(relido) != matriz(lido) ||
        relido.objetos.orcamento != lido.objetos.orcamento ||
        relido.objetos.conformidade != lido.objetos.conformidade)
        std::abort();
    if (qpc::gerar_arquivo_calibracao(relido.ficha, matriz(relido), relido.objetos) != escrito)
        std::abort();
    return 0;
}
