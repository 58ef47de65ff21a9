#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qpc {

// An observable text: every bound widget follows `alterado`.
class ValorTexto : public QObject {
    Q_OBJECT
public:
    explicit ValorTexto(QObject* pai = nullptr) : QObject(pai) {}

    const QString& texto() const { return texto_; }
    // Emits only on a real change, so two widgets bound to one value do not
    // ping-pong.
    void definir(const QString& texto);

signals:
    void alterado(const QString& texto);

private:
    QString texto_;
};

struct CampoFicha;

// The calibration record: every field of campos_ficha, in its order, each
// an observable text.
class FichaCalibracao : public QObject {
    Q_OBJECT
public:
    explicit FichaCalibracao(QObject* pai = nullptr);

    // The 32 keys of "tk_vars", in record order; none is ever added or removed.
    static const QStringList& chaves();
    static bool e_chave(const QString& chave);
    // Every field's key, the 32 first, then those kept in objects of their own.
    static const QStringList& chaves_campos();
    // The field's entry in campos_ficha; null for an unknown key.
    static const CampoFicha* definicao(const QString& chave);

    // Throws std::out_of_range for a key that is not a field.
    ValorTexto& campo(const QString& chave);
    const ValorTexto& campo(const QString& chave) const;

    QString valor(const QString& chave) const { return campo(chave).texto(); }
    void definir(const QString& chave, const QString& texto) { campo(chave).definir(texto); }

private:
    std::vector<ValorTexto*> campos_; // owned through QObject parenthood, in key order
};

} // namespace qpc
