#pragma once

#include <QString>

#include <map>

namespace qpc {

// The numbers of the client dialog's texts, by what each says or titles.
namespace texto_clientes {
enum Numero : int {
    titulo_janela = 239,
    titulo_faltam_campos = 241,
    faltam_campos = 242,
    erro_abrir_ao_adicionar = 243,
    erro_ao_adicionar = 244,
    titulo_adicionado = 245,
    adicionado = 246,
    erro_abrir_ao_listar = 247,
    erro_ao_listar = 248,
    erro_abrir_ao_alterar = 249,
    erro_ao_alterar = 250,
    titulo_alterado = 251,
    alterado = 252,
    titulo_deletar_sem_selecao = 253,
    deletar_sem_selecao = 254,
    erro_abrir_ao_deletar = 255,
    titulo_confirmar_delecao = 256,
    confirmar_delecao = 257,
    erro_ao_deletar = 258,
    titulo_deletado = 259,
    deletado = 260,
    erro_abrir_ao_procurar = 261,
    erro_ao_procurar = 262,
    titulo_nada_encontrado = 263,
    nada_encontrado = 264,
    titulo_alterar_sem_selecao = 265,
    alterar_sem_selecao = 266,
    rotulo_registro = 267,
    rotulo_nome = 268,
    rotulo_endereco = 269,
    coluna_registro = 270,
    coluna_nome = 271,
    coluna_endereco = 272,
    botao_executar = 273,
    botao_resetar = 274,
    botao_alterar = 275,
    botao_deletar = 276,
    botao_procurar = 277,
    botao_novo = 278,
    botao_cancelar = 279,
};
} // namespace texto_clientes

// The numbered texts of the client dialog in one language.
class Idioma {
public:
    // "pt_BR" or "en_US"; any other code has no texts.
    explicit Idioma(const QString& codigo);

    static bool conhecido(const QString& codigo);

    const QString& codigo() const { return codigo_; }
    // The texts by number (entries 239 to 279).
    const std::map<int, QString>& traduzir() const;

private:
    QString codigo_;
};

} // namespace qpc
