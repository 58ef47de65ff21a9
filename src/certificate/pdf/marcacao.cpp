/*
 * Turns paragraph mark-up into a flat list of runs, each with one face and one size.
 * `interpretar_marcacao` walks the text once from left to right, passing entities to
 * `ler_entidade` and the inside of tags to `ler_etiqueta`, and keeps the open tags as a bold count
 * and a stack of sizes. Mark-up that cannot be read goes to `rejeitar`, which throws, so no
 * partial list comes back.
 */
#include "certificate/pdf/marcacao.h"

#include <optional>
#include <stdexcept>

namespace qpc::pdf {

namespace {

// Quotes at most the first 80 characters of the mark-up. It does not return, so the code after a
// call may rely on the check before it.
[[noreturn]] void rejeitar(const QString& motivo, const QString& marcacao)
{
    QString trecho = marcacao.left(80);
    if (marcacao.size() > 80)
        trecho += "…";
    throw std::runtime_error(
        QString("Marcação inválida no parágrafo (%1): \"%2\"").arg(motivo, trecho).toStdString());
}

// The mark-up's own characters are ASCII: a letter or digit elsewhere in
// Unicode is none of these.
bool letra(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool hexa(QChar c)
{
    return digito(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// White space as the mark-up knows it: ASCII's.
bool branco(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// How many characters from `i` satisfy `classe`.
template <typename Classe> int contar(const QString& m, int i, Classe classe)
{
    int n = 0;
    // An `i` at or past the end gives 0, so callers may step forward first and test afterwards.
    while (i + n < m.size() && classe(m[i + n]))
        ++n;
    return n;
}

// A number: digits, and a fraction of digits after a point.
int numero(const QString& t, int i)
{
    int n = contar(t, i, digito);
    // The point counts only with a digit right after it: "12.5" gives 4, "12." gives 2 and ".5"
    // gives 0.
    if (n > 0 && i + n + 1 < t.size() && t[i + n] == u'.' && digito(t[i + n + 1]))
        n += 1 + contar(t, i + n + 1, digito);
    return n;
}

// The attributes of <font>: blanks, size, "=", the size plain or quoted.
double ler_tamanho(const QString& atributos, const QString& etiqueta, const QString& marcacao)
{
    const auto invalido = [&] {
        rejeitar(QString("etiqueta <%1> sem um tamanho válido").arg(etiqueta), marcacao);
    };
    int i = contar(atributos, 0, branco);
    // At least one blank must come before `size`, which is matched in lower case only. Near the
    // end `mid` returns fewer characters and the comparison fails.
    if (i == 0 || atributos.mid(i, 4) != QLatin1String("size"))
        invalido();
    i += 4;
    i += contar(atributos, i, branco);
    if (i >= atributos.size() || atributos[i] != u'=')
        invalido();
    ++i;
    i += contar(atributos, i, branco);
    const QChar aspa =
        i < atributos.size() && (atributos[i] == u'"' || atributos[i] == u'\'') ? atributos[i] : QChar();
    if (!aspa.isNull())
        ++i;
    const int n = numero(atributos, i);
    if (n == 0)
        invalido();
    const QString v = atributos.mid(i, n);
    i += n;
    if (!aspa.isNull()) {
        if (i >= atributos.size() || atributos[i] != aspa)
            invalido();
        ++i;
    }
    i += contar(atributos, i, branco);
    if (i != atributos.size())
        invalido();
    const double tamanho = v.toDouble();
    if (tamanho <= 0 || tamanho > 200)
        rejeitar(QString("tamanho de fonte %1 fora do intervalo").arg(v), marcacao);
    return tamanho;
}

// An entity at `i` ("&", a name or a number, ";"), added to `saida`; false
// when nothing there is one.
bool ler_entidade(const QString& m, int& i, QString& saida)
{
    int n = 0;
    if (i + 1 < m.size() && m[i + 1] == u'#') {
        const bool hexadecimal = i + 2 < m.size() && (m[i + 2] == u'x' || m[i + 2] == u'X');
        const int digitos = hexadecimal ? contar(m, i + 3, hexa) : contar(m, i + 2, digito);
        // The digit limits keep the value within 32 bits: six hexadecimal digits reach 0xFFFFFF,
        // seven decimal ones 9999999. A longer number stays as typed.
        if (digitos == 0 || digitos > (hexadecimal ? 6 : 7))
            return false;
        // `n` counts what lies between "&" and ";": for "&#x41;" it is 2 + 2 = 4, and `i` later
        // moves on by 6.
        n = (hexadecimal ? 2 : 1) + digitos;
    } else if (i + 1 < m.size() && letra(m[i + 1])) {
        n = contar(m, i + 1, [](QChar c) { return letra(c) || digito(c); });
    }
    // Returns before `i` or `saida` change, so the caller can still keep the "&" as text.
    if (n == 0 || i + 1 + n >= m.size() || m[i + 1 + n] != u';')
        return false;
    // From here the text has the full shape of an entity, so an unknown name such as "&foo;" is an
    // error and no longer plain text.
    const QString nome = m.mid(i + 1, n);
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
    // Zero, values past the end of Unicode and lone surrogates are not characters.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        rejeitar(QString("caractere inválido &%1;").arg(nome), m);
    saida += QString::fromUcs4(&c, 1);
    i += n + 2;
    return true;
}

// What is between "<" and ">": "/" when it closes, its name (ASCII
// letters), what follows the name, and "/" at the end when it is empty.
// A line break at the very end counts as nothing.
struct Etiqueta {
    bool fecha = false;
    QString nome;
    QString resto;
    bool vazia = false;
};

std::optional<Etiqueta> ler_etiqueta(const QString& conteudo)
{
    Etiqueta e;
    int i = 0;
    e.fecha = conteudo.startsWith(u'/');
    if (e.fecha)
        ++i;
    const int n = contar(conteudo, i, letra);
    if (n == 0)
        return std::nullopt;
    e.nome = conteudo.mid(i, n).toLower();
    i += n;
    // The shortest rest that leaves nothing, "/", a final line break, or
    // "/" and a final line break.
    int fim = conteudo.size();
    const bool quebra_final = fim > i && conteudo[fim - 1] == u'\n';
    if (quebra_final && fim - 1 > i && conteudo[fim - 2] == u'/') {
        e.vazia = true;
        fim -= 2;
    } else if (quebra_final) {
        fim -= 1;
    } else if (fim > i && conteudo[fim - 1] == u'/') {
        e.vazia = true;
        fim -= 1;
    }
    e.resto = conteudo.mid(i, fim - i);
    return e;
}

} // namespace

std::vector<Trecho> interpretar_marcacao(const QString& m, double tamanho_base)
{
    std::vector<Trecho> trechos;
    // The base size sits at the bottom and is never popped, so `back()` is valid throughout.
    std::vector<double> tamanhos{tamanho_base};
    // A count rather than a flag, so nested bold tags stay bold until the outermost one closes.
    int negrito = 0;
    QString atual;

    // Must run before the face or the size changes, since the run takes whichever are current.
    // Adjacent tags leave no empty run.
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
        // In "a < b" or "<3" the sign is text. `isLetter` accepts any Unicode letter while
        // `ler_etiqueta` wants ASCII, so "<é>" is taken as a tag and then refused.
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
        const std::optional<Etiqueta> etiqueta = ler_etiqueta(conteudo);
        if (!etiqueta)
            rejeitar(QString("etiqueta <%1> não reconhecida").arg(conteudo), m);
        const bool fecha = etiqueta->fecha;
        const QString& nome = etiqueta->nome;
        const QString& resto = etiqueta->resto;
        const bool vazia = etiqueta->vazia;
        // Accepted with or without the final "/". The break becomes a run of its own, after the
        // text that precedes it.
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
    // Bold and size are tracked apart, so their tags may overlap; each kind only has to balance by
    // the end.
    if (negrito > 0)
        rejeitar("<b> sem </b>", m);
    if (tamanhos.size() > 1)
        rejeitar("<font> sem </font>", m);
    return trechos;
}

// Works in one pass, so the "&" of an added entity is not escaped again: "a<b" becomes "a&lt;b",
// which `interpretar_marcacao` reads back as "a<b". Quotes pass unchanged, as they matter only
// inside a tag.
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
