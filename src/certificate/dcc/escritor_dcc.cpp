/*
 * Turns a filled DadosDcc into the bytes of the DCC's XML. escrever_dcc is the way in: it asks
 * faltas_dcc for gaps first and throws on the first one, so the writing functions below can take
 * the required fields, the unit and the points' numbers as already checked. It then opens the
 * document and writes the administrative data followed by the measurement results, both through
 * one Escritor that holds the stream. Optional fields are tested for blank text where they are
 * written, and their elements are left out.
 */
#include "certificate/dcc/escritor_dcc.h"

#include "certificate/dcc/unidades_dsi.h"

#include <QDate>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace qpc {

namespace {

// These must be the same URIs that escrever_dcc binds to the prefixes dcc and si: the stream picks
// an element's prefix by its URI.
const QString NS_DCC = QStringLiteral("https://ptb.de/dcc");
const QString NS_SI = QStringLiteral("https://ptb.de/si");
const QString LINGUA = QStringLiteral("pt");

// Text made only of spaces counts as missing, both for the required fields in faltas_dcc and for
// the optional elements left out while writing.
bool vazio(const QString& t)
{
    return t.trimmed().isEmpty();
}

// Checks the calendar as well as the form: "2024-02-30" fails, and so does an empty text. An
// optional date must therefore be tested with vazio first.
bool data_valida(const QString& t)
{
    return QDate::fromString(t, Qt::ISODate).isValid();
}

// Rows 2 and 5 become "2, 5" for the messages of faltas_dcc.
QString lista_linhas(const std::vector<int>& linhas)
{
    QStringList partes;
    for (int l : linhas)
        partes << QString::number(l);
    return partes.join(QStringLiteral(", "));
}

// A thin layer over the XML stream that fixes the namespaces and strips characters XML cannot
// carry. Each inicio or inicio_si needs its own fim, since fim closes whichever element was opened
// last and nothing here checks the pairing. The byte array passed in must outlive the object,
// because the stream writes into it.
class Escritor {
public:
    explicit Escritor(QByteArray* saida) : xml_(saida)
    {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(2);
    }

    void inicio(const QString& nome) { xml_.writeStartElement(NS_DCC, nome); }
    void inicio_si(const QString& nome) { xml_.writeStartElement(NS_SI, nome); }
    void fim() { xml_.writeEndElement(); }
    // Only valid straight after inicio, before any text or child is written. The value does not
    // pass through texto_para_xml, so callers here give it fixed texts and not data from the
    // record.
    void atributo(const QString& nome, const QString& valor) { xml_.writeAttribute(nome, valor); }

    void elemento(const QString& nome, const QString& valor)
    {
        xml_.writeTextElement(NS_DCC, nome, texto_para_xml(valor));
    }
    void elemento_si(const QString& nome, const QString& valor)
    {
        xml_.writeTextElement(NS_SI, nome, texto_para_xml(valor));
    }

    // dcc:textType / richContentType with one Portuguese content.
    void texto(const QString& nome, const QString& valor)
    {
        inicio(nome);
        xml_.writeStartElement(NS_DCC, QStringLiteral("content"));
        xml_.writeAttribute(QStringLiteral("lang"), LINGUA);
        xml_.writeCharacters(texto_para_xml(valor));
        xml_.writeEndElement();
        fim();
    }

    // Used for both the laboratory and the customer. Name, e-mail and address are written without
    // a test because faltas_dcc requires them for both; only the telephone may be absent. The
    // whole address goes into a single "further" text, not split into street, city and so on.
    void contato(const QString& nome, const ContatoDcc& c)
    {
        inicio(nome);
        texto(QStringLiteral("name"), c.nome);
        elemento(QStringLiteral("eMail"), c.email.trimmed());
        if (!vazio(c.telefone))
            elemento(QStringLiteral("phone"), c.telefone.trimmed());
        inicio(QStringLiteral("location"));
        texto(QStringLiteral("further"), c.endereco);
        fim();
        fim();
    }

    // The issuer tells whose number it is: "manufacturer" for a serial number, "customer" for the
    // customer's own identification.
    void identificacao(const QString& emissor, const QString& valor, const QString& nome)
    {
        inicio(QStringLiteral("identification"));
        elemento(QStringLiteral("issuer"), emissor);
        elemento(QStringLiteral("value"), valor.trimmed());
        texto(QStringLiteral("name"), nome);
        fim();
    }

    // For statements that hold nothing but a declaration. Traceability and conformity carry
    // further elements around theirs, so escrever_administrativo writes those two by hand.
    void declaracao(const QString& ref, const QString& valor)
    {
        inicio(QStringLiteral("statement"));
        atributo(QStringLiteral("refType"), ref);
        texto(QStringLiteral("declaration"), valor);
        fim();
    }

    // Lets escrever_dcc reach the calls that belong to the document as a whole: its start and end,
    // the namespaces and the error state.
    QXmlStreamWriter& xml() { return xml_; }

private:
    QXmlStreamWriter xml_;
};

// The DCC schema defines these blocks as ordered sequences, so moving one, or swapping elements
// inside it, can make the file invalid even though it stays well-formed XML.
void escrever_administrativo(Escritor& e, const DadosDcc& d)
{
    e.inicio(QStringLiteral("administrativeData"));

    e.inicio(QStringLiteral("dccSoftware"));
    e.inicio(QStringLiteral("software"));
    e.texto(QStringLiteral("name"), d.programa);
    e.elemento(QStringLiteral("release"), d.versao_programa);
    e.fim();
    e.fim();

    e.inicio(QStringLiteral("coreData"));
    e.elemento(QStringLiteral("countryCodeISO3166_1"), QStringLiteral("BR"));
    e.elemento(QStringLiteral("usedLangCodeISO639_1"), LINGUA);
    e.elemento(QStringLiteral("mandatoryLangCodeISO639_1"), LINGUA);
    // A re-issue keeps the certificate number but needs an identifier of its own: number "123" at
    // revision 2 becomes "123 rev. 2", while revision 0 gives just "123".
    QString identificador = d.numero_certificado.trimmed();
    if (d.revisao > 0)
        identificador += QStringLiteral(" rev. %1").arg(d.revisao);
    e.elemento(QStringLiteral("uniqueIdentifier"), identificador);
    if (!vazio(d.data_recebimento))
        e.elemento(QStringLiteral("receiptDate"), d.data_recebimento);
    // The data has a single calibration date, so the work begins and ends on the same day.
    e.elemento(QStringLiteral("beginPerformanceDate"), d.data_calibracao);
    e.elemento(QStringLiteral("endPerformanceDate"), d.data_calibracao);
    e.elemento(QStringLiteral("performanceLocation"), d.local);
    // The hash ties this certificate to the exact PDF it replaces, not only to its number. For a
    // revision above 0, faltas_dcc has already made sure that both the previous certificate and
    // its hash are there.
    if (d.anterior) {
        e.inicio(QStringLiteral("previousReport"));
        e.texto(QStringLiteral("referral"), QStringLiteral("Certificado de calibração substituído"));
        e.elemento(QStringLiteral("referralID"), d.anterior->numero.trimmed());
        e.elemento(QStringLiteral("procedure"), QStringLiteral("SHA-256"));
        e.elemento(QStringLiteral("value"), d.anterior->sha256);
        e.fim();
    }
    e.fim();

    e.inicio(QStringLiteral("items"));
    e.inicio(QStringLiteral("item"));
    e.texto(QStringLiteral("name"), d.tipo_instrumento);
    // Range and resolution share one description, joined as "Faixa de indicação: ... ; Resolução:
    // ...". Both values are passed in one arg call, so a "%1" typed in the record is not taken for
    // a placeholder by a second replacement.
    QStringList descricao;
    if (!vazio(d.faixa_indicacao))
        descricao << QStringLiteral("Faixa de indicação: %1 %2").arg(d.faixa_indicacao.trimmed(), d.unidade);
    if (!vazio(d.resolucao))
        descricao << QStringLiteral("Resolução: %1 %2").arg(d.resolucao.trimmed(), d.unidade);
    if (!descricao.isEmpty())
        e.texto(QStringLiteral("description"), descricao.join(QStringLiteral("; ")));
    e.inicio(QStringLiteral("manufacturer"));
    e.texto(QStringLiteral("name"), d.fabricante);
    e.fim();
    if (!vazio(d.modelo))
        e.elemento(QStringLiteral("model"), d.modelo.trimmed());
    // This list cannot come out empty, because faltas_dcc asks for at least one of the two
    // numbers.
    e.inicio(QStringLiteral("identifications"));
    if (!vazio(d.n_serie))
        e.identificacao(QStringLiteral("manufacturer"), d.n_serie, QStringLiteral("Número de série"));
    if (!vazio(d.n_identificacao))
        e.identificacao(QStringLiteral("customer"), d.n_identificacao,
                        QStringLiteral("Número de identificação"));
    e.fim();
    e.fim();
    e.fim();

    e.inicio(QStringLiteral("calibrationLaboratory"));
    e.contato(QStringLiteral("contact"), d.laboratorio);
    e.fim();

    e.inicio(QStringLiteral("respPersons"));
    e.inicio(QStringLiteral("respPerson"));
    e.inicio(QStringLiteral("person"));
    e.texto(QStringLiteral("name"), d.responsavel);
    e.fim();
    e.elemento(QStringLiteral("role"), QStringLiteral("Responsável técnico"));
    e.fim();
    e.fim();

    e.contato(QStringLiteral("customer"), d.cliente);

    // Avoids an empty "statements" element. The decision rule is not part of the test since it is
    // printed only as an addition to the statement of conformity, never alone.
    const bool ha_declaracoes = !vazio(d.metodo) || !vazio(d.rastreabilidade) || !vazio(d.texto_incerteza) ||
                                !vazio(d.declaracao_conformidade);
    if (ha_declaracoes) {
        e.inicio(QStringLiteral("statements"));
        if (!vazio(d.metodo))
            e.declaracao(QStringLiteral("basic_methodOfMeasurement"), d.metodo);
        if (!vazio(d.rastreabilidade)) {
            // Written out instead of calling declaracao because "traceable" has to come before the
            // declaration.
            e.inicio(QStringLiteral("statement"));
            e.atributo(QStringLiteral("refType"), QStringLiteral("basic_traceability"));
            e.elemento(QStringLiteral("traceable"), QStringLiteral("true"));
            e.texto(QStringLiteral("declaration"), d.rastreabilidade);
            e.fim();
        }
        if (!vazio(d.texto_incerteza))
            e.declaracao(QStringLiteral("basic_uncertainty"), d.texto_incerteza);
        if (!vazio(d.declaracao_conformidade)) {
            e.inicio(QStringLiteral("statement"));
            e.atributo(QStringLiteral("refType"), QStringLiteral("basic_conformity"));
            e.elemento(QStringLiteral("norm"), QStringLiteral("ILAC-G8:09/2019"));
            // The decision rule follows the statement in the same text, after a space, so a reader
            // gets the verdict together with how it was reached.
            QString texto = d.declaracao_conformidade;
            if (!vazio(d.regra_decisao))
                texto += QStringLiteral(" ") + d.regra_decisao;
            e.texto(QStringLiteral("declaration"), texto);
            // The overall verdict is "pass" only when every point is exactly "pass". Points with
            // "pass", "pass" and "conditionalPass" give "fail" here, while the verdict of each
            // point is still listed with the error in the results. An empty table would come out
            // as "pass", but faltas_dcc refuses one.
            bool todos = true;
            for (const auto& p : d.pontos)
                todos = todos && p.conformidade == QStringLiteral("pass");
            e.elemento(QStringLiteral("conformity"), todos ? QStringLiteral("pass") : QStringLiteral("fail"));
            e.fim();
        }
        e.fim();
    }

    e.fim();
}

// One column of the results as a D-SI list: in the displayed unit and, for
// a unit outside the SI (or bar), the same values in pascal beside it.
void escrever_lista(Escritor& e, const UnidadeDsi& unidade, const QStringList& valores,
                    const std::vector<PontoDcc>* incertezas)
{
    // Writes one complete list in one unit. An empty factor means the values go out exactly as
    // given; otherwise each is multiplied as decimal text, so "12.5" mbar with the factor "100"
    // becomes "1250" without binary rounding. Blanks separate the entries, so each value has to be
    // a single token, which the decimal_dsi checks in faltas_dcc ensure.
    auto uma = [&](const QString& texto_unidade, const QString& fator) {
        QStringList convertidos;
        for (const auto& v : valores)
            convertidos << (fator.isEmpty() ? v : multiplicar_decimais(v, fator));
        e.inicio_si(QStringLiteral("realListXMLList"));
        e.elemento_si(QStringLiteral("valueXMLList"), convertidos.join(' '));
        e.elemento_si(QStringLiteral("unitXMLList"), texto_unidade);
        if (incertezas) {
            QStringList u, k, p;
            // The expanded uncertainty is in the same unit as the values and is scaled with them:
            // "0.05" mbar becomes "5" Pa. Coverage factor and probability have no unit and stay
            // the same in both lists. One entry is added per point, in the order of the values.
            for (const auto& ponto : *incertezas) {
                u << (fator.isEmpty() ? ponto.incerteza : multiplicar_decimais(ponto.incerteza, fator));
                k << ponto.k;
                p << ponto.probabilidade;
            }
            e.inicio_si(QStringLiteral("expandedUncXMLList"));
            e.elemento_si(QStringLiteral("uncertaintyXMLList"), u.join(' '));
            e.elemento_si(QStringLiteral("coverageFactorXMLList"), k.join(' '));
            e.elemento_si(QStringLiteral("coverageProbabilityXMLList"), p.join(' '));
            e.elemento_si(QStringLiteral("distributionXMLList"), QStringLiteral("normal"));
            e.fim();
        }
        e.fim();
    };
    // The displayed unit comes first and pascal second, with the same points in the same order. A
    // record in kPa takes the other branch and gets a single list.
    if (unidade.precisa_de_pascal) {
        e.inicio_si(QStringLiteral("hybrid"));
        uma(unidade.dsi, QString());
        uma(QStringLiteral("\\pascal"), unidade.fator_pascal);
        e.fim();
    } else {
        uma(unidade.dsi, QString());
    }
}

// Writes one measurement result with three parallel quantities: the standard, the reading and the
// error. The unit is handed in already looked up, since all three columns share it.
void escrever_resultados(Escritor& e, const DadosDcc& d, const UnidadeDsi& unidade)
{
    e.inicio(QStringLiteral("measurementResults"));
    e.inicio(QStringLiteral("measurementResult"));
    e.texto(QStringLiteral("name"), QStringLiteral("Calibração de %1").arg(d.tipo_instrumento.trimmed()));

    if (!vazio(d.metodo)) {
        e.inicio(QStringLiteral("usedMethods"));
        e.inicio(QStringLiteral("usedMethod"));
        e.atributo(QStringLiteral("refType"), QStringLiteral("basic_methodOfMeasurement"));
        e.texto(QStringLiteral("name"), QStringLiteral("Procedimento de calibração"));
        e.texto(QStringLiteral("description"), d.metodo);
        e.fim();
        e.fim();
    }

    // Written for every certificate, with a general name for the calibrator when the data has
    // none. Its certificate, validity and serial number are each left out when blank.
    e.inicio(QStringLiteral("measuringEquipments"));
    e.inicio(QStringLiteral("measuringEquipment"));
    e.atributo(QStringLiteral("refType"), QStringLiteral("basic_referenceStandard"));
    e.texto(QStringLiteral("name"),
            vazio(d.padrao_nome) ? QStringLiteral("Calibrador de pressão") : d.padrao_nome);
    QStringList sobre;
    if (!vazio(d.padrao_certificado))
        sobre << QStringLiteral("Certificado de calibração: %1").arg(d.padrao_certificado.trimmed());
    if (!vazio(d.padrao_validade))
        sobre << QStringLiteral("válido até %1").arg(d.padrao_validade);
    if (!sobre.isEmpty())
        e.texto(QStringLiteral("description"), sobre.join(QStringLiteral(", ")));
    if (!vazio(d.padrao_serie)) {
        e.inicio(QStringLiteral("identifications"));
        e.identificacao(QStringLiteral("manufacturer"), d.padrao_serie, QStringLiteral("Número de série"));
        e.fim();
    }
    e.fim();
    e.fim();

    // The container is opened only if at least one condition exists, and condicao then skips the
    // one that is blank. Both go out as text because the values arrive with their unit already in
    // them.
    if (!vazio(d.temperatura) || !vazio(d.umidade)) {
        e.inicio(QStringLiteral("influenceConditions"));
        auto condicao = [&](const QString& ref, const QString& nome, const QString& valor) {
            if (vazio(valor))
                return;
            e.inicio(QStringLiteral("influenceCondition"));
            e.atributo(QStringLiteral("refType"), ref);
            e.texto(QStringLiteral("name"), nome);
            e.inicio(QStringLiteral("data"));
            e.texto(QStringLiteral("text"), valor);
            e.fim();
            e.fim();
        };
        condicao(QStringLiteral("basic_temperature"), QStringLiteral("Temperatura ambiente"), d.temperatura);
        condicao(QStringLiteral("basic_humidityRelative"), QStringLiteral("Umidade relativa"), d.umidade);
        e.fim();
    }

    // Filled in one pass so that entry n of each list belongs to the same point. The uncertainties
    // and verdicts are read later from the same d.pontos in the same order; sorting or filtering
    // one list alone would pair values of different points.
    QStringList padrao, leitura, erro;
    for (const auto& p : d.pontos) {
        padrao << p.padrao;
        leitura << p.leitura;
        erro << p.erro;
    }
    e.inicio(QStringLiteral("results"));
    e.inicio(QStringLiteral("result"));
    e.texto(QStringLiteral("name"), QStringLiteral("Resultados"));
    e.inicio(QStringLiteral("data"));
    e.inicio(QStringLiteral("list"));
    // com_incerteza is true only for the error, because the uncertainty in PontoDcc is that of the
    // error. The verdicts of the points are attached to that quantity too, and only when there is
    // a statement of conformity.
    auto quantidade = [&](const QString& ref, const QString& nome, const QStringList& valores,
                          bool com_incerteza) {
        e.inicio(QStringLiteral("quantity"));
        e.atributo(QStringLiteral("refType"), ref);
        e.texto(QStringLiteral("name"), nome);
        escrever_lista(e, unidade, valores, com_incerteza ? &d.pontos : nullptr);
        if (com_incerteza && !vazio(d.declaracao_conformidade)) {
            QStringList decisoes;
            for (const auto& p : d.pontos)
                decisoes << p.conformidade;
            e.inicio(QStringLiteral("measurementMetaData"));
            e.inicio(QStringLiteral("metaData"));
            e.atributo(QStringLiteral("refType"), QStringLiteral("basic_conformity"));
            e.texto(QStringLiteral("declaration"), QStringLiteral("Conformidade de cada ponto"));
            e.elemento(QStringLiteral("conformityXMLList"), decisoes.join(' '));
            e.fim();
            e.fim();
        }
        e.fim();
    };
    quantidade(QStringLiteral("basic_referenceValue"), QStringLiteral("Padrão"), padrao, false);
    quantidade(QStringLiteral("basic_measuredValue"), QStringLiteral("Mensurando"), leitura, false);
    quantidade(QStringLiteral("basic_measurementError"), QStringLiteral("Erro"), erro, true);
    e.fim();
    e.fim();
    e.fim();
    e.fim();

    e.fim();
    e.fim();
}

} // namespace

// "05/03/2024" becomes "2024-03-05", while "31/02/2024" gives an empty text. An empty calibration
// date is then reported by faltas_dcc.
QString data_xml(const QString& data_br)
{
    const QDate data = QDate::fromString(data_br.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return data.isValid() ? data.toString(Qt::ISODate) : QString();
}

QString texto_para_xml(const QString& texto)
{
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        // A proper pair is one character beyond U+FFFF, so both halves are copied and the index
        // moves past the second. This has to come before the test below, which drops any surrogate
        // it meets.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            saida += c;
            saida += texto.at(++i);
            continue;
        }
        // XML 1.0 does not allow these characters even as numeric references, so they are dropped
        // and not escaped: "a", U+0001, "b" becomes "ab".
        const bool controle = u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D;
        if (controle || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        saida += c;
    }
    return saida;
}

// Goes through all the checks instead of stopping at the first, so a caller can show the whole
// list at once. The order still matters: escrever_dcc throws the first entry. A required element
// added to the writing functions needs its check here.
QStringList faltas_dcc(const DadosDcc& d)
{
    QStringList faltas;
    // The condition describes the gap, not the good case: true adds the message.
    auto falta = [&](bool condicao, const QString& o_que) {
        if (condicao)
            faltas << QStringLiteral("DCC: falta %1").arg(o_que);
    };
    falta(vazio(d.numero_certificado), QStringLiteral("o número do certificado"));
    falta(!data_valida(d.data_calibracao), QStringLiteral("a data da calibração (dd/mm/aaaa)"));
    // This date may be left out, but a text that is present must be a real date.
    falta(!vazio(d.data_recebimento) && !data_valida(d.data_recebimento),
          QStringLiteral("uma data de recebimento válida (dd/mm/aaaa)"));
    falta(d.local != QStringLiteral("laboratory") && d.local != QStringLiteral("customer"),
          QStringLiteral("o local da calibração"));
    falta(vazio(d.tipo_instrumento), QStringLiteral("o tipo do instrumento"));
    falta(vazio(d.fabricante), QStringLiteral("o fabricante do instrumento"));
    falta(vazio(d.n_serie) && vazio(d.n_identificacao),
          QStringLiteral("o número de série ou de identificação do instrumento"));
    falta(vazio(d.laboratorio.nome), QStringLiteral("o nome do laboratório (rodapé do emissor)"));
    falta(vazio(d.laboratorio.email), QStringLiteral("o e-mail do laboratório (Configurações de Relatório)"));
    falta(vazio(d.laboratorio.endereco), QStringLiteral("o endereço do laboratório (rodapé do emissor)"));
    falta(vazio(d.responsavel), QStringLiteral("o responsável técnico"));
    falta(vazio(d.cliente.nome), QStringLiteral("o nome do cliente"));
    falta(vazio(d.cliente.email), QStringLiteral("o e-mail do cliente"));
    falta(vazio(d.cliente.endereco), QStringLiteral("o endereço do cliente"));
    falta(d.revisao > 0 && (!d.anterior || vazio(d.anterior->sha256)),
          QStringLiteral("o SHA-256 do certificado substituído (registro de certificados)"));
    // Besides informing the user, this check is what allows escrever_dcc to dereference the unit
    // without testing it again.
    falta(!unidade_dsi(d.unidade), QStringLiteral("uma unidade conhecida (\"%1\")").arg(d.unidade));
    falta(d.pontos.empty(), QStringLiteral("ao menos um ponto na tabela de resultados"));

    // Each row lands in at most one list. A reading of "12,5" puts the row among the non-numeric
    // ones because of the comma, and its uncertainty is reported only once the numbers are right.
    std::vector<int> nao_numericas, sem_incerteza;
    for (const auto& p : d.pontos) {
        if (!decimal_dsi(p.padrao) || !decimal_dsi(p.leitura) || !decimal_dsi(p.erro))
            nao_numericas.push_back(p.linha);
        else if (!decimal_dsi(p.incerteza) || !decimal_dsi(p.k) || !decimal_dsi(p.probabilidade))
            sem_incerteza.push_back(p.linha);
    }
    if (!nao_numericas.empty())
        faltas << QStringLiteral(
                      "DCC: valores que não são números na(s) linha(s) %1 (Padrão, Mensurando e Erro "
                      "com ponto decimal)")
                      .arg(lista_linhas(nao_numericas));
    if (!sem_incerteza.empty())
        faltas << QStringLiteral("DCC: falta a incerteza (número com ponto decimal) na(s) linha(s) %1")
                      .arg(lista_linhas(sem_incerteza));
    return faltas;
}

QByteArray escrever_dcc(const DadosDcc& d)
{
    // Nothing is written before this check, so data with gaps never yields a partial document.
    const QStringList faltas = faltas_dcc(d);
    if (!faltas.isEmpty())
        throw std::runtime_error(faltas.first().toStdString());
    const UnidadeDsi unidade = *unidade_dsi(d.unidade);

    QByteArray saida;
    Escritor e(&saida);
    // The namespaces are declared before the first element so that they appear on the root with
    // the prefixes dcc and si; otherwise the stream would make up prefixes of its own.
    e.xml().writeStartDocument();
    e.xml().writeNamespace(NS_DCC, QStringLiteral("dcc"));
    e.xml().writeNamespace(NS_SI, QStringLiteral("si"));
    e.inicio(QStringLiteral("digitalCalibrationCertificate"));
    e.atributo(QStringLiteral("schemaVersion"), QString::fromLatin1(VERSAO_ESQUEMA_DCC));
    escrever_administrativo(e, d);
    escrever_resultados(e, d, unidade);
    e.fim();
    e.xml().writeEndDocument();
    // The stream does not throw; it only records a failure, so the state is read once after the
    // last write.
    if (e.xml().hasError())
        throw std::runtime_error("Erro ao escrever o certificado digital (DCC).");
    return saida;
}

} // namespace qpc
