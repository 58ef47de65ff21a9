/*
 * Stores the results as rows of text and tells listeners of changes through signals. Resets,
 * insertions and removals emit one signal before touching the rows and one after; a cell write
 * emits just the one after. Clearing and appending go through the replace and insert methods. A
 * user's edit of a standard or test cell can lead to a second write, of the row's error, through
 * the same cell method.
 */
#include "core/modelo_resultados.h"

#include "core/erro_ponto.h"
#include "core/numeros.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qpc {

// The positions are looked up in colunas_, not in the moved-from parameter, so colunas_ has to
// stay declared before them. One lookup is enough because the columns do not change afterwards.
ModeloResultados::ModeloResultados(QStringList colunas, QObject* pai)
    : QObject(pai), colunas_(std::move(colunas)),
      coluna_padrao_(colunas_.indexOf(QString::fromUtf8(definicao_coluna(ColunaResultado::padrao).chave))),
      coluna_teste_(colunas_.indexOf(QString::fromUtf8(definicao_coluna(ColunaResultado::teste).chave))),
      coluna_erro_(colunas_.indexOf(QString::fromUtf8(definicao_coluna(ColunaResultado::erro).chave)))
{
}

const QStringList& ModeloResultados::linha_existente(int linha) const
{
    if (linha < 0 || linha >= linhas_.size())
        throw std::out_of_range("A tabela não tem a linha " + std::to_string(linha) + ".");
    return linhas_[linha];
}

const QStringList& ModeloResultados::textos_linha(int linha) const
{
    return linha_existente(linha);
}

QString ModeloResultados::texto(int linha, int coluna) const
{
    return linha_existente(linha).value(coluna);
}

Linha ModeloResultados::valores_linha(int linha) const
{
    return ler_linha(linha_existente(linha));
}

Matriz ModeloResultados::matriz() const
{
    Matriz m;
    m.reserve(static_cast<size_t>(linhas_.size()));
    for (const QStringList& l : linhas_)
        m.push_back(ler_linha(l));
    return m;
}

void ModeloResultados::substituir(QList<QStringList> linhas, Origem origem)
{
    emit antes_reiniciar();
    linhas_ = std::move(linhas);
    emit reiniciado(origem);
}

void ModeloResultados::limpar(Origem origem)
{
    substituir({}, origem);
}

void ModeloResultados::adicionar_linha(const QStringList& textos, Origem origem)
{
    inserir_linhas(numero_linhas(), {textos}, origem);
}

void ModeloResultados::inserir_linhas(int posicao, const QList<QStringList>& linhas, Origem origem)
{
    if (linhas.isEmpty())
        return;
    if (posicao < 0 || posicao > linhas_.size())
        throw std::out_of_range("Posição de inserção fora da tabela: " + std::to_string(posicao) + ".");
    // The last row is inclusive: 3 rows inserted at 5 are announced as 5 to 7.
    const int ultima = posicao + static_cast<int>(linhas.size()) - 1;
    emit antes_inserir(posicao, ultima);
    for (int i = 0; i < linhas.size(); ++i)
        linhas_.insert(posicao + i, linhas[i]);
    emit inseridas(posicao, ultima, origem);
}

void ModeloResultados::remover_linhas(QList<int> linhas, Origem origem)
{
    // With the rows out of range gone, sorting brings repeats together for unique and lets the
    // loop below find runs: 5, 2, 3, 3, -1 becomes 2, 3, 5.
    linhas.erase(
        std::remove_if(linhas.begin(), linhas.end(), [this](int l) { return l < 0 || l >= linhas_.size(); }),
        linhas.end());
    std::sort(linhas.begin(), linhas.end());
    linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
    // From the bottom up, so the rows of the runs still to go keep their places.
    int fim = static_cast<int>(linhas.size());
    while (fim > 0) {
        int inicio = fim - 1;
        // Here fim is one past the end of the run. With 2, 3, 5 the first pass removes 5 to 5; the
        // second walks back from 3 to 2 and removes 2 to 3.
        while (inicio > 0 && linhas[inicio - 1] == linhas[inicio] - 1)
            --inicio;
        const int primeira = linhas[inicio];
        const int ultima = linhas[fim - 1];
        emit antes_remover(primeira, ultima);
        linhas_.erase(linhas_.begin() + primeira, linhas_.begin() + ultima + 1);
        emit removidas(primeira, ultima, origem);
        fim = inicio;
    }
}

void ModeloResultados::definir_texto(int linha, int coluna, const QString& digitado, Origem origem)
{
    // Called for its bounds check alone, so a bad row throws before anything changes.
    linha_existente(linha);
    // The table's numbers are kept with "."; a technician types ",".
    const QString texto = origem == Origem::usuario ? com_ponto_decimal(digitado) : digitado;
    if (coluna < 0)
        throw std::out_of_range("Coluna inválida: " + std::to_string(coluna) + ".");
    QStringList& textos = linhas_[linha];
    // An equal text stops here, with no signal and no new error. An empty text past the row's end
    // goes on, since the row still gets longer.
    if (coluna < textos.size() && textos[coluna] == texto)
        return;
    while (textos.size() <= coluna)
        textos << QString();
    textos[coluna] = texto;
    // Sent before the error is worked out again, so a listener first sees the new value beside the
    // old error, then gets a second signal for the error cell.
    emit texto_alterado(linha, coluna, origem);
    if (origem == Origem::usuario && (coluna == coluna_padrao_ || coluna == coluna_teste_))
        recalcular_erro(linha);
}

// Called from definir_texto and writes back through it. The recursion ends there, because the
// error column is not one of the two that trigger this method.
void ModeloResultados::recalcular_erro(int linha)
{
    if (coluna_padrao_ < 0 || coluna_teste_ < 0 || coluna_erro_ < 0)
        return;
    const QString p = texto(linha, coluna_padrao_);
    const QString t = texto(linha, coluna_teste_);
    double valor = 0;
    // A half-typed row (or one the user left without numbers) keeps its error.
    if (!ler_decimal(p, valor) || !ler_decimal(t, valor))
        return;
    // Part of the user's edit, so it is told as theirs.
    definir_texto(linha, coluna_erro_, erro_ponto(p, t), Origem::usuario);
}

} // namespace qpc
