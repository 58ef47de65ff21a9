#pragma once

// The statement of conformity of a calibration: the tolerance its points are
// held against, the decision rule (ILAC-G8:09/2019) and, per point, the
// tolerance and acceptance limits, the decision and the probability of
// conformity (JCGM 106:2012) under a normal distribution of the error.

#include "core/celula.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace qpc {

enum class FormaTolerancia {
    valor,                 // ± a value in the record's unit
    percentual_leitura,    // ± % of the point's Padrão value
    percentual_faixa,      // ± % of the span of Faixa de Indicação
    valor_mais_percentual, // ± (value + % of the point's Padrão value)
};

enum class RegraDecisao {
    aceitacao_simples, // acceptance limit = tolerance limit
    banda_guarda_u,    // guard band w = U
    banda_guarda_r,    // guard band w = r·U
    nao_binaria,       // four outcomes, guard band w = U on both sides of the limit
};

enum class Decisao { conforme, conforme_condicional, nao_conforme_condicional, nao_conforme, sem_avaliacao };

// The setting as typed: numbers are texts with "." or "," as decimal point,
// so that what is printed is what the technician wrote.
struct ConfiguracaoConformidade {
    FormaTolerancia forma = FormaTolerancia::valor;
    // The upper side; also the lower one unless `assimetrica`.
    QString valor;
    QString percentual;
    bool assimetrica = false;
    // The lower side, as a distance below zero error (a positive number).
    QString valor_inferior;
    QString percentual_inferior;
    RegraDecisao regra = RegraDecisao::aceitacao_simples;
    QString fator_r = QStringLiteral("1");
    QString especificacao;

    bool operator==(const ConfiguracaoConformidade& o) const;
    bool operator!=(const ConfiguracaoConformidade& o) const { return !(*this == o); }
};

// "-0,8 a 10", "0 a 10", "0 até 10 bar", "-1.5 a 1.5": the least and the
// greatest indication. None for any other text, and when the greatest is not
// above the least. A unit after a number must be the record's.
struct FaixaIndicacao {
    double minimo = 0;
    double maximo = 0;
    double amplitude() const { return maximo - minimo; }
};
std::optional<FaixaIndicacao> ler_faixa_indicacao(const QString& texto, const QString& unidade);

// A decimal number written with "." or "," (one of them, no grouping).
std::optional<double> ler_numero_digitado(const QString& texto);

// Standard normal distribution function.
double distribuicao_normal(double x);
// Probability that the true error lies within [inferior, superior] when the
// measured error is `erro` with standard uncertainty `u` (> 0).
double probabilidade_conformidade(double inferior, double superior, double erro, double u);

// One row of the results table against the setting.
struct AvaliacaoPonto {
    int linha = 0; // 0-based row of the results table
    Decisao decisao = Decisao::sem_avaliacao;
    QString motivo; // why a row was not evaluated
    QString padrao; // the Padrão cell as stored
    double erro = 0;
    double incerteza = 0; // U
    double k = 2;
    double limite_inferior = 0; // TL (negative for a band around zero)
    double limite_superior = 0; // TU
    double aceitacao_inferior = 0;
    double aceitacao_superior = 0;
    double p_c = 0; // 0..1

    bool avaliado() const { return decisao != Decisao::sem_avaliacao; }
};

struct AvaliacaoConformidade {
    std::vector<AvaliacaoPonto> pontos;
    // What keeps the setting from being applied at all (no tolerance, a span
    // that cannot be read); every point is then "sem avaliação".
    QStringList problemas;

    bool todos_conformes() const;
};

struct OrcamentoIncerteza;

// The coverage factor each row's U was stated with: the budget's k where
// the row's Incerteza is the budget's U for it, otherwise 2 for a typed (or
// overridden) U.
std::vector<double> fatores_abrangencia(const Matriz& linhas, const OrcamentoIncerteza& orcamento,
                                        const QString& resolucao, const QString& unidade);

// `fatores_k` holds one k per row (rows past its end take 2). The results
// table's columns are "Padrão", "Teste", "Erro", "Incerteza", in that order.
AvaliacaoConformidade avaliar_conformidade(const ConfiguracaoConformidade& configuracao, const Matriz& linhas,
                                           const QString& faixa_indicacao, const QString& unidade,
                                           const std::vector<double>& fatores_k);

// The tolerance limits {TL, TU} at a Padrão value, or none when the setting
// cannot be applied.
std::optional<std::pair<double, double>> limites_tolerancia(const ConfiguracaoConformidade& configuracao,
                                                            double padrao, const QString& faixa_indicacao,
                                                            const QString& unidade);

// Words for the window, the CSV and the certificate.
QString texto_decisao(Decisao decisao);
// "97,7 %": the probability of conformity with a decimal comma.
QString texto_probabilidade(double p);
// The number as a certificate writes it: up to `digitos` significant digits,
// no trailing zeros, decimal comma.
QString texto_numero(double valor, int digitos = 6);

// The statement after the results table, one sentence per entry, as plain
// text (the caller escapes it for its mark-up).
struct TextoDeclaracao {
    QString resultado;     // the decision overall, naming the points that fail or are not evaluated
    QString especificacao; // "Especificação: ..." (empty when none was typed)
    QString tolerancia;    // "Tolerância: ± 0,5 bar."
    QString regra;         // the rule in words with its reference
    QString risco;         // the risk sentence for the rule in force
    QString probabilidade; // how p_c is computed

    QStringList frases() const;
};
TextoDeclaracao texto_declaracao(const ConfiguracaoConformidade& configuracao,
                                 const AvaliacaoConformidade& avaliacao, const QString& faixa_indicacao,
                                 const QString& unidade);

// The tolerance as set, in words: "± 0,5 bar", "± 1 % da faixa de indicação".
QString texto_tolerancia(const ConfiguracaoConformidade& configuracao, const QString& faixa_indicacao,
                         const QString& unidade);
// The largest probability of a false accept that the rule allows at its
// acceptance limit, for the given coverage factors (1 − Φ(r·k) with the
// smallest k); 0.5 for simple acceptance.
double risco_maximo(const ConfiguracaoConformidade& configuracao, const AvaliacaoConformidade& avaliacao);

} // namespace qpc
