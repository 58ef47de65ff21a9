#include "certificate/pdf/marcacao.h"

#include <QRegularExpression>

#include <stdexcept>

namespace qpc::pdf {

namespace {

[[noreturn]] void rejeitar(const QString& motivo, const QString& marcacao)
{
    QString trecho = marcacao.left(80);
    if (marcacao.size() > 80)
        trecho += "…";
    throw std::runtime_error(
        QString("Marcação inválida no parágrafo (%1): \"%2\"").arg(motivo, trecho).toStdString());
}

double ler_tamanho(const QString& atributos, const QString& etiqueta, const QString& marcacao)
{
    static const QRegularExpression re(
        R"re(^\s+size\s*=\s*(?:"([0-9]+(?:\.[0-9]+)?)"|'([0-9]+(?:\.[0-9]+)?)'|([0-9]+(?:\.[0-9]+)?))\s*$)re");
    const auto m = re.match(atributos);
    if (!m.hasMatch())
        rejeitar(QString("etiqueta <%1> sem um tamanho válido").arg(etiqueta), marcacao);
    QString v = m.captured(1);
    if (v.isEmpty())
        v = m.captured(2);
    if (v.isEmpty())
        v = m.captured(3);
    const double tamanho = v.toDouble();
    if (tamanho <= 0 || tamanho > 200)
        rejeitar(QString("tamanho de fonte %1 fora do intervalo").arg(v), marcacao);
    return tamanho;
}

bool ler_entidade(const QString& m, int& i, QString& saida)
{
    static const QRegularExpression re(R"(&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]*);)");
    const auto r =
        re.match(m, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!r.hasMatch())
        return false;
    const QString nome = r.captured(1);
    char32_t c = 0;
    if (nome.startsWith("#x") || nome.startsWith("#X"))
        c = nome.mid(2).toUInt(nullptr, 16);
    else if (nome.startsWith('#'))
        c = nome.mid(1).toUInt();
    else if (nome == "amp")
        c = '&';
    else if (nome == "lt")
        c = '<';
    else if (nome == "gt")
        c = '>';
    else if (nome == "quot")
        c = '"';
    else if (nome == "apos")
        c = '\'';
    else if (nome == "nbsp")
        c = 0xA0;
    else
        rejeitar(QString("entidade desconhecida &%1;").arg(nome), m);
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        rejeitar(QString("caractere inválido &%1;").arg(nome), m);
    saida += QString::fromUcs4(&c, 1);
    i += r.capturedLength(0);
    return true;
}

} // namespace

std::vector<Trecho> interpretar_marcacao(const QString& m, double tamanho_base)
{
    std::vector<Trecho> trechos;
    std::vector<double> tamanhos{tamanho_base};
    int negrito = 0;
    QString atual;

    auto fechar_trecho = [&] {
        if (!atual.isEmpty())
            trechos.push_back({atual, negrito > 0, tamanhos.back(), false});
        atual.clear();
    };

    int i = 0;
    const int n = m.size();
    while (i < n) {
        const QChar c = m[i];
        if (c == '&') {
            if (!ler_entidade(m, i, atual)) {
                atual += c;
                ++i;
            }
            continue;
        }
        const bool inicia_etiqueta = c == '<' && i + 1 < n && (m[i + 1].isLetter() || m[i + 1] == '/');
        if (!inicia_etiqueta) {
            atual += c;
            ++i;
            continue;
        }
        const int fim = m.indexOf('>', i);
        if (fim < 0)
            rejeitar("etiqueta sem \">\"", m);
        const QString conteudo = m.mid(i + 1, fim - i - 1);
        i = fim + 1;
        static const QRegularExpression partes(R"(^(/?)([A-Za-z]+)(.*?)(/?)$)",
                                               QRegularExpression::DotMatchesEverythingOption);
        const auto p = partes.match(conteudo);
        if (!p.hasMatch())
            rejeitar(QString("etiqueta <%1> não reconhecida").arg(conteudo), m);
        const bool fecha = !p.captured(1).isEmpty();
        const QString nome = p.captured(2).toLower();
        const QString resto = p.captured(3);
        const bool vazia = !p.captured(4).isEmpty();
        if (nome == "br" && !fecha && resto.trimmed().isEmpty()) {
            fechar_trecho();
            trechos.push_back({QString(), negrito > 0, tamanhos.back(), true});
        } else if (nome == "b" && resto.trimmed().isEmpty() && !vazia) {
            fechar_trecho();
            if (!fecha) {
                ++negrito;
            } else if (negrito == 0) {
                rejeitar("</b> sem <b> correspondente", m);
            } else {
                --negrito;
            }
        } else if (nome == "font" && !vazia && !fecha) {
            fechar_trecho();
            tamanhos.push_back(ler_tamanho(resto, nome, m));
        } else if (nome == "font" && fecha && resto.trimmed().isEmpty() && !vazia) {
            fechar_trecho();
            if (tamanhos.size() == 1)
                rejeitar("</font> sem <font> correspondente", m);
            tamanhos.pop_back();
        } else {
            rejeitar(QString("etiqueta <%1> não reconhecida").arg(conteudo), m);
        }
    }
    fechar_trecho();
    if (negrito > 0)
        rejeitar("<b> sem </b>", m);
    if (tamanhos.size() > 1)
        rejeitar("<font> sem </font>", m);
    return trechos;
}

QString escapar_marcacao(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else
            r += c;
    }
    return r;
}

} // namespace qpc::pdf
