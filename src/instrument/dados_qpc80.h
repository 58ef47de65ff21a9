#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

namespace qpc {

// The decoded result of one exchange: texts under record keys and the two
// point lists, in the order the driver fills them.
class DadosQPC80 {
public:
    struct Entrada {
        QString chave;
        QString texto;      // a single value
        QStringList pontos; // a point list
        bool lista = false;
    };

    void definir(const QString& chave, const QString& texto);
    void definir_pontos(const QString& chave, const QStringList& pontos);
    void limpar() { entradas_.clear(); }

    // Empty when the key is absent.
    QString valor(const QString& chave) const;
    QStringList pontos(const QString& chave) const;
    const std::vector<Entrada>& entradas() const { return entradas_; }
    // The values that go into the calibration record (every single value
    // whose key is a record key), in the driver's order; the point lists
    // become table rows instead.
    std::vector<std::pair<QString, QString>> valores_ficha() const;

    // One line per key: the key, ": " and the value; a point list as
    // "[a, b, ...]".
    void escrever(std::ostream& saida) const;

private:
    const Entrada* achar(const QString& chave) const;
    Entrada& entrada(const QString& chave);

    std::vector<Entrada> entradas_;
};

} // namespace qpc
