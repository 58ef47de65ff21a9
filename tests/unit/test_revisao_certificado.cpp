/*
 * Checks the sentence that marks a certificate as a revision, first as plain text from
 * frase_revisao and then as printed. For the printed form a small certificate is composed twice,
 * without and with a RevisaoCertificado, and the PDF bytes are read back to find the text, its
 * place and its font.
 */
#include "certificate/gerar_certificado.h"
#include "core/ficha_calibracao.h"
#include "core/revisao_certificado.h"
#include "unit/test_pdf_leitura.h"

#include <gtest/gtest.h>

using namespace qpc;
using qpc::teste::PdfLido;

namespace {

// The smallest certificate these tests need: a number, a client and a one-row table. The fields
// stay open so that a test can change a setting between two calls of montar.
struct Emissao {
    FichaCalibracao ficha;
    DadosTabela tabela{{ler_linha({"1.000", "1.003", "0.003", "0.1"})}};
    ConfiguracoesCertificado configuracoes = configuracoes_padrao();

    Emissao()
    {
        ficha.definir("n_certificado", "0427/2026");
        ficha.definir("nome_cliente", "Usina Sol");
        configuracoes.valores["chk_cli"] = 1;
    }
    QByteArray montar(std::optional<RevisaoCertificado> revisao = std::nullopt)
    {
        // A new generator for each call keeps the revision of one PDF out of the next; nullopt
        // stands for a first issue.
        Gerar_certificado g(ficha, tabela, configuracoes);
        g.definir_revisao(std::move(revisao));
        return g.montar();
    }
};

} // namespace

TEST(RevisaoCertificado, TheSentenceNamesTheRevisionTheReplacedCertificateAndTheReason)
{
    // The sentence closes with one full stop: a reason without it gains one, and " Troca do
    // padrão. " is trimmed and keeps its own.
    const struct {
        RevisaoCertificado revisao;
        const char* frase;
    } casos[] = {
        {{1, "0427/2026", "13/03/2026", "Endereço do cliente corrigido"},
         "Revisão 1 — substitui o certificado N° 0427/2026 emitido em 13/03/2026. Motivo: Endereço do "
         "cliente corrigido."},
        // Its own full stop ends the sentence; blanks around are not the text's.
        {{3, " 0427/2026 ", "14/03/2026", " Troca do padrão. "},
         "Revisão 3 — substitui o certificado N° 0427/2026 emitido em 14/03/2026. Motivo: Troca do padrão."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(frase_revisao(c.revisao), QString::fromUtf8(c.frase));
}

TEST(RevisaoCertificado, ARevisionPrintsItsSentenceBeforeTheClientAndAFirstIssueNothing)
{
    Emissao e;
    const QByteArray primeira = e.montar();
    // Mark-up characters in the reason are the reason's text.
    const RevisaoCertificado revisao{2, "0427/2026", "13/03/2026", "Cliente <b>errado</b> & corrigido"};
    const QByteArray segunda = e.montar(revisao);
    EXPECT_NE(primeira, segunda);

    PdfLido lida_primeira(primeira);
    // ASSERT rather than EXPECT, because the next lines index the first page.
    ASSERT_TRUE(lida_primeira.valido());
    EXPECT_FALSE(lida_primeira.paginas[0].texto().contains("Revisão"));
    EXPECT_FALSE(lida_primeira.paginas[0].texto().contains("substitui"));

    PdfLido lida(segunda);
    ASSERT_TRUE(lida.valido());
    const auto frase = lida.paginas[0].achar(
        "Revisão 2 — substitui o certificado N° 0427/2026 emitido em 13/03/2026. Motivo: "
        "Cliente <b>errado</b> & corrigido.");
    ASSERT_TRUE(frase) << lida.paginas[0].texto().toStdString();
    const auto cliente = lida.paginas[0].achar("Cliente: Usina Sol");
    ASSERT_TRUE(cliente);
    // Heights grow up the page, so the lower edge of the sentence must lie over the upper edge of
    // the client line.
    EXPECT_GT(frase->y0, cliente->y1) << "above the client";
    // "Revisão 2" in bold, the rest in the body's font.
    const auto palavra = lida.paginas[0].achar("Revisão");
    ASSERT_TRUE(palavra);
    EXPECT_TRUE(palavra->fonte.contains("Bold")) << palavra->fonte.toStdString();
    // The bold run must end before "substitui", or the whole sentence would stand out instead of
    // its revision number.
    EXPECT_FALSE(lida.paginas[0].achar("substitui")->fonte.contains("Bold"));

    // Without the client section the sentence still leads the body.
    e.configuracoes.valores["chk_cli"] = 0;
    // The sentence must not hang on the client section, which a user can switch off with chk_cli.
    PdfLido sem_cliente(e.montar(revisao));
    EXPECT_TRUE(sem_cliente.paginas[0].contem("Revisão 2 — substitui o certificado N° 0427/2026"));
}
