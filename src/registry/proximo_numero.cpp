#include "registry/proximo_numero.h"

#include <QRegularExpression>

#include <optional>

namespace qpc {

namespace {

struct Partes {
    QString texto;
    QString prefixo;
    QString digitos;
    QString ano; // "/2025" or empty
};

std::optional<Partes> separar(const QString& numero)
{
    static const QRegularExpression forma(QStringLiteral("^(\\D*)(\\d+)(/\\d{4})?$"));
    const QRegularExpressionMatch m = forma.match(numero);
    if (!m.hasMatch())
        return std::nullopt;
    return Partes{numero, m.captured(1), m.captured(2), m.captured(3)};
}

// Digit runs of any length compared as the numbers they write.
int comparar_contagem(const QString& a, const QString& b)
{
    const auto sem_zeros = [](const QString& d) {
        int i = 0;
        while (i < d.size() - 1 && d[i] == QLatin1Char('0'))
            ++i;
        return d.mid(i);
    };
    const QString x = sem_zeros(a);
    const QString y = sem_zeros(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

bool menor(const Partes& a, const Partes& b)
{
    if (a.ano != b.ano)
        return a.ano < b.ano;
    return comparar_contagem(a.digitos, b.digitos) < 0;
}

QString mais_um(QString digitos)
{
    for (int i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != QLatin1Char('9')) {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digitos;
}

} // namespace

ProximoNumero proximo_numero(const QStringList& numeros)
{
    ProximoNumero r;
    std::optional<Partes> maior;
    for (const QString& bruto : numeros) {
        const QString numero = bruto.trimmed();
        if (numero.isEmpty())
            continue;
        const std::optional<Partes> p = separar(numero);
        if (!p) {
            r.situacao = ProximoNumero::Situacao::sem_padrao;
            r.fora_do_padrao = {numero};
            return r;
        }
        if (maior && (p->prefixo != maior->prefixo || p->ano.isEmpty() != maior->ano.isEmpty())) {
            r.situacao = ProximoNumero::Situacao::sem_padrao;
            r.fora_do_padrao = {maior->texto, numero};
            return r;
        }
        if (!maior || menor(*maior, *p))
            maior = p;
    }
    if (maior) {
        r.situacao = ProximoNumero::Situacao::achado;
        r.numero = maior->prefixo + mais_um(maior->digitos) + maior->ano;
    }
    return r;
}

} // namespace qpc
