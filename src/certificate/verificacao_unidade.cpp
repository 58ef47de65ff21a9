/*
 * Finds values that already carry the unit the certificate will append, which would print it
 * twice. verificar_unidade_repetida walks the printed fields in their order, and
 * termina_com_unidade decides for each one.
 */
#include "certificate/verificacao_unidade.h"

#include "certificate/campos_impressos.h"
#include "certificate/conf_relatorio.h"
#include "core/ficha_calibracao.h"

namespace qpc {

bool termina_com_unidade(const QString& valor, const QString& unidade)
{
    const QString u = unidade.trimmed();
    const QString v = valor.trimmed();
    if (u.isEmpty() || !v.endsWith(u, Qt::CaseInsensitive))
        return false;
    // "mbar" is another unit than "bar"; a number right before it is not.
    const qsizetype antes = v.size() - u.size() - 1;
    // `antes` is the index of the character before the unit. For "10 mbar" and "bar" it is 7 - 3 -
    // 1 = 3, the letter "m", so the answer is no; for "10bar" it is 1, a digit, so yes. A value
    // that is just the unit gives -1 and also counts.
    return antes < 0 || !v[antes].isLetter();
}

QStringList verificar_unidade_repetida(const FichaCalibracao& ficha,
                                       const ConfiguracoesCertificado& configuracoes)
{
    QStringList avisos;
    const QString unidade = ficha.valor(chave_ficha::unidade);
    for (const CampoImpresso& c : campos_impressos) {
        if (!c.com_unidade || (c.flag && !configuracoes.flag(QLatin1String(c.flag))))
            continue;
        const QString valor = ficha.valor(QLatin1String(c.chave));
        if (!termina_com_unidade(valor, unidade))
            continue;
        // Shows the doubled result with a decimal comma: "1.5 bar" becomes "1,5 bar bar". The
        // replacement works on a copy, so the sentence can still quote the value as typed.
        const QString impresso =
            QString(valor).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ') + unidade;
        avisos << QStringLiteral("%1 \"%2\" já termina com a unidade \"%3\", que o certificado acrescenta "
                                 "(sairia \"%4\"): escreva o valor sem a unidade.")
                      .arg(QString::fromUtf8(c.rotulo), valor, unidade.trimmed(), impresso);
    }
    return avisos;
}

} // namespace qpc
