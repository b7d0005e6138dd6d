// Registration of a consumer the database does not know yet, under the branch's default
// client, so that validation can then find it.

#include "consumer/Identification.h"
#include "core/Text.h"
#include "db/Connection.h"

namespace consumidor::consumer {

using core::Ajusta;

namespace {

// The badge service's company 401 is kept under another external code.
std::string externalCompanyCode(const std::string& company) {
    return company == "401" ? "4X0" : company;
}

}  // namespace

// True when the ordinary insertion wrote the consumer. A code already registered for the
// default client (found by the check, or registered by another till before the insert),
// missing branch defaults and database errors end with a notice; nothing is then written.
bool Identification::InsertConsumidor(const std::string& code) {
    try {
        qryClientePrin_.close();
        qryClientePrin_.setParam("P_CDFILIAL", params_.CDFILIAL);
        qryClientePrin_.open();
        if (!branchDefaultsPresent()) {
            stConsumidor_.clear();
            return false;
        }
        const badgeapi::BadgeServices& badgeServices = neighbours_.badgeServices;
        if (badgeServices.consumidorViaApi()) {
            const auto& api = badgeServices.consumidorApi();
            insertConsumer(Ajusta(api.EmpresaApi + api.MatriculaApi, 21), badgeServiceRow(code));
            return false;
        }
        bool inserted = false;
        try {
            database().transaction([&] {
                adqPesqCons_.close();
                adqPesqCons_.setParam("P_CDCLIENTE",
                                      qryClientePrin_.fieldByName("CDCLIENTE").asString());
                adqPesqCons_.setParam("P_CDCONSUMIDOR", Ajusta(code, 21));
                adqPesqCons_.open();
                if (!adqPesqCons_.isEmpty()) {
                    return;
                }
                insertConsumer(Ajusta(code, 21), ordinaryRow(code));
                inserted = true;
            });
        } catch (const db::DuplicateKey&) {
            // Another till registered the code between the check and the insert (a server
            // that does not serialise the two transactions refuses the second row): the code
            // is taken, as if the check had found it.
            inserted = false;
        }
        if (!inserted) {
            Aviso(Msg("CD_CONS_CAD"));
            stConsumidor_.clear();
        }
        return inserted;
    } catch (const std::exception& e) {
        Aviso(e.what());
        return false;
    }
}

bool Identification::branchDefaultsPresent() {
    if (qryClientePrin_.isEmpty()) {
        Aviso(Msg("CLIENTE_N_CAD"));
        return false;
    }
    if (qryClientePrin_.fieldByName("CDCCUSCLIE").asString().empty()) {
        Aviso(Msg("CCUSTO_N_CAD"));
        return false;
    }
    if (qryClientePrin_.fieldByName("CDTIPOCONS").asString().empty()) {
        Aviso(Msg("TPCONS_N_CAD"));
        return false;
    }
    return true;
}

// The row of a code typed or read at the till.
Identification::NovoConsumidor Identification::ordinaryRow(const std::string& code) {
    return {.CDIDCONSUMID = code,
            .CDEXCONSUMID = code,
            .NMCONSUMIDOR = Msg("NOVO_CONS"),
            .CDTIPOCONS = qryClientePrin_.fieldByName("CDTIPOCONS").asString(),
            .IDVERSALDCON = "S",
            .NRTELECONS = call_.stModo == "CONSULTA_TEL" ? code : "",
            .IDTPVENDACONS = "3",
            .login = code};
}

// The row of a badge the badge service knows.
Identification::NovoConsumidor Identification::badgeServiceRow(const std::string& code) {
    const auto& api = neighbours_.badgeServices.consumidorApi();
    return {.CDIDCONSUMID = api.CrachaApi,
            .CDEXCONSUMID = externalCompanyCode(api.EmpresaApi),
            .NMCONSUMIDOR = api.NomeApi,
            .CDTIPOCONS = "01",
            .IDVERSALDCON = "N",
            .NRTELECONS = "",
            .IDTPVENDACONS = "1",
            .login = code};
}

void Identification::insertConsumer(const std::string& consumerCode, const NovoConsumidor& row) {
    acmInsCons_.setParam("CDCLIENTE", qryClientePrin_.fieldByName("CDCLIENTE").asString());
    acmInsCons_.setParam("CDCONSUMIDOR", consumerCode);
    acmInsCons_.setParam("CDIDCONSUMID", row.CDIDCONSUMID);
    acmInsCons_.setParam("CDEXCONSUMID", row.CDEXCONSUMID);
    acmInsCons_.setParam("NMCONSUMIDOR", row.NMCONSUMIDOR);
    acmInsCons_.setParam("CDCCUSCLIE", qryClientePrin_.fieldByName("CDCCUSCLIE").asString());
    acmInsCons_.setParam("CDTIPOCONS", row.CDTIPOCONS);
    acmInsCons_.setParam("NMLOGINCONS", row.login);
    acmInsCons_.setParam("CDSENHASITE", services_.scrambler.scramble(row.login));
    acmInsCons_.setParam("IDATUCONSUMI", std::string("I"));
    acmInsCons_.setParam("VRLIMCREDCONS", 0.0);
    acmInsCons_.setParam("VRMAXCREDCONS", core::Value());
    acmInsCons_.setParam("VRAVICREDCONS", core::Value());
    acmInsCons_.setParam("IDVERSALDCON", row.IDVERSALDCON);
    acmInsCons_.setParam("VRLIMDEBCONS", 0.0);
    acmInsCons_.setParam("IDTPVENDACONS", row.IDTPVENDACONS);
    acmInsCons_.setParam("NRCPFRESPCON", std::string());
    acmInsCons_.setParam("IDIMPCPFCUPOM", std::string("S"));
    acmInsCons_.setParam("DTCRIACONS", ui().now());
    acmInsCons_.setParam("NRTELECONS", row.NRTELECONS);
    acmInsCons_.execSQL();
}

}  // namespace consumidor::consumer
