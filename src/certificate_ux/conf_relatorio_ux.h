#pragma once

#include "certificate_ux/relatorio.h"
#include "core/arquivos.h"

#include <QWidget>

#include <map>
#include <memory>

class QGroupBox;
class QTabWidget;
class QVBoxLayout;

namespace qpc {

class CaixaTexto;
class RotuloImagem;
class VariavelWidget;

// The report settings dialog: a modal window over `pai` with the issuer and
// logo, the two families of standard texts, and the title, folder and
// visible sections, loaded from config.json in `pasta_instalacao` when it
// opens. "Salvar" writes the file and closes; "Sair" and the window's close
// button close without writing. The window deletes itself when closed.
class Relatorio_ux : public QWidget {
    Q_OBJECT
public:
    explicit Relatorio_ux(QWidget* pai, QString pasta_instalacao = local_instalado());
    ~Relatorio_ux() override;

    QTabWidget* notebook() const { return notebook_; }

private:
    void variaveis();
    void ux();
    QWidget* tab_emissor();
    void ux_emissor(QVBoxLayout* coluna);
    void ux_logotipo(QGroupBox* grupo);
    QWidget* tab_textos_padroes(const QString& prefixo);
    QWidget* tab_outras_config();
    void ux_titulo(QVBoxLayout* coluna);
    void ux_pasta(QVBoxLayout* coluna);
    void ux_mostrar(QVBoxLayout* coluna);
    void ux_itens_iso17025(QVBoxLayout* coluna);
    void ux_botoes(QVBoxLayout* janela);

    VariavelWidget& variavel(const QString& chave) const { return *variaveis_.at(chave); }

    QString pasta_instalacao_;
    std::map<QString, std::unique_ptr<VariavelWidget>> variaveis_;
    std::map<QString, CaixaTexto*> textos_;
    RotuloImagem* frm_img_ = nullptr;
    QTabWidget* notebook_ = nullptr;
    // Last, so it goes before the values and widgets it points at.
    std::unique_ptr<Relatorio> relatorio_;
};

// Opens the dialog over the main window; it lives until it is closed.
Relatorio_ux* abrir_configuracoes_relatorio(QWidget* janela_principal);

} // namespace qpc
