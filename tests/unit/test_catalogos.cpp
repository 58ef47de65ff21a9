// The field, column and flag tables agree with one another and with what
// files hold: an entry added to one of them names only what the others know.

#include "certificate/campos_impressos.h"
#include "certificate/conf_relatorio.h"
#include "core/colunas_resultados.h"
#include "core/ficha_calibracao.h"
#include "core/flags_relatorio.h"

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qpc;

namespace {

bool e_flag(const char* chave)
{
    for (const FlagRelatorio& f : flags_relatorio)
        if (QLatin1String(f.chave) == QLatin1String(chave))
            return true;
    return false;
}

} // namespace

TEST(Catalogos, FieldsAreUniqueAndTheFixed32ComeFirst)
{
    QSet<QString> vistas;
    bool em_objeto = false;
    for (const CampoFicha& c : campos_ficha) {
        SCOPED_TRACE(c.chave);
        EXPECT_FALSE(vistas.contains(c.chave)) << "chave repetida";
        vistas << c.chave;
        // A field on screen or in the checks has a name to show.
        EXPECT_TRUE(c.grupo == GrupoFicha::nenhum || c.nome);
        EXPECT_FALSE(em_objeto && !c.objeto) << "um campo de \"tk_vars\" depois dos de objetos";
        em_objeto = em_objeto || c.objeto;
        // A group the order leaves out would keep its fields out of the checks.
        EXPECT_NE(std::find(std::begin(ordem_grupos_ficha), std::end(ordem_grupos_ficha), c.grupo),
                  std::end(ordem_grupos_ficha));
        EXPECT_FALSE(c.objeto && (QLatin1String(c.objeto) == QLatin1String("tb") ||
                                  QLatin1String(c.objeto) == QLatin1String("tk_vars")));
    }
    EXPECT_EQ(FichaCalibracao::chaves().size(), 32);
    EXPECT_EQ(FichaCalibracao::chaves_campos().mid(0, 32), FichaCalibracao::chaves());
    // Only the two dates start as today.
    QStringList hoje;
    for (const CampoFicha& c : campos_ficha)
        if (c.hoje_no_inicio)
            hoje << c.chave;
    EXPECT_EQ(hoje, (QStringList{"data_calibracao", "data_emissao"}));
}

TEST(Catalogos, PrintedFieldsAndColumnsNameKnownFieldsAndFlags)
{
    for (const CampoImpresso& c : campos_impressos) {
        SCOPED_TRACE(c.chave);
        const CampoFicha* campo = FichaCalibracao::definicao(c.chave);
        ASSERT_NE(campo, nullptr);
        // The checks name every printed field.
        EXPECT_NE(campo->nome, nullptr);
        EXPECT_TRUE(!c.flag || e_flag(c.flag));
        const bool com_rotulo = c.lugar == LugarImpresso::cliente || c.lugar == LugarImpresso::dados ||
                                c.lugar == LugarImpresso::rastreabilidade;
        EXPECT_TRUE(!com_rotulo || c.rotulo);
    }
    for (const DefinicaoColuna& c : definicoes_colunas()) {
        SCOPED_TRACE(c.chave);
        EXPECT_TRUE(!c.flag || e_flag(c.flag));
        EXPECT_TRUE(c.posicao >= 0 || c.calcular) << "uma coluna calculada sem cálculo";
    }
    // What files hold stays as it was.
    EXPECT_EQ(colunas_resultados(), (QStringList{"Padrão", "Teste", "Erro", "Incerteza"}));
    EXPECT_EQ(QString::fromUtf8(definicao_coluna(ColunaResultado::teste).titulo_janela), "Mensurando");
}

TEST(Catalogos, EveryFlagIsASettingOfItsOwnThatStartsOff)
{
    QStringList flags;
    for (const ChaveConfiguracao& c : chaves_variaveis())
        if (c.tipo == TipoConfiguracao::flag) {
            flags << c.chave;
            EXPECT_EQ(c.padrao, 0) << c.chave.toStdString();
        }
    QStringList tabela;
    for (const FlagRelatorio& f : flags_relatorio)
        tabela << f.chave;
    EXPECT_EQ(flags, tabela);
    EXPECT_EQ(QSet<QString>(flags.begin(), flags.end()).size(), flags.size());
}
