#pragma once

#include "certificate/conf_relatorio.h"
#include "certificate/encaixe_pagina.h"
#include "certificate/verificacao_emissao.h"
#include "core/celula.h"
#include "core/conformidade.h"
#include "core/incerteza.h"
#include "core/revisao_certificado.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qpc {

class FichaCalibracao;
struct CampoImpresso;

namespace pdf {
class Documento;
class Elemento;
class Tabela;
struct Estilo;
} // namespace pdf

// The certificate composer: one A4 PDF certificate from the calibration
// record, the results table and the report settings. Made afresh for every
// emission.
// The emission around it (checks, questions, the file, the register):
// emission/servico_emissao.h.
class Gerar_certificado {
public:
    Gerar_certificado(const FichaCalibracao& ficha, DadosTabela tabela,
                      ConfiguracoesCertificado configuracoes);
    ~Gerar_certificado();
    // The rows of the budget point into its own copy of it.
    Gerar_certificado(const Gerar_certificado&) = delete;
    Gerar_certificado& operator=(const Gerar_certificado&) = delete;

    // What looks wrong in this certificate (verificar_emissao, with the
    // download's error rule). Only reads: it may run on another thread while
    // `montar` does.
    QStringList verificar(const RegraErro& regra_erro) const;

    // A statement of conformity after the results table, with the column
    // "Conformidade" in it: the calibration's setting and each row's
    // coverage factor. Without it the certificate has neither.
    void declarar_conformidade(ConfiguracaoConformidade configuracao, std::vector<double> fatores_k);

    // What the page prints otherwise than the settings ask: a title or a
    // footer line set smaller to fit, a logo too thin to be seen. One
    // sentence each; part of `verificar`.
    QStringList avisos_pagina() const;

    // The certificate's bytes; throws std::runtime_error. Made from a
    // composer that is let go (std::move(gerar).montar()), the results
    // table's values are let go as the page's cells are made, so a long
    // table never lives twice; the composer then holds no rows.
    QByteArray montar() const&;
    QByteArray montar() &&;

    // A re-issue of a number says so before the client section; a first
    // issue prints nothing of it.
    void definir_revisao(std::optional<RevisaoCertificado> revisao) { revisao_ = std::move(revisao); }
    // The calibration's uncertainty budget: the coverage factor and
    // probability it used go with the uncertainty text ({k}, {nu} and {p}
    // placed by the text, or a sentence of their own after it), the budget
    // table prints when the settings ask, and the checks compare it with the
    // table and the text. Without one the certificate is as before.
    void definir_orcamento(const OrcamentoIncerteza& orcamento);

    // "2024-03-05_14-07-09-000123.pdf"; no fraction when it is zero.
    static QString nome_arquivo(const QDateTime& agora);
    // "pasta" ending in ".pdf" is the file itself; otherwise the file goes
    // into it under `nome`.
    static QString caminho_destino(const QString& pasta, const QString& nome);

private:
    using Itens = std::vector<std::shared_ptr<pdf::Elemento>>;

    std::pair<pdf::Estilo, pdf::Estilo> define_estilos() const;
    struct Cabecalho {
        std::shared_ptr<pdf::Tabela> tabela;
        double altura = 0;
        TamanhoAjustado titulo;
    };
    std::shared_ptr<pdf::Tabela> cabecalho(const pdf::Estilo& titulo,
                                           const std::shared_ptr<pdf::Elemento>& logo) const;
    Cabecalho cabecalho_ajustado(pdf::Documento& doc, pdf::Estilo titulo,
                                 const std::shared_ptr<pdf::Elemento>& logo) const;
    std::vector<TamanhoAjustado> rodape_ajustado(pdf::Documento& doc) const;
    Itens& frase_revisao(Itens& itens, const pdf::Estilo& corpo) const;
    Itens& dados_cliente(Itens& itens, const pdf::Estilo& corpo) const;
    Itens& dados_chk(Itens& itens, const pdf::Estilo& corpo) const;
    // "Instalações do cliente (endereço)" at the client's site.
    QString texto_local() const;
    Itens& texto_com_titulo(const QString& titulo, const QString& chave, Itens& itens,
                            const pdf::Estilo& corpo) const;
    Itens& tabela_resultados(Itens& itens, const AvaliacaoConformidade* avaliacao, Matriz* soltar) const;
    QByteArray compor(Matriz* soltar) const;
    Itens& declaracao_conformidade(Itens& itens, const AvaliacaoConformidade& avaliacao,
                                   const pdf::Estilo& corpo) const;
    Itens& texto_incerteza(const QString& chave, Itens& itens, const pdf::Estilo& corpo) const;
    Itens& rastreabilidade_padroes(Itens& itens, const pdf::Estilo& corpo) const;
    Itens& assinatura(Itens& itens, pdf::Estilo& corpo) const;
    QString valor(const QString& chave) const;
    bool impresso(const CampoImpresso& campo) const;

    const FichaCalibracao& ficha_;
    DadosTabela tabela_;
    ConfiguracoesCertificado configuracoes_;
    std::optional<ConfiguracaoConformidade> conformidade_;
    std::vector<double> fatores_k_;
    std::optional<RevisaoCertificado> revisao_;
    bool orcamento_em_vigor_ = false;
    OrcamentoIncerteza orcamento_;
    std::vector<IncertezaLinha> incerteza_linhas_;
};

} // namespace qpc
