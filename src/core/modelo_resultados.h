#pragma once

#include "core/celula.h"
#include "core/colunas_resultados.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace qpc {

// The results of a calibration as the session holds them, under any view:
// rows of cell texts. A row keeps exactly the texts it was given, which may
// be fewer (or more) than the columns; a cell past its end reads empty.
// Every change is announced before it is made (so a Qt item model over it
// can follow) and after, with the rows or the cell it touched and whether
// the user's edit or the program made it.
//
// A user's edit that is a number typed with a decimal comma is stored with a
// point. A user's edit of a row's standard ("Padrão") or test ("Teste") value, when
// both then read as numbers, sets the row's "Erro" by the download's rule, so
// the error never contradicts its row; the program's writes (a file, a
// download) keep the errors they bring.
class ModeloResultados : public QObject {
    Q_OBJECT
public:
    enum class Origem { usuario, programa };
    Q_ENUM(Origem)

    explicit ModeloResultados(QStringList colunas = colunas_resultados(), QObject* pai = nullptr);

    const QStringList& colunas() const { return colunas_; }
    int numero_colunas() const { return static_cast<int>(colunas_.size()); }
    int numero_linhas() const { return static_cast<int>(linhas_.size()); }

    // As stored; a row out of range throws std::out_of_range.
    const QStringList& textos_linha(int linha) const;
    // Empty past the row's end; a row out of range throws std::out_of_range.
    QString texto(int linha, int coluna) const;
    // Read back (whole numbers become integers).
    Linha valores_linha(int linha) const;
    Matriz matriz() const;

    // The whole table at once (a file opened, a download): one reset however
    // many rows.
    void substituir(QList<QStringList> linhas, Origem origem = Origem::programa);
    void limpar(Origem origem = Origem::programa);
    void adicionar_linha(const QStringList& textos, Origem origem = Origem::programa);
    // Before `posicao` (0 to numero_linhas()); one insertion for all of them.
    void inserir_linhas(int posicao, const QList<QStringList>& linhas, Origem origem = Origem::programa);
    // In any order, repeats and rows out of range ignored; one removal per
    // run of consecutive rows, the last run first.
    void remover_linhas(QList<int> linhas, Origem origem = Origem::programa);
    // Storing past the row's end lengthens it with empty cells. Announced only
    // when the row reads or stores differently afterwards.
    void definir_texto(int linha, int coluna, const QString& texto, Origem origem = Origem::programa);

signals:
    void antes_reiniciar();
    void reiniciado(qpc::ModeloResultados::Origem origem);
    void antes_inserir(int primeira, int ultima);
    void inseridas(int primeira, int ultima, qpc::ModeloResultados::Origem origem);
    void antes_remover(int primeira, int ultima);
    void removidas(int primeira, int ultima, qpc::ModeloResultados::Origem origem);
    void texto_alterado(int linha, int coluna, qpc::ModeloResultados::Origem origem);

private:
    const QStringList& linha_existente(int linha) const;
    void recalcular_erro(int linha);

    QStringList colunas_;
    // Positions of the error rule's columns; -1 when the model has no such column.
    int coluna_padrao_;
    int coluna_teste_;
    int coluna_erro_;
    QList<QStringList> linhas_;
};

} // namespace qpc
