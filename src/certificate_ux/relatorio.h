#pragma once

// Load and save logic of the report settings dialog, written against three
// small seams so it runs without the dialog's widgets.

#include "certificate/conf_relatorio.h"
#include "core/arquivos.h"

#include <QImage>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace qpc {

// One dialog value bound to its widget ("titulo_txt", "tam_txt", a flag ...).
// It holds whatever it was last given, as it came from the file.
class VariavelConfiguracao {
public:
    virtual ~VariavelConfiguracao() = default;
    virtual json valor() const = 0;
    virtual void definir(const json& valor) = 0;
};

// One standard-text box. `texto` is exactly what the user typed, with no
// line break added by the widget (the plain-text editors' convention), so a
// final line break that the user typed is kept as it is.
class CaixaTextoConfiguracao {
public:
    virtual ~CaixaTextoConfiguracao() = default;
    virtual QString texto() const = 0;
    virtual void definir_texto(const QString& texto) = 0;
};

// Decodes image bytes (any format the image plugins read); throws
// std::runtime_error with the decoder's own reason.
QImage decodificar_imagem(const QByteArray& bytes);

// The label of the logo pane.
class RotuloLogo {
public:
    virtual ~RotuloLogo() = default;
    virtual void mostrar(const QImage& imagem) = 0;
    virtual void limpar() = 0;
};

class Relatorio {
public:
    using MapaVariaveis = std::map<QString, VariavelConfiguracao*>;
    using MapaTextos = std::map<QString, CaixaTextoConfiguracao*>;

    // `janela` owns the boxes and choosers; `fechar` closes the dialog after a
    // successful save. Every key of both tables must be in the maps (the
    // pointers are not owned); throws std::invalid_argument otherwise.
    Relatorio(QWidget* janela, MapaVariaveis variaveis, MapaTextos textos, RotuloLogo& frm_img,
              std::function<void()> fechar, QString pasta_instalacao = local_instalado());

    // Puts every value, text and the logo at its default, then fills them from
    // config.json. A missing or undecodable file shows its box; any other
    // failure stops loading where it happened, without a box.
    void carregar_configuracoes();
    // Writes config.json whole and closes the dialog. On failure the old file
    // is untouched, an error box shows and the dialog stays open; returns
    // whether it saved.
    bool salvar_configuracoes();

    // "+ Adicionar logo": the image chooser, then `adicionar_logo(caminho)`.
    void adicionar_logo();
    // Takes the file's bytes as the logo when they make an image; an image
    // that does not decode shows an error box and keeps the previous logo, a
    // file that cannot be read changes nothing.
    void adicionar_logo(const QString& caminho_png);
    void remover_logo();
    // "Alterar": the folder chooser; a chosen folder becomes "pasta".
    void selecionar_diretorio();

    // The logo data: base64 text of the image file, "" for no logo.
    const QString& img_base64() const { return img_base64_; }

private:
    void mostrar_logo(const QString& base64);
    json objeto_configuracoes() const;

    QWidget* janela_;
    MapaVariaveis variaveis_;
    MapaTextos textos_;
    RotuloLogo& frm_img_;
    std::function<void()> fechar_;
    QString pasta_instalacao_;
    QString img_base64_;
};

} // namespace qpc
