/*
 * Lays out one calibration certificate as a PDF and gathers the warnings about it. compor turns
 * the record, the results table and the settings into a list of page elements in printing order,
 * then hands them to Montador, whose page callbacks draw the header, the footer and the page
 * number. montar and verificar both start from the same stored members, so definir_revisao,
 * definir_orcamento and declarar_conformidade have to be called before either. The header and
 * footer fitting is shared by compor and avisos_pagina, which keeps the warnings in step with what
 * is printed.
 */
#include "certificate/gerar_certificado.h"

#include "certificate/campos_impressos.h"
#include "certificate/encaixe_pagina.h"
#include "certificate/grafico_conformidade_pdf.h"
#include "certificate/incerteza_certificado.h"
#include "certificate/logo_reduzido.h"
#include "certificate/pdf/documento.h"
#include "certificate/pdf/espaco.h"
#include "certificate/pdf/grupo_junto.h"
#include "certificate/pdf/imagem.h"
#include "certificate/pdf/marcacao.h"
#include "certificate/pdf/montador.h"
#include "certificate/pdf/paragrafo.h"
#include "certificate/pdf/tabela.h"
#include "certificate/pdf/tela.h"
#include "certificate/pdf/winansi.h"
#include "core/arquivos.h"
#include "core/colunas_resultados.h"
#include "core/ficha_calibracao.h"

#include <algorithm>
#include <stdexcept>

namespace qpc {

using namespace pdf;

namespace {

// In points, like the other measures here: 36 pt is half an inch on either side.
constexpr double MARGEM_LADO = 36;
// Top and bottom margins: the body stays clear of the footer's rule at
// y = 74 and the page number falls inside the header band.
constexpr double MARGEM_TOPO = 76;
constexpr double MARGEM_BASE = 76;
// About 523 pt on A4 (595 - 72). The header table, the footer fitting, the two-column data table
// and the body's frame share this width.
constexpr double LARGURA_UTIL = LARGURA_A4 - 2 * MARGEM_LADO;
// About 690 pt on A4 (842 - 152). compor takes FOLGA_CABECALHO_PT off it for the frame, but uses
// it whole to place the header.
constexpr double ALTURA_UTIL = ALTURA_A4 - MARGEM_TOPO - MARGEM_BASE;
// The gap after a section, a tenth of an inch. Sections add it themselves only when they printed
// something, so skipped ones leave no double gap.
constexpr double ESPACO = 7.2;

// The results columns are 1.1 in wide, the standards table's 1.32 in.
constexpr double LARGURA_COLUNA_RESULTADOS_PT = 79.2;
constexpr double LARGURA_COLUNA_PADROES_PT = 95.04;
// The signature's line is 2.8 in long, with 0.6 in above it to sign in.
constexpr double LARGURA_ASSINATURA_PT = 201.6;
constexpr double ESPACO_ASSINATURA_PT = 43.2;
// The header's top stands 38 pt (about 13.4 mm) below the page's top edge;
// the body's frame leaves 0.4 in under it.
constexpr double TOPO_CABECALHO_PT = 38;
constexpr double FOLGA_CABECALHO_PT = 28.8;
// "Página N de M" ends 24 mm from the right edge, its baseline 32 mm below
// the top edge.
constexpr double DIREITA_NUMERO_PAGINA_PT = 527.24;
constexpr double BASE_NUMERO_PAGINA_PT = 751.18;

// The results table's last column when a statement is requested: wide
// enough for "Não conforme condicional" on one line.
constexpr double LARGURA_CONFORMIDADE = 130;

// The issuer's footer, by the dialog's labels; baselines below the header's
// height.
struct LinhaRodape {
    // Key of the text in the settings.
    const char* chave;
    // Names the line in a warning of avisos_pagina; it is not printed in the footer.
    const char* rotulo;
    const char* fonte;
    // The size asked for. The size printed comes from ajustar_linha_rodape and may be smaller.
    double tamanho;
    // Distance in points from the header's height h down to the baseline, h being measured up from
    // the page's bottom edge: with h = 60 the four baselines are y = 60, 48, 39 and 30.
    double abaixo;
};

// The order matters: rodape_ajustado returns one size per entry in this order, and avisos_pagina
// and compor pair the two lists by index.
const LinhaRodape linhas_rodape[] = {
    {"nome_emissor", "Nome", "Helvetica-Bold", 14, 0},
    {"end_emissor", "Endereço", "Helvetica", 9, 12},
    {"info1", "Informação 1", "Helvetica", 9, 21},
    {"info2", "Informação 2", "Helvetica", 9, 30},
};

// Changes every dot in the text, not just the first; the argument is taken by value, so the
// caller's string stays as it was.
QString virgula(QString texto)
{
    return texto.replace('.', ',');
}

// "<b>Rótulo: </b>", before the value.
QString rotulo_negrito(const CampoImpresso& c)
{
    return "<b>" + QString::fromUtf8(c.rotulo) + ": </b>";
}

std::shared_ptr<Paragrafo> paragrafo(const QString& marcacao, const Estilo& estilo)
{
    return std::make_shared<Paragrafo>(marcacao, estilo);
}

} // namespace

// The record is held by reference and must outlive the composer, whereas the table and the
// settings are moved in and belong to it.
Gerar_certificado::Gerar_certificado(const FichaCalibracao& ficha, DadosTabela tabela,
                                     ConfiguracoesCertificado configuracoes)
    : ficha_(ficha), tabela_(std::move(tabela)), configuracoes_(std::move(configuracoes))
{
}

Gerar_certificado::~Gerar_certificado() = default;

QString Gerar_certificado::nome_arquivo(const QDateTime& agora)
{
    // The clock has milliseconds; the name carries microseconds.
    QString nome = agora.toString("yyyy-MM-dd_HH-mm-ss");
    // The fraction is padded to six digits so that names of the same second sort in order: 7 ms
    // becomes 7000 and prints as "-007000", 120 ms as "-120000".
    const int ms = agora.time().msec();
    if (ms != 0)
        nome += QString("-%1").arg(ms * 1000, 6, 10, QChar('0'));
    return nome + ".pdf";
}

QString Gerar_certificado::caminho_destino(const QString& pasta, const QString& nome)
{
    // The ending is compared without regard to case, so "saida.PDF" is taken as the file too and
    // `nome` is then ignored.
    if (pasta.endsWith(".pdf", Qt::CaseInsensitive))
        return pasta;
    return pasta + "/" + nome;
}

// A null flag means that the field does not depend on a setting and is printed regardless.
bool Gerar_certificado::impresso(const CampoImpresso& campo) const
{
    return !campo.flag || configuracoes_.flag(campo.flag);
}

// For text that goes into a Paragrafo: the record's text is escaped so that a value such as "<5"
// is read as characters and not as the start of a tag. Cells given as plain strings take the
// record's value directly.
QString Gerar_certificado::valor(const QString& chave) const
{
    return escapar_marcacao(ficha_.valor(chave));
}

// Holding a configuration is itself the switch: compor and verificar test only conformidade_ to
// decide on the column, the declaration and the related warnings.
void Gerar_certificado::declarar_conformidade(ConfiguracaoConformidade configuracao,
                                              std::vector<double> fatores_k)
{
    conformidade_ = std::move(configuracao);
    fatores_k_ = std::move(fatores_k);
}

// The uncertainty text is handed over only when the settings print it; otherwise
// verificar_incerteza gets an empty string. The calculated rows come from definir_orcamento, which
// must therefore have run first for the budget to be checked.
QStringList Gerar_certificado::verificar(const RegraErro& regra_erro) const
{
    const QString texto =
        configuracoes_.flag(flag_relatorio::chk_inctz_txt)
            ? configuracoes_.texto_padrao(familia_textos(ficha_.valor(chave_ficha::tipo_inst_calibrado)) +
                                          "inctz_txts")
            : QString();
    QStringList avisos = verificar_emissao(ficha_, tabela_, configuracoes_, regra_erro) + avisos_pagina() +
                         verificar_incerteza(incerteza_linhas_, tabela_.linhas, texto);
    if (conformidade_)
        avisos << verificar_conformidade(
            avaliar_conformidade(*conformidade_, tabela_.linhas, ficha_.valor(chave_ficha::faixa_indicacao),
                                 ficha_.valor(chave_ficha::unidade), fatores_k_));
    return avisos;
}

// Returns the title's style first and the body's second. The title size comes from the settings
// and is refused at zero or below and above 200, with 200 itself accepted; this is the exception
// that avisos_pagina swallows and montar lets through.
std::pair<Estilo, Estilo> Gerar_certificado::define_estilos() const
{
    Estilo titulo;
    titulo.fonte = "Helvetica-Bold";
    titulo.tamanho = configuracoes_.tam_txt();
    if (titulo.tamanho <= 0 || titulo.tamanho > 200)
        throw std::runtime_error(
            QString("Tamanho do título fora do intervalo: %1").arg(configuracoes_.tam_txt()).toStdString());
    // Line spacing follows the size, 16.8 pt for a 14 pt title. cabecalho_ajustado has to set it
    // again for each size it tries.
    titulo.entrelinha = 1.2 * titulo.tamanho;
    titulo.alinhamento = Alinhamento::esquerda;

    Estilo corpo;
    corpo.tamanho = 9;
    corpo.entrelinha = 11;
    corpo.alinhamento = Alinhamento::justificado;
    return {titulo, corpo};
}

// Builds the header's single row of five cells: the logo, then the title with the certificate
// number across cells 1 to 3, then an empty paragraph. titulo_txt goes in as markup, so tags in
// the setting take effect, while the number is escaped by valor.
std::shared_ptr<Tabela> Gerar_certificado::cabecalho(const Estilo& titulo, const ElementoPtr& logo_item) const
{
    // Both values go in one arg call, which replaces the two places at once: a "%2" typed in the
    // title is left alone and cannot take the number's place.
    const QString texto = QString("%1<br/><font size=14><b>N° %2</b></font>")
                              .arg(configuracoes_.texto("titulo_txt"), valor(chave_ficha::n_certificado));
    // Without a logo the first cell is an empty string rather than a null element. The row keeps
    // its five cells, so the joined columns 1 to 3 still mean the title.
    Tabela::Conteudo logo = QString();
    if (logo_item)
        logo = logo_item;
    Estilo vazio = titulo;
    auto t = std::make_shared<Tabela>(
        std::vector<std::vector<Tabela::Conteudo>>{
            {logo, paragrafo(texto, titulo), QString(), QString(), paragrafo(QString(), vazio)}},
        std::vector<std::optional<double>>{}, std::vector<std::optional<double>>{60.0});
    t->unir({1, 0, 3, 0})
        .alinhar({}, Alinhamento::esquerda)
        .alinhar({0, 0, 0, 0}, Alinhamento::centro)
        .alinhar_vertical({}, Vertical::meio)
        .linha_abaixo({}, 1)
        .espacamento({3, 0, 3, 0}, Lado::esquerda, 0)
        .espacamento({3, 0, 3, 0}, Lado::direita, 0);
    return t;
}

Gerar_certificado::Cabecalho Gerar_certificado::cabecalho_ajustado(Documento& doc, Estilo titulo,
                                                                   const ElementoPtr& logo) const
{
    // The row stays 60 pt: a title that would push the number onto the rule
    // is set smaller instead.
    Cabecalho c;
    // The lambda rebuilds the whole table for each size tried and answers whether the title's cell
    // fits. c.tabela and c.altura are overwritten on every call, so they describe the last size
    // tried. titulo is this method's own copy, and the caller's style does not change.
    c.titulo = ajustar_titulo(static_cast<int>(titulo.tamanho), [&](int tamanho) {
        titulo.tamanho = tamanho;
        titulo.entrelinha = 1.2 * tamanho;
        c.tabela = cabecalho(titulo, logo);
        // The table is laid out before transborda is asked, since that answer depends on the width
        // given here.
        c.altura = c.tabela->dispor(doc, LARGURA_UTIL).altura;
        return !c.tabela->transborda(0, 1);
    });
    return c;
}

std::vector<TamanhoAjustado> Gerar_certificado::rodape_ajustado(Documento& doc) const
{
    std::vector<TamanhoAjustado> tamanhos;
    for (const LinhaRodape& l : linhas_rodape)
        tamanhos.push_back(
            ajustar_linha_rodape(doc, configuracoes_.texto(l.chave), l.fonte, l.tamanho, LARGURA_UTIL));
    return tamanhos;
}

// Repeats the fitting that compor does, in a Documento of its own that is thrown away, so nothing
// of the emission is touched.
QStringList Gerar_certificado::avisos_pagina() const
{
    QStringList avisos;
    Documento doc;
    // The logo's room, without decoding it: only its size shapes the row.
    ElementoPtr logo;
    if (configuracoes_.logo) {
        auto caixa =
            std::make_shared<Tabela>(std::vector<std::vector<Tabela::Conteudo>>{{QString()}},
                                     std::vector<std::optional<double>>{configuracoes_.logo->largura},
                                     std::vector<std::optional<double>>{configuracoes_.logo->altura});
        for (Lado l : {Lado::esquerda, Lado::direita, Lado::cima, Lado::baixo})
            caixa->espacamento({}, l, 0);
        logo = caixa;
    }
    // A size that cannot be read at all is the emission's to report.
    try {
        // define_estilos is called inside the try because it throws for a size out of range; the
        // footer and logo warnings below are still gathered then.
        const QString titulo = aviso_titulo(cabecalho_ajustado(doc, define_estilos().first, logo).titulo);
        if (!titulo.isEmpty())
            avisos << titulo;
    } catch (const std::runtime_error&) {
    }
    const std::vector<TamanhoAjustado> rodape = rodape_ajustado(doc);
    for (size_t i = 0; i < rodape.size(); ++i) {
        const QString aviso = aviso_linha_rodape(QString::fromUtf8(linhas_rodape[i].rotulo), rodape[i]);
        if (!aviso.isEmpty())
            avisos << aviso;
    }
    if (configuracoes_.logo) {
        const QString aviso = aviso_logo(*configuracoes_.logo);
        if (!aviso.isEmpty())
            avisos << aviso;
    }
    return avisos;
}

Gerar_certificado::Itens& Gerar_certificado::frase_revisao(Itens& itens, const Estilo& corpo) const
{
    if (!revisao_)
        return itens;
    // The qualified name is needed: inside the class, the plain name finds this method and not the
    // free function that writes the sentence.
    const QString frase = qpc::frase_revisao(*revisao_);
    // Relies on the sentence beginning with exactly these characters: its first inicio.size()
    // characters are dropped and printed again in bold. For revision 2 that is "Revisão 2", nine
    // characters. A change in the free function's wording has to be matched here.
    const QString inicio = QStringLiteral("Revisão %1").arg(revisao_->numero);
    itens.push_back(paragrafo(
        "<b>" + escapar_marcacao(inicio) + "</b>" + escapar_marcacao(frase.mid(inicio.size())), corpo));
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    return itens;
}

Gerar_certificado::Itens& Gerar_certificado::dados_cliente(Itens& itens, const Estilo& corpo) const
{
    // Remembers whether a line was printed, so that a certificate with all client fields switched
    // off gets no stray gap.
    bool algum = false;
    for (const CampoImpresso& c : campos_impressos) {
        if (c.lugar != LugarImpresso::cliente || !impresso(c))
            continue;
        itens.push_back(paragrafo(rotulo_negrito(c) + valor(c.chave), corpo));
        algum = true;
    }
    if (algum)
        itens.push_back(std::make_shared<Espaco>(ESPACO));
    return itens;
}

QString Gerar_certificado::texto_local() const
{
    // The address is added only when the place is the client's site and the trimmed address is not
    // empty; a blank address would otherwise print as "()".
    const QString local = ficha_.valor(chave_ficha::local_calibracao);
    const QString endereco = ficha_.valor(chave_ficha::endereco_local).trimmed();
    if (local == QString::fromUtf8(local_no_cliente) && !endereco.isEmpty())
        return local + QStringLiteral(" (") + endereco + QLatin1Char(')');
    return local;
}

// Gathers the enabled fields into one list first and pairs them afterwards, because the
// arrangement depends on how many there are. Fields with com_unidade get a decimal comma and the
// unit: "0.5" with the unit "bar" prints as "0,5 bar".
Gerar_certificado::Itens& Gerar_certificado::dados_chk(Itens& itens, const Estilo& corpo) const
{
    std::vector<Tabela::Conteudo> dados;
    for (const CampoImpresso& c : campos_impressos) {
        if (c.lugar != LugarImpresso::dados || !impresso(c))
            continue;
        QString texto = ficha_.valor(c.chave);
        if (QLatin1String(c.chave) == QLatin1String(chave_ficha::local_calibracao))
            texto = texto_local();
        if (c.com_unidade)
            texto = virgula(texto) + " " + ficha_.valor(chave_ficha::unidade);
        dados.push_back(paragrafo(rotulo_negrito(c) + escapar_marcacao(texto), corpo));
    }
    if (dados.empty())
        return itens;

    // An odd count leaves the first item alone on the first row.
    std::vector<std::vector<Tabela::Conteudo>> linhas;
    // Five items give the rows (0, empty), (1, 2) and (3, 4); four give (0, 1) and (2, 3). Once
    // the odd one is out, an even number remains, so dados[i + 1] always exists.
    size_t i = 0;
    if (dados.size() % 2 == 1)
        linhas.push_back({dados[i++], QString()});
    for (; i < dados.size(); i += 2)
        linhas.push_back({dados[i], dados[i + 1]});

    const double metade = LARGURA_UTIL / 2;
    auto t = std::make_shared<Tabela>(std::move(linhas), std::vector<std::optional<double>>{metade, metade});
    t->estilo_texto(corpo)
        .alinhar({}, Alinhamento::esquerda)
        .alinhar_vertical({}, Vertical::meio)
        .espacamento({}, Lado::cima, 0)
        .espacamento({}, Lado::baixo, 1);
    itens.push_back(t);
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    return itens;
}

// An empty title leaves out the heading line only. The text itself goes in as markup, unlike
// values from the record.
Gerar_certificado::Itens& Gerar_certificado::texto_com_titulo(const QString& titulo, const QString& chave,
                                                              Itens& itens, const Estilo& corpo) const
{
    if (!titulo.isEmpty())
        itens.push_back(paragrafo(titulo, corpo));
    itens.push_back(paragrafo(configuracoes_.texto_padrao(chave), corpo));
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    return itens;
}

void Gerar_certificado::definir_orcamento(const OrcamentoIncerteza& orcamento)
{
    // A budget without components counts as no budget, and compor prints its table only when this
    // is true.
    orcamento_em_vigor_ = !orcamento.componentes.empty();
    // The rows refer to the budget's contributions: it is kept with them.
    orcamento_ = orcamento;
    // Without a budget no row is calculated, and the page and the checks
    // read only calculated rows: no row is kept for it.
    if (!orcamento_em_vigor_) {
        incerteza_linhas_.clear();
        return;
    }
    // Calculated from the stored copy and not from the parameter: the rows refer to its
    // contributions and would be left dangling once the caller's budget is gone. The result is a
    // snapshot, so a later change to the record's resolution or unit needs another call.
    incerteza_linhas_ = calcular_incerteza(orcamento_, tabela_.linhas, ficha_.valor(chave_ficha::resolucao),
                                           ficha_.valor(chave_ficha::unidade));
}

// Chooses among three cases. With no calculated U the text prints with its marks, if it has any,
// filled for a typed U. With a calculated U and marks in the text they are filled from the budget.
// With a calculated U and no marks the text stays as it is and a sentence of its own follows, so
// the coverage factor is stated either way.
Gerar_certificado::Itens& Gerar_certificado::texto_incerteza(const QString& chave, Itens& itens,
                                                             const Estilo& corpo) const
{
    const QString texto = configuracoes_.texto_padrao(chave);
    const FraseAbrangencia frase = frase_abrangencia(incerteza_linhas_);
    if (frase.vazia()) {
        // No U from the budget: the text as before, its marks (if any) for a
        // typed U.
        itens.push_back(paragrafo(tem_marcadores_abrangencia(texto)
                                      ? preencher_abrangencia(texto, frase_abrangencia_digitada())
                                      : texto,
                                  corpo));
    } else if (tem_marcadores_abrangencia(texto)) {
        itens.push_back(paragrafo(preencher_abrangencia(texto, frase), corpo));
    } else {
        if (!texto.isEmpty())
            itens.push_back(paragrafo(texto, corpo));
        itens.push_back(paragrafo(frase_abrangencia_propria(frase), corpo));
    }
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    return itens;
}

// Builds the heading row and one row per line of the table, with the columns whose flag is null or
// switched on. `avaliacao` may be null, which leaves out the last column. When `soltar` is given,
// each source row is swapped with an empty one, which frees its memory where clear() could keep
// it; the number of rows does not change, so the loop over tabela_.linhas stays valid.
Gerar_certificado::Itens& Gerar_certificado::tabela_resultados(Itens& itens,
                                                               const AvaliacaoConformidade* avaliacao,
                                                               Matriz* soltar) const
{
    // The probability goes into the cell only when there is an evaluation and the setting asks for
    // it; points that were not evaluated show the decision alone.
    const bool com_pc = avaliacao && configuracoes_.flag(flag_relatorio::chk_conformidade_pc);
    std::vector<const DefinicaoColuna*> colunas;
    for (const DefinicaoColuna& c : definicoes_colunas())
        if (!c.flag || configuracoes_.flag(c.flag))
            colunas.push_back(&c);
    const int n = static_cast<int>(colunas.size());
    const QString unidade = ficha_.valor(chave_ficha::unidade);

    std::vector<std::vector<Tabela::Conteudo>> linhas;
    linhas.reserve(tabela_.linhas.size() + 1);
    std::vector<Tabela::Conteudo> cabeca;
    for (const DefinicaoColuna* c : colunas)
        cabeca.push_back(QString::fromUtf8(c->titulo_certificado) +
                         (c->unidade_no_titulo ? " (" + unidade + ")" : QString()));
    // The decision depends on the setting, not on the row alone: it follows
    // the catalogue's columns, last.
    if (avaliacao)
        cabeca.push_back(QStringLiteral("Conformidade"));
    linhas.push_back(std::move(cabeca));
    size_t i = 0;
    // A row shorter than the header (a hand-edited file) gets empty cells.
    // The decimal comma goes in after the conversion: no character of the
    // code page turns into '.' or ','.
    for (const Linha& l : tabela_.linhas) {
        std::vector<Tabela::Conteudo> linha;
        linha.reserve(n);
        for (const DefinicaoColuna* c : colunas) {
            Tabela::TextoWinAnsi celula;
            // A column with a negative posicao is not read from a fixed place in the row, so the
            // length test does not apply to it. For the others a position at or past the row's end
            // leaves the cell empty.
            if (c->posicao < 0 || c->posicao < static_cast<int>(l.size())) {
                pdf::para_winansi(texto_coluna(*c, l), celula.bytes);
                std::replace(celula.bytes.begin(), celula.bytes.end(), '.', ',');
            }
            linha.emplace_back(std::move(celula));
        }
        if (avaliacao) {
            // Points are matched to rows by index alone: the evaluation has to come from this same
            // table, with one point per row in the same order.
            const AvaliacaoPonto& p = avaliacao->pontos[i];
            QString texto = texto_decisao(p.decisao);
            if (com_pc && p.avaliado())
                texto += QStringLiteral(" (%1)").arg(texto_probabilidade(p.p_c));
            linha.emplace_back(texto);
        }
        // The row's cells exist now: its values are let go, when the
        // table is this emission's only (the rows are those of `soltar`).
        if (soltar)
            Linha().swap((*soltar)[i]);
        ++i;
        linhas.push_back(std::move(linha));
    }
    // One width per catalogue column, plus one for the decision when it is present: the list must
    // stay as long as the heading row.
    std::vector<std::optional<double>> larguras(n, LARGURA_COLUNA_RESULTADOS_PT);
    if (avaliacao)
        larguras.push_back(LARGURA_CONFORMIDADE);
    auto t = std::make_shared<Tabela>(std::move(linhas), std::move(larguras));
    t->grade(0.25)
        .caixa(0.25)
        .alinhar({}, Alinhamento::centro)
        .alinhar_vertical({}, Vertical::meio)
        .repetir_linhas(1);
    itens.push_back(t);
    return itens;
}

// Needs conformidade_ to be set, as it is dereferenced without a test. compor calls this only with
// an evaluation, and that exists only when there is a configuration.
Gerar_certificado::Itens& Gerar_certificado::declaracao_conformidade(Itens& itens,
                                                                     const AvaliacaoConformidade& avaliacao,
                                                                     const Estilo& corpo) const
{
    const QString faixa = ficha_.valor(chave_ficha::faixa_indicacao);
    const QString unidade = ficha_.valor(chave_ficha::unidade);
    TextoDeclaracao texto = texto_declaracao(*conformidade_, avaliacao, faixa, unidade);
    // How p_c is computed is said only where p_c is printed.
    if (!configuracoes_.flag(flag_relatorio::chk_conformidade_pc))
        texto.probabilidade.clear();
    itens.push_back(paragrafo("<b>DECLARAÇÃO DE CONFORMIDADE:</b>", corpo));
    itens.push_back(paragrafo(escapar_marcacao(texto.frases().join(' ')), corpo));
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    if (configuracoes_.flag(flag_relatorio::chk_conformidade_grafico)) {
        GraficoConformidade grafico = montar_grafico_conformidade(*conformidade_, avaliacao, faixa, unidade);
        // A graph with nothing to draw is left out together with its gap. The test also keeps
        // GraficoConformidadePdf from being given an empty graph.
        if (!grafico.vazio()) {
            itens.push_back(std::make_shared<GraficoConformidadePdf>(std::move(grafico)));
            itens.push_back(std::make_shared<Espaco>(ESPACO));
        }
    }
    return itens;
}

// The fields' own flags are not consulted here: the section prints as a whole when compor finds
// chk_pad on. Labels and values are gathered in the same pass, so each value stands under its
// label.
Gerar_certificado::Itens& Gerar_certificado::rastreabilidade_padroes(Itens& itens, const Estilo& corpo) const
{
    itens.push_back(paragrafo("<b>PADRÕES UTILIZADOS:</b>", corpo));
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    std::vector<Tabela::Conteudo> rotulos;
    std::vector<Tabela::Conteudo> valores;
    for (const CampoImpresso& c : campos_impressos)
        if (c.lugar == LugarImpresso::rastreabilidade) {
            rotulos.push_back(QString::fromUtf8(c.rotulo));
            valores.push_back(ficha_.valor(c.chave));
        }
    const size_t n = valores.size();
    auto t = std::make_shared<Tabela>(std::vector<std::vector<Tabela::Conteudo>>{rotulos, valores},
                                      std::vector<std::optional<double>>(n, LARGURA_COLUNA_PADROES_PT));
    t->grade(0.25)
        .caixa(0.25)
        .alinhar({}, Alinhamento::centro)
        .alinhar_vertical({}, Vertical::meio)
        .repetir_linhas(1);
    itens.push_back(t);
    return itens;
}

// Changes the caller's body style, which is why it takes it by non-const reference and why compor
// calls it after all the other sections.
Gerar_certificado::Itens& Gerar_certificado::assinatura(Itens& itens, Estilo& corpo) const
{
    // The signature alone is 10 pt and left-aligned; the paragraphs made
    // before keep their justified 9 pt.
    corpo.tamanho = 10;
    corpo.entrelinha = 12;
    corpo.alinhamento = Alinhamento::esquerda;

    const std::vector<std::optional<double>> largura{LARGURA_ASSINATURA_PT};
    auto sem_espaco = [](Tabela& t) {
        for (Lado l : {Lado::esquerda, Lado::direita, Lado::cima, Lado::baixo})
            t.espacamento({}, l, 0);
        t.alinhar({}, Alinhamento::centro).posicionar(Posicao::esquerda);
    };
    auto vazia = std::make_shared<Tabela>(std::vector<std::vector<Tabela::Conteudo>>{{QString()}}, largura);
    sem_espaco(*vazia);

    // The technician's name in bold over the role, then the dated lines.
    QString texto;
    // The field without a label is the technician's name and opens the text. The others begin with
    // a line break, so the name has to come first in campos_impressos or the block would start
    // with an empty line.
    for (const CampoImpresso& c : campos_impressos) {
        if (c.lugar != LugarImpresso::assinatura)
            continue;
        if (!c.rotulo)
            texto += "<b>" + valor(c.chave) + "</b><br/>Responsável Técnico";
        else
            texto += "<br/>" + QString::fromUtf8(c.rotulo) + ": " + valor(c.chave);
    }
    auto nome = std::make_shared<Tabela>(
        std::vector<std::vector<Tabela::Conteudo>>{{paragrafo(texto, corpo)}}, largura);
    sem_espaco(*nome);
    nome->linha_acima({}, 1);

    // The space above the line travels with it: a signature that moves to
    // the next page still has its room to sign.
    itens.push_back(
        std::make_shared<GrupoJunto>(Itens{std::make_shared<Espaco>(ESPACO_ASSINATURA_PT), vazia, nome}));
    return itens;
}

QByteArray Gerar_certificado::montar() const&
{
    return compor(nullptr);
}

QByteArray Gerar_certificado::montar() &&
{
    return compor(&tabela_.linhas);
}

// `soltar` is either null or the address of tabela_.linhas. The method is const, yet it empties
// those rows through the pointer, so a non-null value is passed only by the montar of a composer
// that is being let go.
QByteArray Gerar_certificado::compor(Matriz* soltar) const
{
    auto [titulo, corpo] = define_estilos();

    Itens itens;
    frase_revisao(itens, corpo);
    dados_cliente(itens, corpo);
    dados_chk(itens, corpo);
    const QString familia = familia_textos(ficha_.valor(chave_ficha::tipo_inst_calibrado));
    using namespace flag_relatorio;
    if (configuracoes_.flag(chk_proc))
        texto_com_titulo("<b>PROCEDIMENTO DE CALIBRAÇÃO:</b>", familia + "proc_txts", itens, corpo);
    if (configuracoes_.flag(chk_resul_1))
        texto_com_titulo("<b>RESULTADOS DA CALIBRAÇÃO:</b>", familia + "res1_txts", itens, corpo);
    // Evaluated before tabela_resultados for two reasons: its decisions fill the last column, and
    // the rows it reads may be emptied there.
    std::optional<AvaliacaoConformidade> avaliacao;
    if (conformidade_)
        avaliacao =
            avaliar_conformidade(*conformidade_, tabela_.linhas, ficha_.valor(chave_ficha::faixa_indicacao),
                                 ficha_.valor(chave_ficha::unidade), fatores_k_);
    // Made before the results table, which may let the rows go.
    Itens orcamento;
    if (configuracoes_.flag(chk_orcamento) && orcamento_em_vigor_)
        orcamento =
            tabela_orcamento(incerteza_linhas_, tabela_.linhas, ficha_.valor(chave_ficha::unidade), corpo);
    tabela_resultados(itens, avaliacao ? &*avaliacao : nullptr, soltar);
    itens.push_back(std::make_shared<Espaco>(ESPACO));
    if (avaliacao)
        declaracao_conformidade(itens, *avaliacao, corpo);
    // The budget is printed after the results and the declaration although it was built before
    // them, and it goes in as one group so that its heading and table are not parted.
    if (!orcamento.empty()) {
        itens.push_back(std::make_shared<GrupoJunto>(std::move(orcamento)));
        itens.push_back(std::make_shared<Espaco>(ESPACO));
    }
    if (configuracoes_.flag(chk_resul_2))
        texto_com_titulo(QString(), familia + "res2_txts", itens, corpo);
    if (configuracoes_.flag(chk_inctz_txt))
        texto_incerteza(familia + "inctz_txts", itens, corpo);
    if (configuracoes_.flag(chk_notas))
        texto_com_titulo("<b>NOTAS:</b>", familia + "nts_txts", itens, corpo);
    if (configuracoes_.flag(chk_pad))
        rastreabilidade_padroes(itens, corpo);
    assinatura(itens, corpo);

    // The frame for the body alone: about 661 pt high on A4 (690 - 28.8), starting 76 pt above the
    // bottom edge. The header and footer are drawn outside it by the page callback.
    Geometria g;
    g.quadro_x = MARGEM_LADO;
    g.quadro_y = MARGEM_BASE;
    g.quadro_largura = LARGURA_UTIL;
    g.quadro_altura = ALTURA_UTIL - FOLGA_CABECALHO_PT;

    Documento doc;
    ElementoPtr logo;
    // Whichever form of the image logo_para_pagina supplies, it is drawn at the width and height
    // from the settings, so the choice does not move anything on the page.
    if (configuracoes_.logo) {
        const LogoPagina pagina = logo_para_pagina(*configuracoes_.logo);
        const LogoCertificado& l = *configuracoes_.logo;
        if (pagina.comprimida)
            logo = std::make_shared<Imagem>(l.caminho, pagina.comprimida, l.largura, l.altura);
        else
            logo = std::make_shared<Imagem>(l.caminho, pagina.png, l.largura, l.altura);
    }
    // Every page has the same header and footer: laid out once.
    const Cabecalho cab = cabecalho_ajustado(doc, titulo, logo);
    // The header's height is also the footer's reference: the first footer line sits at y = h and
    // the rule at h + 14, so 60 gives the rule at 74. A taller header row would raise both towards
    // the body's frame at 76.
    const double h = cab.altura;
    const std::vector<TamanhoAjustado> rodape = rodape_ajustado(doc);
    // The footer is the same on every page: its lines converted and centred
    // once.
    struct TextoRodape {
        QByteArray bytes;
        QString fonte;
        double tamanho;
        double x;
        double y;
    };
    std::vector<TextoRodape> textos_rodape;
    for (size_t i = 0; i < rodape.size(); ++i) {
        const LinhaRodape& l = linhas_rodape[i];
        TextoRodape t{pdf::para_winansi(configuracoes_.texto(l.chave)), QString::fromUtf8(l.fonte),
                      rodape[i].impresso, 0, h - l.abaixo};
        t.x = LARGURA_A4 / 2 - doc.largura(t.bytes, t.fonte, t.tamanho) / 2;
        textos_rodape.push_back(std::move(t));
    }
    Montador m(g);
    // The callbacks hold references to cab, textos_rodape and h, so these must stay alive until
    // m.montar returns. The saved state keeps the header's and footer's drawing settings from
    // carrying over to the body.
    m.ao_iniciar_pagina([&](Tela& tela, int) {
        pdf::EstadoSalvo estado(tela);
        // The two h cancel out: the top edge lies at the page height - 76 + 38, which is 38 pt
        // below the top of the page whatever the row's height.
        cab.tabela->desenhar(tela, MARGEM_LADO, ALTURA_UTIL + MARGEM_TOPO - h + TOPO_CABECALHO_PT + h);
        for (const TextoRodape& t : textos_rodape)
            tela.texto(t.x, t.y, t.fonte, t.tamanho, t.bytes);
        tela.linha(MARGEM_LADO, h + 14, LARGURA_A4 - MARGEM_LADO, h + 14, 0.5);
        estado.restaurar();
    });
    // The number is written when a page ends, where the total is passed along; a total of zero
    // prints nothing rather than "Página 1 de 0".
    m.ao_terminar_pagina([](Tela& tela, int pagina, int total) {
        if (total > 0)
            tela.texto_direita(DIREITA_NUMERO_PAGINA_PT, BASE_NUMERO_PAGINA_PT, "Helvetica", 9,
                               QString("Página %1 de %2").arg(pagina).arg(total));
    });
    return m.montar(doc, std::move(itens));
}

} // namespace qpc
