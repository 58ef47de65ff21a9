#include "core/ficha_calibracao.h"

#include "core/campos_ficha.h"

#include <stdexcept>

namespace qpc {

void ValorTexto::definir(const QString& texto)
{
    if (texto == texto_)
        return;
    texto_ = texto;
    emit alterado(texto_);
}

const QStringList& FichaCalibracao::chaves()
{
    using namespace chave_ficha;
    static const QStringList lista = {
        mem_selecionada,
        n_certificado,
        resp_tecnico,
        logo,
        data_calibracao,
        data_emissao,
        tipo_instrumento,
        fabricante,
        modelo,
        n_serie,
        unidade_inst,
        n_identificacao,
        faixa_indicacao,
        resolucao,
        n_serie_ger,
        certificado_gerador,
        validade_certificado,
        tag_procedimento,
        tipo_inst_calibrado,
        unidade,
        ponto_decimal,
        modelo_gerador,
        contato_pressostato,
        pressao_low,
        pressao_high,
        memoria,
        ma4,
        ma20,
        nome_cliente,
        endereco_cliente,
        solicitante,
        endereco_solicitante,
    };
    return lista;
}

bool FichaCalibracao::e_chave(const QString& chave)
{
    return chaves().contains(chave);
}

FichaCalibracao::FichaCalibracao(QObject* pai) : QObject(pai)
{
    for (int i = 0; i < chaves().size(); ++i)
        campos_.push_back(new ValorTexto(this));
}

ValorTexto& FichaCalibracao::campo(const QString& chave)
{
    const int i = chaves().indexOf(chave);
    if (i < 0)
        throw std::out_of_range("Chave desconhecida no registro: " + chave.toStdString());
    return *campos_[static_cast<size_t>(i)];
}

const ValorTexto& FichaCalibracao::campo(const QString& chave) const
{
    return const_cast<FichaCalibracao*>(this)->campo(chave);
}

} // namespace qpc
