// Registration of a consumer the database does not know yet, under the branch's default
// client, so that validation can then find it.

#include "entry/TfrmInfConsumidor.h"
#include "core/Text.h"

namespace consumidor {

using core::Ajusta;

namespace {

// The badge service's company 401 is kept under another external code.
std::string externalCompanyCode(const std::string& company) {
    return company == "401" ? "4X0" : company;
}

}  // namespace

// True when the ordinary insertion wrote the consumer. A code already registered for the
// default client, missing branch defaults and database errors end with a notice; nothing
// is then written.
bool TfrmInfConsumidor::InsertConsumidor(const std::string& code) {
    try {
        qryClientePrin.close();
        qryClientePrin.setParam("P_CDFILIAL", CDFILIAL);
        qryClientePrin.open();
        if (!branchDefaultsPresent()) {
            stConsumidor.clear();
            return false;
        }
        if (IDUTLAPICRACHA == "S" && ConsumidorViaApi) {
            insertConsumer(Ajusta(EmpresaApi + MatriculaApi, 21), badgeServiceRow(code));
            return false;
        }
        bool inserted = false;
        adcConsumidor.transaction([&] {
            adqPesqCons.close();
            adqPesqCons.setParam("P_CDCLIENTE", qryClientePrin.fieldByName("CDCLIENTE").asString());
            adqPesqCons.setParam("P_CDCONSUMIDOR", Ajusta(code, 21));
            adqPesqCons.open();
            if (!adqPesqCons.isEmpty()) {
                return;
            }
            insertConsumer(Ajusta(code, 21), ordinaryRow(code));
            inserted = true;
        });
        if (!inserted) {
            Aviso(Msg("CD_CONS_CAD"));
            stConsumidor.clear();
        }
        return inserted;
    } catch (const std::exception& e) {
        Aviso(e.what());
        return false;
    }
}

bool TfrmInfConsumidor::branchDefaultsPresent() {
    if (qryClientePrin.isEmpty()) {
        Aviso(Msg("CLIENTE_N_CAD"));
        return false;
    }
    if (qryClientePrin.fieldByName("CDCCUSCLIE").asString().empty()) {
        Aviso(Msg("CCUSTO_N_CAD"));
        return false;
    }
    if (qryClientePrin.fieldByName("CDTIPOCONS").asString().empty()) {
        Aviso(Msg("TPCONS_N_CAD"));
        return false;
    }
    return true;
}

// The row of a code typed or read at the till.
TfrmInfConsumidor::NovoConsumidor TfrmInfConsumidor::ordinaryRow(const std::string& code) {
    return {.CDIDCONSUMID = code,
            .CDEXCONSUMID = code,
            .NMCONSUMIDOR = Msg("NOVO_CONS"),
            .CDTIPOCONS = qryClientePrin.fieldByName("CDTIPOCONS").asString(),
            .IDVERSALDCON = "S",
            .NRTELECONS = stModo == "CONSULTA_TEL" ? code : "",
            .IDTPVENDACONS = "3",
            .login = code};
}

// The row of a badge the badge service knows.
TfrmInfConsumidor::NovoConsumidor TfrmInfConsumidor::badgeServiceRow(const std::string& code) {
    return {.CDIDCONSUMID = CrachaApi,
            .CDEXCONSUMID = externalCompanyCode(EmpresaApi),
            .NMCONSUMIDOR = NomeApi,
            .CDTIPOCONS = "01",
            .IDVERSALDCON = "N",
            .NRTELECONS = "",
            .IDTPVENDACONS = "1",
            .login = code};
}

void TfrmInfConsumidor::insertConsumer(const std::string& consumerCode, const NovoConsumidor& row) {
    acmInsCons.setParam("CDCLIENTE", qryClientePrin.fieldByName("CDCLIENTE").asString());
    acmInsCons.setParam("CDCONSUMIDOR", consumerCode);
    acmInsCons.setParam("CDIDCONSUMID", row.CDIDCONSUMID);
    acmInsCons.setParam("CDEXCONSUMID", row.CDEXCONSUMID);
    acmInsCons.setParam("NMCONSUMIDOR", row.NMCONSUMIDOR);
    acmInsCons.setParam("CDCCUSCLIE", qryClientePrin.fieldByName("CDCCUSCLIE").asString());
    acmInsCons.setParam("CDTIPOCONS", row.CDTIPOCONS);
    acmInsCons.setParam("NMLOGINCONS", row.login);
    acmInsCons.setParam("CDSENHASITE", CriptoPlus(row.login));
    acmInsCons.setParam("IDATUCONSUMI", std::string("I"));
    acmInsCons.setParam("VRLIMCREDCONS", 0.0);
    acmInsCons.setParam("VRMAXCREDCONS", core::Value());
    acmInsCons.setParam("VRAVICREDCONS", core::Value());
    acmInsCons.setParam("IDVERSALDCON", row.IDVERSALDCON);
    acmInsCons.setParam("VRLIMDEBCONS", 0.0);
    acmInsCons.setParam("IDTPVENDACONS", row.IDTPVENDACONS);
    acmInsCons.setParam("NRCPFRESPCON", std::string());
    acmInsCons.setParam("IDIMPCPFCUPOM", std::string("S"));
    acmInsCons.setParam("DTCRIACONS", ui_.now());
    acmInsCons.setParam("NRTELECONS", row.NRTELECONS);
    acmInsCons.execSQL();
}

}  // namespace consumidor
