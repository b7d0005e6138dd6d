/*
 * Builds the column sets the search dialog shows. Consumer lists and lookups share one base list:
 * lists add the type after the name, and lookups append the address reference at the end. The CPF
 * column is formatted through maskedCpf. The client set formats each row's legal-entity number
 * with the mask of that row's own person type.
 */
#include "consumer/SearchColumns.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/Documents.h"

namespace consumidor::consumer {

using core::FormatMaskText;
using core::PictPess;

using platform::SearchColumn;

namespace {

// A CPF with its mask when stored as its 11 digits; an empty or odd one is shown as stored
// (the mask would show an empty CPF as blanks).
std::string maskedCpf(const std::string& cpf) {
    const bool digits =
        std::all_of(cpf.begin(), cpf.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    // "12345678901" gets the PictPess("F") mask, while "123" or "" comes back unchanged.
    return cpf.size() == 11 && digits ? FormatMaskText(PictPess("F"), cpf) : cpf;
}

std::vector<SearchColumn> consumerColumns(bool withType) {
    std::vector<SearchColumn> columns = {
        {"CDIDCONSUMID", "Crachá/Código Identificação"},
        {"NMCONSUMIDOR", "Nome do Consumidor", {}, true},
    };
    if (withType) {
        columns.push_back({"NMTIPOCONS", "Tipo Cons."});
    }
    columns.push_back({"NMFANTCLIE", "Cliente"});
    columns.push_back({"CDFILIAL", "Filial"});
    columns.push_back({"NMFILIAL", "Nome"});
    columns.push_back({"CDCONSUMIDOR", "Matrícula/Código"});
    columns.push_back({"NRCPFRESPCON", "Nr. Cpf", [](const core::DataSet& d, int row) {
                           // The field index is looked up again on each call, for every row drawn.
                           return maskedCpf(d.cellText(row, d.fieldIndex("NRCPFRESPCON")));
                       }});
    return columns;
}

}  // namespace

std::vector<SearchColumn> listColumns() {
    return consumerColumns(true);
}

std::vector<SearchColumn> lookupColumns() {
    std::vector<SearchColumn> columns = consumerColumns(false);
    columns.push_back({"DSREFERENDECONS", "DSREFERENDECONS"});
    return columns;
}

std::vector<SearchColumn> clientColumns() {
    return {
        {"NRINSJURCLIE", "Código",
         [](const core::DataSet& d, int row) {
             // The mask is chosen per row from IDTPIJURCLIE, so each row can show a different
             // person's format.
             return FormatMaskText(PictPess(d.cellText(row, d.fieldIndex("IDTPIJURCLIE"))),
                                   d.cellText(row, d.fieldIndex("NRINSJURCLIE")));
         }},
        {"NMRAZSOCCLIE", "Nome do Cliente", {}, true},
    };
}

}  // namespace consumidor::consumer
