/*
 * Splits certificate numbers into prefix, counter and optional year, and builds the number after
 * the largest counter of one style. Two entry points share this work: one finds the style itself
 * by reading a whole list, the other is given the style and a short list of candidates, and both
 * end in `seguinte`. The parts are views, so the caller's strings must outlive the search; what is
 * returned is copied into new strings.
 */
#include "registry/proximo_numero.h"

#include <QStringView>

#include <optional>
#include <vector>

namespace qpc {

namespace {

// Views into the caller's list: a register of 100,000 numbers is parsed
// without copying any.
struct Partes {
    QStringView texto;
    QStringView prefixo;
    QStringView digitos;
    QStringView ano; // "/2025" or empty
};

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The start of the run of digits that ends `fim`.
qsizetype inicio_digitos(QStringView s, qsizetype fim)
{
    // Walks backwards from `fim`; a result equal to `fim` means that no digit stands there.
    while (fim > 0 && digito(s[fim - 1]))
        --fim;
    return fim;
}

std::optional<Partes> separar(QStringView numero)
{
    // The counter is the whole last run of digits; a "/AAAA" is a year only
    // behind a counter ("ABC/2025" counts 2025).
    const qsizetype n = numero.size();
    qsizetype fim_contagem = n;
    // "0042/2025" has n = 9: the slash is at 4, a digit at 3, and the final digit run starts at 5
    // = n - 4, so the counter ends at 4. With "0042/20A5" the final run is only "5", so no year is
    // split off.
    if (n >= 6 && numero[n - 5] == QLatin1Char('/') && digito(numero[n - 6]) &&
        inicio_digitos(numero, n) == n - 4)
        fim_contagem = n - 5;
    const qsizetype inicio = inicio_digitos(numero, fim_contagem);
    // The counter must reach the end of the text or the year: "12A" has none.
    if (inicio == fim_contagem)
        return std::nullopt;
    return Partes{numero, numero.left(inicio), numero.mid(inicio, fim_contagem - inicio),
                  numero.mid(fim_contagem)};
}

// Digit runs of any length compared as the numbers they write.
int comparar_contagem(QStringView a, QStringView b)
{
    const auto sem_zeros = [](QStringView d) {
        qsizetype i = 0;
        // Stopping before the last digit keeps "000" as "0" instead of nothing.
        while (i < d.size() - 1 && d[i] == QLatin1Char('0'))
            ++i;
        return d.mid(i);
    };
    const QStringView x = sem_zeros(a);
    const QStringView y = sem_zeros(b);
    // Without leading zeros the longer run is the larger number, and equal lengths compare as
    // text. "0100" against "99" becomes three digits against two, with no conversion that could
    // overflow.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

bool menor(const Partes& a, const Partes& b)
{
    // Years are a slash and four digits, so text order is year order; the counter decides only
    // within one year.
    if (a.ano != b.ano)
        return a.ano < b.ano;
    return comparar_contagem(a.digitos, b.digitos) < 0;
}

QString mais_um(QStringView vista)
{
    QString digitos = vista.toString();
    // Carries from the right: "0099" turns both nines to zero and the next 0 to 1, giving "0100".
    // If every digit was a nine, as in "999", the loop ends with "000" and a 1 goes in front.
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != QLatin1Char('9')) {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digitos;
}

} // namespace

namespace {

// The rule's last step: the largest counter of `estilo`'s style among
// `partes` (in the order registered; the style's own number when none is
// larger), plus one.
ProximoNumero seguinte(const Partes& estilo, const std::vector<Partes>& partes)
{
    // `menor` is strict, so on a tie such as "042" and "42" the style's own zero padding stays.
    const Partes* maior = &estilo;
    for (const Partes& p : partes)
        if (p.prefixo == estilo.prefixo && p.ano.isEmpty() == estilo.ano.isEmpty() && menor(*maior, p))
            maior = &p;
    ProximoNumero r;
    r.situacao = ProximoNumero::Situacao::achado;
    // The year comes from the largest number, not from the clock: "0042/2025" and "0007/2026" give
    // "0008/2026".
    r.numero = maior->prefixo.toString() + mais_um(maior->digitos) + maior->ano.toString();
    r.estilo_de = estilo.texto.toString();
    r.prefixo = estilo.prefixo.toString();
    r.com_ano = !estilo.ano.isEmpty();
    return r;
}

ProximoNumero sem_padrao(QStringView mais_recente)
{
    ProximoNumero r;
    r.situacao = ProximoNumero::Situacao::sem_padrao;
    r.estilo_de = mais_recente.toString();
    return r;
}

} // namespace

ProximoNumero proximo_numero(const QStringList& numeros)
{
    std::vector<Partes> partes;
    partes.reserve(numeros.size());
    QStringView mais_recente;
    for (const QString& bruto : numeros) {
        const QStringView numero = QStringView(bruto).trimmed();
        if (numero.isEmpty())
            continue;
        // Set even when the number has no counter, so `sem_padrao` can name it.
        mais_recente = numero;
        if (std::optional<Partes> p = separar(numero))
            partes.push_back(*p);
    }
    if (mais_recente.isEmpty())
        return {};
    if (partes.empty())
        return sem_padrao(mais_recente);
    return seguinte(partes.back(), partes);
}

std::optional<PartesNumero> partes_do_numero(const QString& numero)
{
    const std::optional<Partes> p = separar(QStringView(numero).trimmed());
    if (!p)
        return std::nullopt;
    return PartesNumero{p->prefixo.toString(), p->digitos.toString(), p->ano.toString()};
}

ProximoNumero proximo_numero_do_estilo(const QString& estilo, const QStringList& maiores)
{
    const QStringView aparado = QStringView(estilo).trimmed();
    const std::optional<Partes> e = separar(aparado);
    // A blank style gives the default result, `registro_vazio`.
    if (!e)
        return aparado.isEmpty() ? ProximoNumero() : sem_padrao(aparado);
    std::vector<Partes> partes;
    for (const QString& m : maiores)
        if (std::optional<Partes> p = separar(QStringView(m).trimmed()))
            partes.push_back(*p);
    return seguinte(*e, partes);
}

QString dica_proximo_numero(const ProximoNumero& p)
{
    const QString base = QStringLiteral("Próximo número");
    if (p.situacao != ProximoNumero::Situacao::achado)
        return base;
    const QString prefixo =
        p.prefixo.isEmpty() ? QStringLiteral("sem prefixo") : QStringLiteral("prefixo \"%1\"").arg(p.prefixo);
    // One `arg` call fills the four places in a single pass, so a "%2" inside a number is shown as
    // written.
    return QStringLiteral("%1: no estilo de \"%2\", o mais recente do registro (%3, %4)")
        .arg(base, p.estilo_de, prefixo,
             p.com_ano ? QStringLiteral("com \"/ano\"") : QStringLiteral("sem ano"));
}

} // namespace qpc
