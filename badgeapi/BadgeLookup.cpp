// The badge lookup service: a badge the database does not know is asked for at the service,
// whose answer names the holder's company, registration number, person type, name and
// physical badge; the holder is then looked up among the branch's consumers.

#include <chrono>
#include <string_view>

#include "badgeapi/BadgeAnswers.h"
#include "badgeapi/BadgeServices.h"
#include "core/Text.h"
#include "form/ClientBinding.h"

namespace consumidor::badgeapi {

using core::Ajusta;

namespace {

// The code as one path segment: a code holding "/", "?", "#" or blanks must not change the
// request's target, so everything but the unreserved characters is percent-encoded.
std::string pathSegment(std::string_view code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string segment;
    for (const char c : code) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            segment += c;
        } else {
            segment += '%';
            segment += kHex[byte >> 4];
            segment += kHex[byte & 0x0F];
        }
    }
    return segment;
}

}  // namespace

db::Query* BadgeServices::ConsultaCrachaApi() {
    const std::string resposta = requestBadge();
    const LookupStatus status = lookupStatus(resposta);
    if (status != LookupStatus::Found) {
        refuseCode(status == LookupStatus::UnknownBadge ? "Erro_Cracha_Api" : "Erro_Api");
        return nullptr;
    }
    // An answer that claims success but is no JSON object (an HTML page, a cut or garbled
    // body) names nobody: it is a failed consultation.
    resposta_ = lookupAnswer(resposta);
    if (!resposta_.is_object()) {
        GravarLogConsumidor("Erro: resposta da API de crachá não é um objeto JSON");
        refuseCode("Erro_Api");
        return nullptr;
    }
    ConsumidorViaApi_ = true;
    readConsumidorApi();
    if (retornaCampoJSON("tipoPessoa") != "1") {
        refuseCode("NConsumo_Api");
        return nullptr;
    }
    return findConsumidorApi();
}

// The request as the service expects it; a transport failure (refused, timed out, a
// certificate that does not verify) answers nothing, which the caller reports as an error.
std::string BadgeServices::requestBadge() {
    if (!CDURLAPICRACHA_.ends_with('/')) {
        CDURLAPICRACHA_ += '/';
    }
    const platform::HttpsRequest request{
        .url = CDURLAPICRACHA_ + pathSegment(call_.stCodigo),
        .method = "GET",
        .headers = {"x-api-key: " + CDAPIKEYCRACHA_},
        .timeout = std::chrono::seconds(10),
        .logFolder = services_.home / "Dados" / "logApiCracha",
    };
    try {
        return services_.peripherals.https->request(request).body;
    } catch (const std::exception& e) {
        GravarLogConsumidor(std::string("Erro: ") + e.what());
        return {};
    }
}

void BadgeServices::refuseCode(const char* key) {
    Aviso(Msg(key));
    call_.stCodigo.clear();
    controls_.lblInforma.setCaption("");
}

void BadgeServices::readConsumidorApi() {
    consumidorApi_.EmpresaApi = retornaCampoJSON("empresa");
    consumidorApi_.MatriculaApi = retornaCampoJSON("matricula");
    consumidorApi_.NomeApi = retornaCampoJSON("nome");
    consumidorApi_.CrachaApi = retornaCampoJSON("numeroFisico");
}

std::string BadgeServices::retornaCampoJSON(const std::string& campo) const {
    return campoJSON(resposta_, campo);
}

// The holder among the branch's consumers: by registration number, by company and
// registration, or by badge number. A consumer found whose badge differs gets the physical
// badge written into its row.
db::Query* BadgeServices::findConsumidorApi() {
    const ConsumidorApi& api = consumidorApi_;
    adqConsApiCracha_.close();
    adqConsApiCracha_.setParam("P_CDFILIAL", params_.CDFILIAL);
    adqConsApiCracha_.setParam("P_MATRICULAAPI", api.MatriculaApi);
    adqConsApiCracha_.setParam("P_EMPMATRICULA", Ajusta(api.EmpresaApi + api.MatriculaApi, 21));
    adqConsApiCracha_.setParam("P_CRACHAAPI", Ajusta(api.CrachaApi, 21));
    form::bindChosenClient(adqConsApiCracha_, call_);
    adqConsApiCracha_.setParam("P_IDSITCONSUMI", call_.stSitConsumi);
    adqConsApiCracha_.open();
    if (adqConsApiCracha_.isEmpty()) {
        return &adqConsApiCracha_;
    }
    call_.stCodigo = adqConsApiCracha_.fieldByName("CDCONSUMIDOR").asString();
    if (adqConsApiCracha_.fieldByName("CDIDCONSUMID").asString() != api.CrachaApi) {
        acmUpdCdIdConsumid_.setParam("P_CDIDCONSUMID", api.CrachaApi);
        acmUpdCdIdConsumid_.setParam("P_CDCONSUMIDOR", call_.stCodigo);
        acmUpdCdIdConsumid_.setParam("P_CDCLIENTE",
                                     adqConsApiCracha_.fieldByName("CDCLIENTE").asString());
        acmUpdCdIdConsumid_.execSQL();
    }
    return &adqConsApiCracha_;
}

}  // namespace consumidor::badgeapi
