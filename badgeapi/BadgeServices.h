#pragma once
// The external badge services asked for badges the database does not know: the badge lookup
// service and the HR badge service.

#include <nlohmann/json.hpp>

#include <string>

#include "db/Query.h"
#include "form/Subsystem.h"

namespace consumidor::badgeapi {

// The HR badge service's user and password, sent as Basic authorisation unless the
// configuration names others.
inline constexpr const char* kCredenciaisApiSenior = "vuravod:vuravod";

class BadgeServices : form::Subsystem {
public:
    explicit BadgeServices(const form::FormParts& parts);

    // Loads the branch's settings once per process. An error is shown and the set-up goes on
    // with the services switched off.
    void getDadosApiCracha(const std::string& filial);
    bool crachaApiEnabled() const { return IDUTLAPICRACHA_ == "S"; }
    bool seniorApiEnabled() const { return IDUTLAPISENIOR_ == "S"; }

    // Asks the badge lookup service for the entered code. Returns the query of the consumers
    // the answer names (possibly without rows: validation then offers to register the holder),
    // or null when the service refused the code or failed: the operator was told and the
    // entry cleared, and the Enter ends.
    db::Query* ConsultaCrachaApi();
    // The value of a field of the service's last answer; empty when the answer lacks it.
    std::string retornaCampoJSON(const std::string& campo) const;

    // The HR service's registration number of a badge, in matricula; false when it has none.
    bool getConsApiSenior(const std::string& cracha, std::string& matricula);
    // The registration number of the HR service's answer after its cut; throws when the text
    // is not an XML document.
    void getResultAPiSenior(const std::string& texto, std::string& matricula, bool& sucesso) const;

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
    std::string requestBadge();
    void refuseCode(const char* key);
    void readConsumidorApi();
    db::Query* findConsumidorApi();
    void LogRev00400(const std::string& line) const { log_.hrBadge(line); }

    db::Query qryClientePrin_;
    db::Query adqConsApiCracha_;
    db::Query acmUpdCdIdConsumid_;
    std::string IDUTLAPICRACHA_;
    std::string CDURLAPICRACHA_;
    std::string CDAPIKEYCRACHA_;
    std::string IDUTLAPISENIOR_;
    std::string CDURLAPISENIOR_;
    nlohmann::json resposta_;  // the badge lookup service's last answer
    bool ConsumidorViaApi_ = false;
    ConsumidorApi consumidorApi_;
};

}  // namespace consumidor::badgeapi
