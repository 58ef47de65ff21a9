#pragma once

// The calibration file (".qpcx"): the record's 32 keys and the results
// table's rows, as JSON.

#include "core/campos_ficha.h"
#include "core/celula.h"
#include "core/conformidade.h"
#include "core/incerteza.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qpc {

class FichaCalibracao;

// What a calibration carries beside the record and the table: each one a
// top-level member of its own after "tk_vars", written only when in use, so
// a file without them keeps its bytes.
struct ObjetosCalibracao {
    // "orcamento_incerteza": the uncertainty budget, written when it has a
    // contribution.
    OrcamentoIncerteza orcamento;
    // "conformidade": present when a statement of conformity is requested.
    std::optional<ConfiguracaoConformidade> conformidade;
};

// The record fields a file may hold: campos_ficha (tests give others).
struct CamposArquivo {
    const CampoFicha* inicio = std::begin(campos_ficha);
    const CampoFicha* fim = std::end(campos_ficha);
    const CampoFicha* begin() const { return inicio; }
    const CampoFicha* end() const { return fim; }
};

struct ConteudoCalibracao {
    std::vector<QStringList> linhas; // rows, cell texts as they will show
    std::vector<std::pair<QString, QString>>
        ficha; // known fields: "tk_vars" in file order, then the objects'
    ObjetosCalibracao objetos;
};

// Why a file could not be opened; `texto()` is the message the user sees.
class FalhaArquivoCalibracao : public std::runtime_error {
public:
    enum Tipo { nao_encontrado, ilegivel, json_invalido, formato_invalido };
    FalhaArquivoCalibracao(Tipo tipo, const QString& texto)
        : std::runtime_error(texto.toStdString()), tipo_(tipo), texto_(texto)
    {
    }
    Tipo tipo() const { return tipo_; }
    const QString& texto() const { return texto_; }

private:
    Tipo tipo_;
    QString texto_;
};

// Far above any real calibration (tens of rows take a few kilobytes; 10,000
// rows about 1 MB): a larger file is refused on Open and never written.
constexpr qint64 TAMANHO_MAXIMO_CALIBRACAO = 4 * 1024 * 1024;

// The file's text: "tb" then "tk_vars" with all 32 keys in record order,
// then the objects of the fields kept apart (only those with text), 4-space
// indentation, pure ASCII, no final line break. Throws std::runtime_error
// when the text would pass TAMANHO_MAXIMO_CALIBRACAO.
QByteArray gerar_arquivo_calibracao(const FichaCalibracao& ficha, const Matriz& linhas,
                                    const ObjetosCalibracao& objetos = {});
// The pairs as given: a field kept in an object goes into it (written when
// any of its fields is given), any other key into "tk_vars".
QByteArray gerar_arquivo_calibracao(const std::vector<std::pair<QString, QString>>& ficha,
                                    const Matriz& linhas, const ObjetosCalibracao& objetos = {},
                                    const CamposArquivo& campos = {});

// Decodes and checks a whole file before anything is applied. Throws
// FalhaArquivoCalibracao.
ConteudoCalibracao interpretar_arquivo_calibracao(const QByteArray& dados, const CamposArquivo& campos = {});
ConteudoCalibracao ler_arquivo_calibracao(const QString& caminho);

} // namespace qpc
