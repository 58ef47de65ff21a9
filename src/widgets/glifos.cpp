#include "widgets/glifos.h"

#include <QFontDatabase>
#include <QStringList>

#include <map>

namespace qpc {

namespace {

const std::map<char32_t, char32_t>& substitutos()
{
    static const std::map<char32_t, char32_t> tabela = {
        {0xE0C3, 0x2630},  // more options: ☰
        {0xE0F2, 0x27F3},  // list again: ⟳
        {0xE104, 0x270E},  // edit: ✎
        {0xE105, 0x1F4BE}, // save: 💾
        {0xE107, 0x1F5D1}, // delete: 🗑
        {0xE10A, 0x2716},  // close, cancel: ✖
        {0xE10B, 0x2714},  // accept: ✔
        {0xE115, 0x2699},  // settings: ⚙
        {0xE118, 0x2913},  // download: ⤓
        {0xE11A, 0x1F50D}, // search: 🔍
        {0xE132, 0x271A},  // new: ✚
        {0xE136, 0x1F3E2}, // issuer: 🏢
        {0xE154, 0x25F0},  // notification: ◰
        {0xE181, 0x1F465}, // clients: 👥
        {0xE1C1, 0x1F4C2}, // open: 📂
        {0xE21A, 0x1F50C}, // connection: 🔌
        {0xE292, 0x1F5D2}, // standard texts: 🗒
    };
    return tabela;
}

QString texto_de(char32_t codigo)
{
    return QString::fromUcs4(&codigo, 1);
}

} // namespace

bool tem_fonte_simbolos_nativa()
{
    static const bool tem = QFontDatabase::families().contains(QStringLiteral("Segoe UI Symbol"));
    return tem;
}

QString familia_simbolos()
{
    if (tem_fonte_simbolos_nativa())
        return QStringLiteral("Segoe UI Symbol");
    // DejaVu Sans keeps the words beside the icons readable; the font
    // fallback takes the symbols it lacks from Symbola.
    static const QString familia = [] {
        const QStringList instaladas = QFontDatabase::families();
        for (const char* f : {"DejaVu Sans", "Symbola"})
            if (instaladas.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return familia;
}

QString glifo_substituto(char32_t codigo)
{
    const auto it = substitutos().find(codigo);
    return texto_de(it == substitutos().end() ? codigo : it->second);
}

QString glifo(char32_t codigo)
{
    return tem_fonte_simbolos_nativa() ? texto_de(codigo) : glifo_substituto(codigo);
}

QFont fonte_simbolos(int pontos, bool negrito)
{
    QFont f(familia_simbolos(), pontos, negrito ? QFont::Bold : QFont::Normal);
    if (!tem_fonte_simbolos_nativa())
        f.setFamilies({familia_simbolos(), QStringLiteral("Symbola")});
    return f;
}

} // namespace qpc
