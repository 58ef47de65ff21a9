// Mark-up, layout and the PDF writer: any text as a paragraph and as a table
// cell lays out into a PDF or throws std::runtime_error with its reason.

#include "certificate/pdf/documento.h"
#include "certificate/pdf/montador.h"
#include "certificate/pdf/paragrafo.h"
#include "certificate/pdf/tabela.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

using namespace qpc::pdf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    try {
        Estilo estilo;
        estilo.alinhamento = Alinhamento::justificado;
        auto tabela = std::make_shared<Tabela>(
            std::vector<std::vector<Tabela::Conteudo>>{{texto, QString("x")}, {QString("y"), texto}},
            std::vector<std::optional<double>>{79.2, std::nullopt});
        tabela->grade(0.25).repetir_linhas(1);
        Documento doc;
        Montador montador;
        montador.montar(doc, {std::make_shared<Paragrafo>(texto, estilo), tabela});
    } catch (const std::runtime_error&) {
    }
    return 0;
}
