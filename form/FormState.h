#pragma once
// The form's state shared between its subsystems, in two lifetimes: what one call of the
// entry point starts afresh, and what the package keeps from call to call. State that only
// one subsystem reads lives in that subsystem.

#include <array>
#include <string>

#include "core/DataSet.h"
#include "core/Text.h"
#include "include/consumidor/PesqConsumidor.h"

namespace consumidor::form {

// The texts handed back to the host, numbered 1 to kOutputCount.
class Outputs {
public:
    std::string& operator()(int n) { return texts_.at(static_cast<std::size_t>(n - 1)); }
    const std::string& operator()(int n) const {
        return texts_.at(static_cast<std::size_t>(n - 1));
    }

private:
    std::array<std::string, kOutputCount> texts_;
};

// Set up by each call of the entry point.
struct CallState {
    Outputs Saida;
    std::string stCodigo;  // the entry buffer
    std::string stModo;
    std::string stConsObrig;
    std::string stOrdemIdent;
    std::string stCliInformado;  // the client the host chose (order "2")
    std::string stChaveCliente;  // that client's key in the host's list
    std::string stSitConsumi;    // situation filter of the lookups: "1" active only, "T" all
    std::string stCliPesqCons;   // client of the consumer picked in a search
    std::string stSemEdicao;     // "S": no edit offer after this validation
    bool PrimeiraAtivacao = false;
    bool CancelaSolicitado = false;
    bool ConsumidorValidado = false;
    bool FidelidadeVerificada = false;
    bool CadRapidoRealizado = false;
    bool PosPesquisa = false;  // the code being validated was picked from the search list
    // The dataset the search dialog browses and validation narrows with a filter.
    core::DataSet* adqPesqConsumidor = nullptr;

    // The client chosen for this identification: output 8.
    const std::string& chosenClient() const { return Saida(8); }
    bool clientKnown() const { return !core::EmptyString(chosenClient()); }
};

// Kept for the life of the package, from one call to the next.
struct PackageState {
    int TipoPesquisa = 2;              // 1 client entry, 2 consumer entry
    std::string stLeitorAtivo = "N";   // the reader loop goes on while not "N"
    bool VendaBandeijao = false;       // the till's sale screen is the tray-service one
    bool consumerEditAllowed = false;  // derived at set-up from the terminal's parameters
    core::DataSet cdsParametrosKvo;    // the parameter file, loaded once
    core::DataSet cdsCliDeb;           // the host's client list, copied once
};

}  // namespace consumidor::form
