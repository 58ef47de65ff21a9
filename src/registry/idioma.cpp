/*
 * Holds the client dialog's texts in Portuguese and English and picks a table by language code. An
 * Idioma stores just the code; traduzir compares it on each call and returns a reference to a
 * table that all objects share. Both tables carry the same numbers, 239 to 279 without 240, which
 * are the values of texto_clientes::Numero, so a text is found under the same number in either
 * language.
 */
#include "registry/idioma.h"

namespace qpc {

namespace {

// A number added here must also go into ingles and into texto_clientes::Numero, or the text is
// missing in one language. Equal texts such as "Erro" keep an entry for each number, so one title
// can change without touching the others.
const std::map<int, QString>& portugues()
{
    // Built on the first call, which C++ makes safe between threads, and kept until the program
    // ends, so the returned reference stays valid after the Idioma is gone.
    static const std::map<int, QString> textos = {
        {239, QStringLiteral("Cliente")},
        {241, QStringLiteral("Informação")},
        {242, QStringLiteral("Faltam parâmetros a serem preenchidos")},
        {243, QStringLiteral("Erro")},
        {244, QStringLiteral("Erro")},
        {245, QStringLiteral("Informação")},
        {246, QStringLiteral("Adicionado com sucesso")},
        {247, QStringLiteral("Erro")},
        {248, QStringLiteral("Erro")},
        {249, QStringLiteral("Erro")},
        {250, QStringLiteral("Erro")},
        {251, QStringLiteral("Informação")},
        {252, QStringLiteral("Atualizado com sucesso")},
        {253, QStringLiteral("Erro")},
        {254, QStringLiteral("Selecione um registro antes de deletar")},
        {255, QStringLiteral("Erro")},
        {256, QStringLiteral("Informação")},
        {257, QStringLiteral("Tem certeza que deseja deletar o registro?")},
        {258, QStringLiteral("Erro")},
        {259, QStringLiteral("Informação")},
        {260, QStringLiteral("Deletado com sucesso")},
        {261, QStringLiteral("Erro")},
        {262, QStringLiteral("Erro")},
        {263, QStringLiteral("Informação")},
        {264, QStringLiteral("Não há registro com o parâmetro informado")},
        {265, QStringLiteral("Erro")},
        {266, QStringLiteral("Selecione um registro antes de alterar")},
        // "N" and the degree sign, not the ordinal indicator that looks like it.
        {267, QStringLiteral("Registro N\u00B0:")},
        {268, QStringLiteral("Nome:")},
        {269, QStringLiteral("Endereço:")},
        {270, QStringLiteral("Registro N\u00B0")},
        {271, QStringLiteral("Nome")},
        {272, QStringLiteral("Endereço")},
        {273, QStringLiteral("Executar")},
        {274, QStringLiteral("Resetar")},
        {275, QStringLiteral("Alterar")},
        {276, QStringLiteral("Deletar")},
        {277, QStringLiteral("Procurar")},
        {278, QStringLiteral("Novo")},
        {279, QStringLiteral("Cancelar")},
    };
    return textos;
}

// Same numbers in the same order as portugues, so the two can be compared entry by entry. The map
// is handed out const and so has no operator[]: a look-up goes through find or at, and at throws
// std::out_of_range for a number not listed, such as 240.
const std::map<int, QString>& ingles()
{
    static const std::map<int, QString> textos = {
        {239, QStringLiteral("Client")},
        {241, QStringLiteral("Information")},
        {242, QStringLiteral("Missing parameters to be filled")},
        {243, QStringLiteral("Error")},
        {244, QStringLiteral("Error")},
        {245, QStringLiteral("Information")},
        {246, QStringLiteral("Successfully added")},
        {247, QStringLiteral("Error")},
        {248, QStringLiteral("Error")},
        {249, QStringLiteral("Error")},
        {250, QStringLiteral("Error")},
        {251, QStringLiteral("Information")},
        {252, QStringLiteral("Successfully updated")},
        {253, QStringLiteral("Error")},
        {254, QStringLiteral("Select a record before deleting")},
        {255, QStringLiteral("Error")},
        {256, QStringLiteral("Information")},
        {257, QStringLiteral("Are you sure want to delete the record?")},
        {258, QStringLiteral("Error")},
        {259, QStringLiteral("Information")},
        {260, QStringLiteral("Successfully deleted")},
        {261, QStringLiteral("Error")},
        {262, QStringLiteral("Error")},
        {263, QStringLiteral("Information")},
        {264, QStringLiteral("There is no record with the informed parameter")},
        {265, QStringLiteral("Error")},
        {266, QStringLiteral("Select a record before changing")},
        {267, QStringLiteral("Registration number:")},
        {268, QStringLiteral("Name:")},
        {269, QStringLiteral("Address:")},
        {270, QStringLiteral("Registration number")},
        {271, QStringLiteral("Name")},
        {272, QStringLiteral("Address")},
        {273, QStringLiteral("Execute")},
        {274, QStringLiteral("Reset")},
        {275, QStringLiteral("Change")},
        {276, QStringLiteral("Delete")},
        {277, QStringLiteral("Search")},
        {278, QStringLiteral("New")},
        {279, QStringLiteral("Cancel")},
    };
    return textos;
}

} // namespace

// Takes any code unchecked; an unknown one only shows later, as an empty map from traduzir. A
// caller that must refuse it asks conhecido first.
Idioma::Idioma(const QString& codigo) : codigo_(codigo) {}

// The comparison is exact, so "pt-BR" and "pt_br" are both unknown. A new language needs its code
// here and in traduzir.
bool Idioma::conhecido(const QString& codigo)
{
    return codigo == QLatin1String("pt_BR") || codigo == QLatin1String("en_US");
}

const std::map<int, QString>& Idioma::traduzir() const
{
    // Static, because the function returns a reference: a plain local map would be destroyed on
    // return.
    static const std::map<int, QString> nenhum;
    if (codigo_ == QLatin1String("pt_BR"))
        return portugues();
    if (codigo_ == QLatin1String("en_US"))
        return ingles();
    return nenhum;
}

} // namespace qpc
