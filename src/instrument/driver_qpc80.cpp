/*
 * Fits the QPC-80 to the driver interface without state of its own: choosing the port and retrying
 * are delegated, and the decoded map is then turned into record values and results rows.
 */
#include "instrument/driver_qpc80.h"

#include "core/linhas_resultado.h"

namespace qpc {

QString DriverQPC80::modelo() const
{
    return QStringLiteral("QPC-80");
}

std::optional<QString> DriverQPC80::porta(const std::vector<PortaListada>& portas) const
{
    return porta_calibrador(portas);
}

std::vector<MemoriaCalibrador> DriverQPC80::memorias() const
{
    std::vector<MemoriaCalibrador> m;
    for (int i = 1; i <= 4; ++i)
        m.push_back({QStringLiteral("MEM%1").arg(i), QStringLiteral("Memória %1").arg(i)});
    return m;
}

DescargaMemoria DriverQPC80::descarregar(const AlvoDescarga& alvo, const FabricaLink& criar_link,
                                         const PerguntaRepetir& repetir, std::ostream& despejo) const
{
    DescargaMemoria d;
    // The qualification is needed: a plain descarregar would find this method, which hides the
    // free function of that name.
    d.dados = qpc::descarregar(alvo, criar_link, repetir, despejo);
    d.valores = d.dados.valores_ficha();
    // An absent point list reads as empty and so gives no rows.
    d.linhas = linhas_resultado(d.dados.pontos(QStringLiteral("pontos_padrao")),
                                d.dados.pontos(QStringLiteral("pontos_teste")));
    return d;
}

} // namespace qpc
