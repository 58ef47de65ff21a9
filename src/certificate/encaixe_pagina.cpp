/*
 * Finds the size at which a title or footer line fits the page by trying smaller sizes in turn,
 * and words the warnings for the technician. The two fitting functions return a TamanhoAjustado,
 * which the matching warning function turns into a message, or into an empty text if nothing
 * changed. The logo warning stands apart and looks only at the logo's drawn size.
 */
#include "certificate/encaixe_pagina.h"

#include "certificate/conf_relatorio.h"
#include "certificate/pdf/documento.h"
#include "certificate/pdf/winansi.h"

namespace qpc {

namespace {

// Slack for rounding in the computed width, so a line exactly as wide as the space still fits.
constexpr double folga = 1e-6;

QString tamanho_texto(double pontos)
{
    return QString::number(pontos).replace('.', ',');
}

} // namespace

TamanhoAjustado ajustar_titulo(int pedido, const std::function<bool(int)>& cabe)
{
    // Ends at the floor even if nothing fits: 14 tries 14, 13 and 12, while a request of 10 is
    // tried once and kept.
    for (int tamanho = pedido;; --tamanho) {
        const bool coube = cabe(tamanho);
        if (coube || tamanho <= MENOR_TAMANHO_TITULO)
            return {static_cast<double>(pedido), static_cast<double>(tamanho), coube};
    }
}

TamanhoAjustado ajustar_linha_rodape(pdf::Documento& doc, const QString& texto, const QString& fonte,
                                     double pedido, double largura)
{
    const QByteArray winansi = pdf::para_winansi(texto);
    // Counted in half points, so the steps never drift.
    for (int meios = static_cast<int>(pedido * 2);; --meios) {
        const double tamanho = meios / 2.0;
        const bool coube = doc.largura(winansi, fonte, tamanho) <= largura + folga;
        if (coube || tamanho <= MENOR_TAMANHO_RODAPE)
            return {pedido, tamanho, coube};
    }
}

QString aviso_titulo(const TamanhoAjustado& t)
{
    if (t.cabe && t.impresso == t.pedido)
        return QString();
    QString texto = QStringLiteral("O título não cabe no cabeçalho no tamanho %1; será impresso em %2")
                        .arg(tamanho_texto(t.pedido), tamanho_texto(t.impresso));
    if (!t.cabe)
        texto += QStringLiteral(" e, mesmo assim, não cabe");
    return texto;
}

QString aviso_linha_rodape(const QString& rotulo, const TamanhoAjustado& t)
{
    if (t.cabe && t.impresso == t.pedido)
        return QString();
    QString texto =
        QStringLiteral(
            "A linha \"%1\" do rodapé não cabe entre as margens no tamanho %2; será impressa em %3")
            .arg(rotulo, tamanho_texto(t.pedido), tamanho_texto(t.impresso));
    if (!t.cabe)
        texto += QStringLiteral(" e, mesmo assim, sai cortada nas bordas");
    return texto;
}

QString aviso_logo(const LogoCertificado& logo)
{
    if (logo.largura > 1 && logo.altura > 1)
        return QString();
    // When both sides are too small, only the width is named.
    const QString lado = logo.largura <= 1 ? QStringLiteral("de largura") : QStringLiteral("de altura");
    return QStringLiteral("O logo (%1 × %2 px) sai no cabeçalho com 1 pt %3 e não pode ser visto no "
                          "certificado")
        .arg(logo.largura_px)
        .arg(logo.altura_px)
        .arg(lado);
}

} // namespace qpc
