#include "bench/Lookups.h"

#include "core/Text.h"

namespace consumidor::bench {

using core::Ajusta;

namespace {

using db::Params;

// The demo terminal: branch 0001, every situation admitted (IDEXCONSATFIL "N").
const std::string kBranch = "0001";
const std::string kEverySituation = "T";
// Twelve digits: longer than any badge, shorter than a consumer code, no CPF.
const std::string kUnknownCode = "123456789012";
// An external code past the generated ones, and a registration number of none of them.
const std::string kUnknownExternalCode = "EX99999999";
const std::string kUnknownRegistration = "9999999";
// What the badge services answer for the company part of a registration.
const std::string kCompany = "77";
constexpr int kBadgeReaderLead = 4;  // characters a badge reader sends before the badge

// The bindings every lookup of the Enter chain shares, with no client chosen.
Params enterBindings(const std::string& code) {
    return {{"P_CDFILIAL", kBranch},        {"P_IDSITCONSUMI", kEverySituation},
            {"P_CDCONSUMIDOR", code},       {"P_TCDCONSUMIDOR", std::string()},
            {"P_CDCLIENTE", std::string()}, {"P_TCDCLIENTE", std::string("T")}};
}

Params withValue(Params params, const std::string& name, const std::string& value) {
    params.emplace_back(name, value);
    return params;
}

// A reading of the badge reader: the badge between characters the window leaves out.
Params badgeWindow(const std::string& badge) {
    return {{"P_CDIDCONSUMID", std::string(kBadgeReaderLead, '9') + badge + "77"},
            {"P_POSINI", std::int64_t{kBadgeReaderLead + 1}},
            {"P_TAMANHO", static_cast<std::int64_t>(badge.size())}};
}

// As the badge lookup service's answer is bound: registration, company and registration,
// badge, the last two fitted to 21 characters.
Params badgeServiceAnswer(const std::string& registration, const std::string& badge) {
    return {{"P_CDFILIAL", kBranch},
            {"P_IDSITCONSUMI", kEverySituation},
            {"P_MATRICULAAPI", registration},
            {"P_EMPMATRICULA", Ajusta(kCompany + registration, 21)},
            {"P_CRACHAAPI", Ajusta(badge, 21)},
            {"P_CDCLIENTE", std::string()},
            {"P_TCDCLIENTE", std::string("T")}};
}

Params countBindings(const std::string& client) {
    return {{"P_CDFILIAL", kBranch},
            {"P_IDSITCONSUMI", kEverySituation},
            {"P_CDCLIENTE", client},
            {"P_TCDCLIENTE", std::string(client.empty() ? "T" : "")}};
}

Params initialsBindings(const std::string& initials) {
    return withValue(countBindings(std::string()), "P_CDCONSUMIDOR", initials);
}

Params cardBindings(const std::string& client, const std::string& card) {
    return {{"P_CDCLIENTE", client}, {"P_CDIDCONSUMID", card}};
}

// The registration number is the consumer code's characters 15 to 21.
std::string registrationOf(const SampleConsumer& consumer) {
    return consumer.code.substr(14, 7);
}

// A loyalty card's number as the card gives it, without the zeros the badge is stored with.
std::string cardNumberOf(const SampleConsumer& consumer) {
    return consumer.badge.substr(consumer.badge.find_first_not_of('0'));
}

}  // namespace

std::vector<Lookup> catalogueLookups(const SampleConsumers& samples) {
    const SampleConsumer& regular = samples.regular;
    const SampleConsumer& card = samples.cardHolder;
    const std::string noBadge(regular.badge.size(), '1');
    return {
        {"adqVdCons", "found", enterBindings(regular.badge), "NMCONSUMIDOR"},
        {"adqConsumidorMifare",
         "found",
         {{"CDCARTAOMIFARE", samples.contactlessCard}},
         "CDIDCONSUMID"},
        {"adqConsumidorMifare",
         "not_found",
         {{"CDCARTAOMIFARE", std::string("FFFFFFFFFFFFFF")}},
         "CDIDCONSUMID"},
        {"adqVdCons", "not_found", enterBindings(kUnknownCode), "NMCONSUMIDOR"},
        {"adqVdConsCodE", "found", enterBindings(regular.externalCode), "NMCONSUMIDOR"},
        {"adqVdConsCodE", "not_found", enterBindings(kUnknownExternalCode), "NMCONSUMIDOR"},
        {"adqBuscaConsumidor", "found", badgeWindow(regular.badge), "CDIDCONSUMID"},
        {"adqBuscaConsumidor", "not_found", badgeWindow(noBadge), "CDIDCONSUMID"},
        {"adqVdConsZero", "found",
         withValue(enterBindings("000" + regular.badge), "P_LEITORIDBIO", "N"), "NMCONSUMIDOR"},
        {"adqVdConsZero", "not_found",
         withValue(enterBindings("000" + kUnknownCode), "P_LEITORIDBIO", "N"), "NMCONSUMIDOR"},
        {"adqConsApiCracha", "found", badgeServiceAnswer(registrationOf(regular), regular.badge),
         "NMCONSUMIDOR"},
        {"adqConsApiCracha", "not_found", badgeServiceAnswer(kUnknownRegistration, kUnknownCode),
         "NMCONSUMIDOR"},
        {"adqQtdeCons", "all_clients", countBindings(std::string()), "QTCONS"},
        {"adqQtdeCons", "one_client", countBindings(regular.client), "QTCONS"},
        {"adqConsIniciais", "two_letters", initialsBindings("MA"), "NMCONSUMIDOR"},
        {"adqConsIniciais", "name_start", initialsBindings("ANA S"), "NMCONSUMIDOR"},
        {"adqConsIniciais", "not_found", initialsBindings("XYZ"), "NMCONSUMIDOR"},
        {"adqMecanicaBene", "found", cardBindings(card.client, cardNumberOf(card)), "NMCONSUMIDOR"},
        {"adqMecanicaBene", "not_found", cardBindings(card.client, kUnknownCode), "NMCONSUMIDOR"},
        {"adqValValidadeCartao", "found", cardBindings(card.client, cardNumberOf(card)),
         "DTFIMVALBENECONS"},
        {"adqValValidadeCartao", "not_found", cardBindings(card.client, kUnknownCode),
         "DTFIMVALBENECONS"},
        {"adqValAtivCartao", "found", cardBindings(card.client, cardNumberOf(card)), "DTATIVACAO"},
        {"adqValAtivCartao", "not_found", cardBindings(card.client, kUnknownCode), "DTATIVACAO"},
        {"adqTpCampanha", "branch", {{"P_CDFILIAL", std::string("0001")}}, "CDCAMPANHA"},
        {"adqValCartaoBeneficio", "found", {{"P_CDIDCONSUMID", card.badge}}, "CDIDCONSUMID"},
        {"adqValCartaoBeneficio", "not_found", {{"P_CDIDCONSUMID", kUnknownCode}}, "CDIDCONSUMID"},
    };
}

}  // namespace consumidor::bench
