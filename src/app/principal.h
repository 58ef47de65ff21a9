#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace qpc {

struct DefinicaoTema;
class PowerTable;
class RegistroCalibracao;
class ValorTexto;

// The calibration controller: what the toolbar, the shortcuts and the
// download ask for. It keeps references to what the main window owns.
class Principal : public QObject {
    Q_OBJECT
public:
    Principal(QWidget& root, const DefinicaoTema& tema, RegistroCalibracao& tk_vars, QLabel& lbl_sts,
              QToolButton& btn_res, PowerTable& tb, ValorTexto& var_nome_arq, QObject* pai = nullptr);

    void novo();
    void abrir(const QString& nome = {});
    void salvar();
    bool ha_dados() const;
    void limpar_dados();
    void carregar_dados_iniciais();
    void emitir_certificados();
    void verif_conexao();
    void iniciar_comunicacao();

private:
    enum class ResultadoSalvar { salvo, cancelado, falhou };
    ResultadoSalvar salvar_como();

    QWidget& root_;
    const DefinicaoTema& tema_;
    RegistroCalibracao& tk_vars_;
    QLabel& lbl_sts_;
    QToolButton& btn_res_;
    PowerTable& tb_;
    ValorTexto& var_nome_arq_;
};

} // namespace qpc
