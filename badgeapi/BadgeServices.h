#pragma once
// The external badge services asked for badges the database does not know: the badge lookup
// service and the HR badge service.

#include <string>

#include "db/Query.h"
#include "form/Subsystem.h"

namespace consumidor::badgeapi {

class BadgeServices : form::Subsystem {
public:
    explicit BadgeServices(const form::FormParts& parts);

    // Loads the branch's settings once per process. An error is shown and the set-up goes on
    // with the services switched off.
    void getDadosApiCracha(const std::string& filial);
    bool crachaApiEnabled() const { return IDUTLAPICRACHA_ == "S"; }
    bool seniorApiEnabled() const { return IDUTLAPISENIOR_ == "S"; }

    // What the badge lookup service's answer means for the Enter that asked.
    enum class RespostaApi { EncerrarEnter, ConsumidorDaApi };
    RespostaApi ConsultaCrachaApi();
    // The HR service's registration number of a badge, in matricula; false when it has none.
    bool getConsApiSenior(const std::string& cracha, std::string& matricula);

    // The consumer the badge lookup service described for this Enter.
    struct ConsumidorApi {
        std::string EmpresaApi;
        std::string MatriculaApi;
        std::string NomeApi;
        std::string CrachaApi;
    };
    // Whether this Enter's consumer came from the badge lookup service.
    bool consumidorViaApi() const { return crachaApiEnabled() && ConsumidorViaApi_; }
    const ConsumidorApi& consumidorApi() const { return consumidorApi_; }
    // The consumer the badge lookup service answered with, for the Enter that asked.
    void recordConsumidorApi(const ConsumidorApi& consumer) {
        consumidorApi_ = consumer;
        ConsumidorViaApi_ = true;
    }

    // Every Enter starts without a service's consumer; every call without its answer.
    void startEnter() { ConsumidorViaApi_ = false; }
    void startCall();

private:
    db::Query qryClientePrin_;
    std::string IDUTLAPICRACHA_;
    std::string IDUTLAPISENIOR_;
    bool ConsumidorViaApi_ = false;
    ConsumidorApi consumidorApi_;
};

}  // namespace consumidor::badgeapi
