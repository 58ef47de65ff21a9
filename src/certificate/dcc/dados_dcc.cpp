/*
 * Gathers what a digital calibration certificate states into one DadosDcc, from the calibration
 * form, the result rows, the report settings and the calibration objects. Form fields come first,
 * because later steps reuse the place, range, resolution and unit already stored in the result.
 * The coverage factors are then computed once for all rows and serve both the printed k of each
 * point and the conformity evaluation, whose decisions are written back onto the points by row
 * index. The path helper derives the XML file name from that of the PDF.
 */
#include "certificate/dcc/dados_dcc.h"

#include "certificate/pdf/marcacao.h"
#include "core/campos_ficha.h"
#include "core/colunas_resultados.h"
#include "core/conformidade.h"
#include "core/ficha_calibracao.h"
#include "core/incerteza.h"
#include "core/versao.h"

#include <QFileInfo>

#include <cmath>

namespace qpc {

namespace {

// A standard text of the settings without its mark-up: what the PDF shows.
QString texto_simples(const QString& marcacao)
{
    // Mark-up that cannot be interpreted does not stop the certificate: the text is then used as
    // typed, tags included.
    try {
        QString texto;
        // A piece flagged as a break contributes only a line feed; its own text is ignored.
        for (const pdf::Trecho& t : pdf::interpretar_marcacao(marcacao, 10))
            texto += t.quebra ? QStringLiteral("\n") : t.texto;
        return texto.trimmed();
    } catch (const std::exception&) {
        return marcacao.trimmed();
    }
}

QString celula(const Linha& linha, ColunaResultado coluna)
{
    return texto_coluna(definicao_coluna(coluna), linha).trimmed();
}

QString conformidade_dcc(Decisao d)
{
    // There is no default label, so a compiler can warn when a new Decisao lacks its word. A row
    // without evaluation yields a null string.
    switch (d) {
    case Decisao::conforme:
        return QStringLiteral("pass");
    case Decisao::conforme_condicional:
        return QStringLiteral("conditionalPass");
    case Decisao::nao_conforme_condicional:
        return QStringLiteral("conditionalFail");
    case Decisao::nao_conforme:
        return QStringLiteral("fail");
    case Decisao::sem_avaliacao:
        break;
    }
    return QString();
}

QString texto_k(int centesimos)
{
    // Built from integers so that the separator is a point in any locale and two decimals remain:
    // 205 gives "2.05" and 200 gives "2.00". The argument must not be negative.
    return QString::number(centesimos / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(centesimos % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString caminho_dcc(const QString& caminho_pdf)
{
    const QFileInfo info(caminho_pdf);
    // The four characters cut are the dot and the three letters, in any case: "a.PDF" becomes
    // "a.xml". Any other name keeps its ending, so "a.txt" becomes "a.txt.xml".
    const QString base = info.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0
                             ? caminho_pdf.left(caminho_pdf.size() - 4)
                             : caminho_pdf;
    return base + QStringLiteral(".xml");
}

DadosDcc dados_dcc(const FichaCalibracao& ficha, const Matriz& linhas,
                   const ConfiguracoesCertificado& configuracoes, const ObjetosCalibracao& objetos,
                   const std::optional<RevisaoDcc>& revisao)
{
    namespace c = chave_ficha;
    // Trimming here makes a field holding only spaces count as empty in every test below.
    auto v = [&](const char* chave) { return ficha.valor(QString::fromLatin1(chave)).trimmed(); };

    DadosDcc d;
    d.programa = QStringLiteral("QPC-80 Certificados");
    d.versao_programa = QString::fromLatin1(versao);
    d.numero_certificado = v(c::n_certificado);
    if (revisao) {
        d.revisao = revisao->revisao.numero;
        d.anterior = CertificadoAnteriorDcc{revisao->revisao.n_substituido, revisao->sha256_substituido};
    }
    d.data_recebimento = v(c::data_recebimento).isEmpty() ? QString() : data_xml(v(c::data_recebimento));
    // An empty field stays empty, while a date that data_xml cannot convert keeps its typed text,
    // so the two cases remain distinguishable.
    if (!v(c::data_recebimento).isEmpty() && d.data_recebimento.isEmpty())
        d.data_recebimento = v(c::data_recebimento); // named as invalid by faltas_dcc
    d.data_calibracao = data_xml(v(c::data_calibracao));
    d.data_emissao = data_xml(v(c::data_emissao));
    const QString local = v(c::local_calibracao);
    // A place matching neither entry leaves d.local as it was constructed. The client's address
    // below depends on this value, so it must be settled first.
    if (local == QString::fromUtf8(locais_calibracao[0]))
        d.local = QStringLiteral("laboratory");
    else if (local == QString::fromUtf8(locais_calibracao[1]))
        d.local = QStringLiteral("customer");
    d.endereco_local = v(c::endereco_local);

    d.tipo_instrumento =
        v(c::tipo_inst_calibrado).isEmpty() ? v(c::tipo_instrumento) : v(c::tipo_inst_calibrado);
    d.fabricante = v(c::fabricante);
    d.modelo = v(c::modelo);
    d.n_serie = v(c::n_serie);
    d.n_identificacao = v(c::n_identificacao);
    d.faixa_indicacao = v(c::faixa_indicacao);
    d.resolucao = v(c::resolucao);

    d.laboratorio.nome = configuracoes.texto(QStringLiteral("nome_emissor")).trimmed();
    d.laboratorio.endereco = configuracoes.texto(QStringLiteral("end_emissor")).trimmed();
    d.laboratorio.email = configuracoes.texto(QString::fromLatin1(chave_email_emissor)).trimmed();
    d.responsavel = v(c::resp_tecnico);
    d.cliente.nome = v(c::nome_cliente);
    // The place of calibration stands in for the client's address only when the work was done at
    // the customer's, that place is filled in and the client's own address is blank.
    d.cliente.endereco = d.local == QStringLiteral("customer") && !d.endereco_local.isEmpty() &&
                                 v(c::endereco_cliente).isEmpty()
                             ? d.endereco_local
                             : v(c::endereco_cliente);
    d.cliente.email = v(c::email_cliente);
    d.cliente.telefone = v(c::telefone_cliente);

    // The family is the key prefix: a pressure gauge reads "man_proc_txts", any other type, a
    // blank one included, "tr_proc_txts".
    const QString familia = familia_textos(v(c::tipo_inst_calibrado));
    d.metodo = texto_simples(configuracoes.texto_padrao(familia + QStringLiteral("proc_txts")));
    d.texto_incerteza = texto_simples(configuracoes.texto_padrao(familia + QStringLiteral("inctz_txts")));
    // Only filled fields enter the sentence, so no label appears without its value. Model X and
    // serial 12 alone give "Padrão utilizado: calibrador X, N° de série 12."
    QStringList padrao;
    if (!v(c::modelo_gerador).isEmpty())
        padrao << QStringLiteral("calibrador %1").arg(v(c::modelo_gerador));
    if (!v(c::n_serie_ger).isEmpty())
        padrao << QStringLiteral("N° de série %1").arg(v(c::n_serie_ger));
    if (!v(c::certificado_gerador).isEmpty())
        padrao << QStringLiteral("certificado de calibração N° %1").arg(v(c::certificado_gerador));
    if (!v(c::validade_certificado).isEmpty())
        padrao << QStringLiteral("válido até %1").arg(v(c::validade_certificado));
    if (!padrao.isEmpty())
        d.rastreabilidade = QStringLiteral("Padrão utilizado: %1.").arg(padrao.join(QStringLiteral(", ")));

    d.padrao_nome = v(c::modelo_gerador).isEmpty()
                        ? QString()
                        : QStringLiteral("Calibrador %1").arg(v(c::modelo_gerador));
    d.padrao_serie = v(c::n_serie_ger);
    d.padrao_certificado = v(c::certificado_gerador);
    d.padrao_validade = data_xml(v(c::validade_certificado));
    d.temperatura = v(c::temperatura_ambiente);
    d.umidade = v(c::umidade_relativa);
    d.unidade = v(c::unidade);

    const std::vector<double> fatores_k =
        fatores_abrangencia(linhas, objetos.orcamento, d.resolucao, d.unidade);
    for (size_t i = 0; i < linhas.size(); ++i) {
        PontoDcc p;
        p.linha = int(i) + 1;
        p.padrao = celula(linhas[i], ColunaResultado::padrao);
        p.leitura = celula(linhas[i], ColunaResultado::teste);
        p.erro = celula(linhas[i], ColunaResultado::erro);
        p.incerteza = celula(linhas[i], ColunaResultado::incerteza);
        // Rounding matters because 2.05 * 100 falls just under 205 in binary and truncation would
        // print 2.04. A row without a computed factor gets 200, printed as "2.00".
        p.k = texto_k(i < fatores_k.size() ? int(std::lround(fatores_k[i] * 100)) : 200);
        d.pontos.push_back(p);
    }

    if (objetos.conformidade) {
        const AvaliacaoConformidade avaliacao =
            avaliar_conformidade(*objetos.conformidade, linhas, d.faixa_indicacao, d.unidade, fatores_k);
        // ponto.linha counts from 0, unlike p.linha, which starts at 1. Indexes outside the points
        // are skipped, and points with no evaluation keep their initial conformity.
        for (const AvaliacaoPonto& ponto : avaliacao.pontos)
            if (ponto.linha >= 0 && size_t(ponto.linha) < d.pontos.size())
                d.pontos[size_t(ponto.linha)].conformidade = conformidade_dcc(ponto.decisao);
        const TextoDeclaracao texto =
            texto_declaracao(*objetos.conformidade, avaliacao, d.faixa_indicacao, d.unidade);
        QStringList declaracao{texto.resultado, texto.especificacao, texto.tolerancia};
        // Empty parts are dropped before joining, otherwise they would leave doubled or stray
        // spaces in the statement.
        declaracao.removeAll(QString());
        d.declaracao_conformidade = declaracao.join(QLatin1Char(' '));
        d.regra_decisao = texto.regra;
    }
    return d;
}

} // namespace qpc
