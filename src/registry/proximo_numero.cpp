#include "registry/proximo_numero.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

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
    // The shortest prefix, so the counter is the whole last run of digits; a
    // "/AAAA" is a year only behind a counter ("ABC/2025" counts 2025).
    static const QRegularExpression forma(QStringLiteral("^(.*?)([0-9]+)(/[0-9]{4})?$"));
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
    std::vector<Partes> partes;
    partes.reserve(numeros.size());
    for (const QString& bruto : numeros) {
        const QString numero = bruto.trimmed();
        if (numero.isEmpty())
            continue;
        r.estilo_de = numero;
        if (std::optional<Partes> p = separar(numero))
            partes.push_back(std::move(*p));
    }
    if (r.estilo_de.isEmpty())
        return r;
    if (partes.empty()) {
        r.situacao = ProximoNumero::Situacao::sem_padrao;
        return r;
    }
    const Partes& estilo = partes.back();
    const Partes* maior = &estilo;
    for (const Partes& p : partes)
        if (p.prefixo == estilo.prefixo && p.ano.isEmpty() == estilo.ano.isEmpty() && menor(*maior, p))
            maior = &p;
    r.situacao = ProximoNumero::Situacao::achado;
    r.numero = maior->prefixo + mais_um(maior->digitos) + maior->ano;
    r.estilo_de = estilo.texto;
    r.prefixo = estilo.prefixo;
    r.com_ano = !estilo.ano.isEmpty();
    return r;
}

QString dica_proximo_numero(const ProximoNumero& p)
{
    const QString base = QStringLiteral("Próximo número");
    if (p.situacao != ProximoNumero::Situacao::achado)
        return base;
    const QString prefixo =
        p.prefixo.isEmpty() ? QStringLiteral("sem prefixo") : QStringLiteral("prefixo \"%1\"").arg(p.prefixo);
    return QStringLiteral("%1: no estilo de \"%2\", o mais recente do registro (%3, %4)")
        .arg(base, p.estilo_de, prefixo,
             p.com_ano ? QStringLiteral("com \"/ano\"") : QStringLiteral("sem ano"));
}

} // namespace qpc
