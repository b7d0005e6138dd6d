#pragma once
// The form's set-up for each call of the entry point: the parameters and the host's client
// list loaded once per process, the controls set from them, and the first activation.

#include <string>

#include "badgeapi/BadgeServices.h"
#include "consumer/ClientSelection.h"
#include "consumer/Identification.h"
#include "consumer/Keyboard.h"
#include "db/Query.h"
#include "devices/IdentificationReaders.h"
#include "form/Subsystem.h"
#include "include/consumidor/PesqConsumidor.h"
#include "loyalty/Loyalty.h"
#include "loyalty/QuickRegistration.h"

namespace consumidor {

// What one call of the entry point hands the form's set-up.
struct CallArguments {
    std::string mode;
    const ClientTable* clientList = nullptr;
    std::string stConsObrig;
    std::string stOrdemIdent;
    std::string output5;  // incoming: the code looked up in mode "CONSULTA_TEL"
    std::string output8;  // incoming: the client chosen by the host, order "2"
};

class FormSetup : form::Subsystem {
public:
    struct Subsystems {
        devices::IdentificationReaders& readers;
        badgeapi::BadgeServices& badgeServices;
        loyalty::Loyalty& loyalty;
        loyalty::QuickRegistration& quickRegistration;
        consumer::Keyboard& keyboard;
        consumer::ClientSelection& clients;
        consumer::Identification& identification;
    };
    // params is the form's own copy of the terminal parameters, which only the set-up writes.
    FormSetup(const form::FormParts& parts, form::TerminalParameters& params,
              const Subsystems& subsystems);

    void InicializaForm(const CallArguments& args);
    // The first activation of each call: the keys the terminal allows, the first prompt.
    void FormActivate();
    void InformaConsumidor();
    // True when the till's own sale screen is the tray-service one ("7").
    bool getTipoVenda(const std::string& filial, const std::string& caixa, const std::string& loja);

private:
    void loadParameters();
    void resetPerCall(const CallArguments& args);
    void setControlsFromParameters(const std::string& mode);
    void enableMainKeys(bool on);

    form::TerminalParameters& writableParams_;
    Subsystems subsystems_;
    db::Query adqVenBandeijao_;
};

}  // namespace consumidor
