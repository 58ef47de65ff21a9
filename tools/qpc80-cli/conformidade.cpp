// qpc80-cli conformidade: each point's decision and probability of
// conformity as CSV, with an exit status that batch scripts can test.

#include "comandos.h"

#include "core/arquivo_calibracao.h"
#include "core/campos_ficha.h"
#include "core/conformidade.h"
#include "core/console.h"
#include "core/numeros.h"

#include <cstdio>

namespace {

// Some point is not "Conforme" (conditional, not conforming, or not evaluated).
constexpr int SAIDA_NAO_CONFORME = 7;

// The exit codes described here are the ones rodar returns, so the text changes together with
// SAIDA_NAO_CONFORME and with the returns below.
const char* const ajuda = "Uso: qpc80-cli conformidade ARQUIVO.qpcx\n"
                          "\n"
                          "Imprime, como CSV (UTF-8, separado por ponto e vírgula), a decisão de cada\n"
                          "ponto da declaração de conformidade do arquivo de calibração: os limites de\n"
                          "tolerância e de aceitação, a decisão pela regra escolhida e a probabilidade\n"
                          "de conformidade p_c (distribuição normal, u = U/k).\n"
                          "\n"
                          "  --help   mostra esta ajuda\n"
                          "\n"
                          "Código de saída: 0 quando todos os pontos são \"Conforme\"; 7 quando algum não\n"
                          "é (condicional, não conforme ou sem avaliação); 1 quando o arquivo não pode\n"
                          "ser lido ou não pede declaração de conformidade; 2 para uso incorreto.\n";

// Problems and refusals go to standard error and rows to standard output, so redirecting the CSV
// to a file never mixes the two.
int rodar(const QStringList& args)
{
    QString arquivo;
    qpc::ConteudoCalibracao conteudo;
    // Zero or more means the command is already over (help printed, bad usage or unreadable file)
    // and is its exit status; a negative value means conteudo is filled and the work goes on.
    if (const int codigo = ler_calibracao_do_comando(args, ajuda, arquivo, conteudo); codigo >= 0)
        return codigo;
    // The declaration is optional in a calibration file and is dereferenced below, so its absence
    // has to end the command here, before any CSV is written.
    if (!conteudo.objetos.conformidade) {
        qpc::escrever_saida(stderr, arquivo + ": o arquivo não pede declaração de conformidade.\n");
        return 1;
    }
    QString faixa, unidade, resolucao;
    // A key missing from the record leaves its text empty, and if a key came twice the last value
    // would win.
    for (const auto& [chave, valor] : conteudo.ficha) {
        if (chave == QLatin1String(qpc::chave_ficha::faixa_indicacao))
            faixa = valor;
        else if (chave == QLatin1String(qpc::chave_ficha::unidade))
            unidade = valor;
        else if (chave == QLatin1String(qpc::chave_ficha::resolucao))
            resolucao = valor;
    }
    // Rows keep the order they have in the file, because each evaluated point refers to its row by
    // index.
    qpc::Matriz linhas;
    for (const QStringList& l : conteudo.linhas)
        linhas.push_back(qpc::ler_linha(l));
    const qpc::AvaliacaoConformidade avaliacao = qpc::avaliar_conformidade(
        *conteudo.objetos.conformidade, linhas, faixa, unidade,
        qpc::fatores_abrangencia(linhas, conteudo.objetos.orcamento, resolucao, unidade));
    for (const QString& p : avaliacao.problemas)
        qpc::escrever_saida(stderr, p + '\n');

    QByteArray csv = inicio_csv();
    csv += linha_csv({"Linha", "Padrão", "Erro", "Incerteza", "k", "Limite inferior", "Limite superior",
                      "Aceitação inferior", "Aceitação superior", "Decisão", "p_c (%)", "Motivo"});
    for (const qpc::AvaliacaoPonto& p : avaliacao.pontos) {
        // p.linha counts from zero; the CSV shows it plus one, so index 0 is printed as row 1.
        const qpc::Linha& l = linhas[static_cast<size_t>(p.linha)];
        // A row may have fewer cells than the table has columns; a missing one is printed as an
        // empty field instead of being read past the end.
        const auto celula = [&l](size_t c) { return c < l.size() ? com_virgula(l[c].texto) : QString(); };
        // Four fields here and eight from either branch below make the twelve of the header. A
        // column added to one branch needs its match in the other and in the header.
        QStringList campos{QString::number(p.linha + 1), celula(0), celula(2), celula(3)};
        if (p.avaliado())
            campos << qpc::texto_numero(p.k, 3) << qpc::texto_numero(p.limite_inferior)
                   << qpc::texto_numero(p.limite_superior) << qpc::texto_numero(p.aceitacao_inferior)
                   << qpc::texto_numero(p.aceitacao_superior) << qpc::texto_decisao(p.decisao)
                   << com_virgula(qpc::texto_fixo(p.p_c * 100, 3)) << QString();
        else
            campos << QString() << QString() << QString() << QString() << QString()
                   << qpc::texto_decisao(p.decisao) << QString() << p.motivo;
        csv += linha_csv(campos);
    }
    qpc::escrever_saida(stdout, csv);
    // Checked before the decision is returned: output that could not be written must end with 1,
    // not with a status that speaks of the points.
    if (std::fflush(stdout) != 0)
        return 1;
    return avaliacao.todos_conformes() ? 0 : SAIDA_NAO_CONFORME;
}

const RegistroComando
    registrar_conformidade("conformidade", {"imprime a decisão de conformidade de cada ponto em CSV", rodar});

} // namespace
