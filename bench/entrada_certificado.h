#pragma once

// The job the certificate benchmarks emit: every section on, long standard
// texts, a 300 x 100 px logo with transparency, and a results table of any
// length. Shared by the in-process benchmark and the tool that writes it
// out for the whole-process runs.

#include "certificate/conf_relatorio.h"
#include "core/arquivo_calibracao.h"
#include "core/arquivos.h"
#include "core/celula.h"
#include "core/ficha_calibracao.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace bench {

inline QByteArray logo_png()
{
    QImage img(300, 100, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setBrush(Qt::darkBlue);
        p.drawEllipse(5, 5, 290, 90);
    }
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "png");
    return png;
}

inline const char* const secoes[] = {
    "chk_inctz",     "chk_cli",       "chk_solicitante", "chk_tag",     "chk_tipo",    "chk_unidade",
    "chk_low",       "chk_high",      "chk_fab",         "chk_mod",     "chk_num_ser", "chk_num_ident",
    "chk_faixa_ind", "chk_res",       "chk_proc",        "chk_resul_1", "chk_resul_2", "chk_notas",
    "chk_pad",       "chk_inctz_txt", "chk_4ma",         "chk_20ma"};

inline QString texto_padrao()
{
    QString texto;
    for (int i = 0; i < 8; ++i)
        texto += "A calibração foi feita por comparação com o padrão, em <b>pontos crescentes</b> da faixa. ";
    return texto;
}

inline void preencher_emissor(qpc::json& vars)
{
    vars["nome_emissor"] = "Laboratório de Pressão";
    vars["end_emissor"] = "Rua das Flores, 100 - São Paulo - SP";
    vars["info1"] = "Telefone (11) 5555-0000";
    vars["info2"] = "contato@laboratorio.example";
}

inline void preencher_ficha(qpc::FichaCalibracao& r)
{
    for (const QString& k : qpc::FichaCalibracao::chaves())
        r.definir(k, "valor 1.5");
    r.definir("tipo_inst_calibrado", "Manômetro de pressão");
    r.definir("unidade", "bar");
    // Real dates, so the checks before an emission have nothing to say.
    for (const char* data : {"data_calibracao", "data_emissao", "validate_certificado"})
        r.definir(data, "05/03/2026");
}

// Row i of the results table, as the four cells' texts.
inline QStringList linha(int i)
{
    return {QString::number(i * 100), QString::number(i * 100.003, 'f', 3), "0.003", "0.05"};
}

// The job of `linhas` rows in `pasta` (ending in "/"): config.json with the
// logo, logo.png for the floor program, calibracao.qpcx. Throws
// std::runtime_error when it cannot be written.
inline void escrever_trabalho(const QString& pasta, int linhas)
{
    qpc::json vars = qpc::json::object();
    for (const qpc::ChaveConfiguracao& k : qpc::chaves_variaveis())
        vars[k.chave.toStdString()] = k.padrao;
    for (const char* s : secoes)
        vars[s] = 1;
    preencher_emissor(vars);
    vars["pasta"] = pasta.toStdString();
    qpc::json textos = qpc::json::object();
    for (const QString& k : qpc::chaves_textos())
        textos[k.toStdString()] = texto_padrao().toStdString();
    const QByteArray logo = logo_png();
    const qpc::json config = {
        {"img_base64", logo.toBase64().toStdString()}, {"tk_vars", vars}, {"tk_scrolled_txts", textos}};
    qpc::Matriz matriz;
    for (int i = 0; i < linhas; ++i)
        matriz.push_back(qpc::ler_linha(linha(i)));
    qpc::FichaCalibracao ficha;
    preencher_ficha(ficha);
    qpc::gravar_atomico(pasta + "config.json", qpc::serializar_configuracoes(config));
    qpc::gravar_atomico(pasta + "logo.png", logo);
    qpc::gravar_atomico(pasta + "calibracao.qpcx", qpc::gerar_arquivo_calibracao(ficha, matriz));
}

} // namespace bench
