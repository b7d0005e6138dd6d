#include "loyalty/Loyalty.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "core/Text.h"

namespace consumidor::loyalty {

using core::formatText;
using platform::MessageKind;

namespace {

// How long the benefit panel's wait lets the form's events run before looking at the flags
// again: short enough to feel immediate, long enough not to keep a core busy.
constexpr std::chrono::milliseconds kPanelPoll{10};

// The blocking moment as the notice names it: the date, and the time in hours and minutes.
std::pair<std::string, std::string> dateAndTime(core::DateTime t) {
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::seconds>(t - day)};
    char date[16];
    char time[8];
    std::snprintf(date, sizeof date, "%02u/%02u/%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()));
    return {date, time};
}

}  // namespace

Loyalty::Loyalty(const form::FormParts& parts)
    : Subsystem(parts),
      adqValCampanha_(parts.services.database, "adqValCampanha"),
      adqTpCampanha_(parts.services.database, "adqTpCampanha"),
      adqMecanicaBene_(parts.services.database, "adqMecanicaBene"),
      adqValValidadeCartao_(parts.services.database, "adqValValidadeCartao"),
      adqValAtivCartao_(parts.services.database, "adqValAtivCartao"),
      adqValCartaoBeneficio_(parts.services.database, "adqValCartaoBeneficio") {}

bool Loyalty::getValCampanha(const std::string& filial) {
    try {
        adqValCampanha_.close();
        adqValCampanha_.setParam("P_CDFILIAL", filial);
        adqValCampanha_.open();
        return adqValCampanha_.recordCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool Loyalty::Vd_Fidelity(const std::string& lookedUpCode) {
    if (params_.IDCONSCAMPFIDEL != "S" || call_.CadRapidoRealizado) {
        return accepted();
    }
    GetTpCampanha(params_.CDFILIAL);
    if (cdsTpCampanha_.isEmpty()) {
        return accepted();
    }
    GetMecanicaBene(controls_.lblCodCliente.caption(), lookedUpCode);
    if (cdsMecanicaBene_.isEmpty()) {
        Aviso(Msg("CART_N_ENCONT"));
        return false;
    }
    if (cdsMecanicaBene_.fieldByName("NRSEQBENEFICIO").asString().empty()) {
        Aviso(Msg("CART_N_BENE"));
        return false;
    }
    if (!ValValidadeCartao(lookedUpCode)) {
        Aviso(formatText(Msg("BENE_EXP"), {DtValidadeBene_}));
        return false;
    }
    if (const core::Field blocked = cdsMecanicaBene_.fieldByName("DTBLOQUEIO"); !blocked.isNull()) {
        const auto [date, time] = dateAndTime(blocked.asDateTime());
        Aviso(formatText(Msg("CART_BLOQ"), {date, time}));
        return false;
    }
    if (!ValAtivCartao(lookedUpCode)) {
        Aviso(Msg("CART_N_ATIV"), MessageKind::Information);
    }
    showBenefitPanel();
    waitForBenefitPanel();
    return accepted();
}

bool Loyalty::accepted() {
    call_.FidelidadeVerificada = true;
    return true;
}

void Loyalty::GetTpCampanha(const std::string& filial) {
    adqTpCampanha_.close();
    adqTpCampanha_.setParam("P_CDFILIAL", filial);
    adqTpCampanha_.open();
    cdsTpCampanha_.assign(adqTpCampanha_);
}

// The statement names the card three times (card number, consumer code, CPF); the one
// parameter carries the code to each.
void Loyalty::openForCard(db::Query& query, const std::string& cliente, const std::string& cartao) {
    query.close();
    query.setParam("P_CDCLIENTE", cliente);
    query.setParam("P_CDIDCONSUMID", cartao);
    query.open();
}

void Loyalty::GetMecanicaBene(const std::string& cliente, const std::string& cartao) {
    openForCard(adqMecanicaBene_, cliente, cartao);
    cdsMecanicaBene_.assign(adqMecanicaBene_);
}

// The latest end of the card's benefits must not lie before today. A card whose benefits
// carry no end date has nothing that expired.
bool Loyalty::ValValidadeCartao(const std::string& cartao) {
    openForCard(adqValValidadeCartao_, controls_.lblCodCliente.caption(), cartao);
    const core::Field latest = adqValValidadeCartao_.fieldByName("DTFIMVALBENECONS");
    if (adqValValidadeCartao_.isEmpty() || latest.isNull()) {
        return true;
    }
    const auto today = std::chrono::floor<std::chrono::days>(ui().now());
    if (today <= latest.asDateTime()) {
        return true;
    }
    DtValidadeBene_ = core::toText(latest.asDateTime());
    return false;
}

bool Loyalty::ValAtivCartao(const std::string& cartao) {
    openForCard(adqValAtivCartao_, controls_.lblCodCliente.caption(), cartao);
    return adqValAtivCartao_.isEmpty();
}

bool Loyalty::Vd_CartaoFidelidade() {
    adqValCartaoBeneficio_.close();
    adqValCartaoBeneficio_.setParam("P_CDIDCONSUMID", controls_.lblCodCons.caption());
    adqValCartaoBeneficio_.open();
    return adqValCartaoBeneficio_.recordCount() <= 0;
}

bool Loyalty::Vd_CodVerificadorCartao() {
    controls_.lblCodCons.setCaption(core::Ajusta(controls_.lblCodCons.caption(), 10));
    return cardCheckDigitOk(controls_.lblCodCons.caption());
}

bool cardCheckDigitOk(std::string_view card) {
    if (card.size() != 10) {
        return false;
    }
    const std::string_view body = card.substr(0, 9);
    int sum = 0;
    int weight = 2;
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        if (*it < '0' || *it > '9') {
            return false;
        }
        const int product = (*it - '0') * weight;
        sum += product > 9 ? product / 10 + product % 10 : product;
        weight = weight == 2 ? 1 : 2;
    }
    const int expected = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return card[9] == static_cast<char>('0' + expected);
}

// The panel shows the card's first row in its edits and every benefit in its grid.
void Loyalty::showBenefitPanel() {
    platform::Control& panel = controls_.pnlMecanicaBen;
    panel.moveTo(10, 10);
    panel.setVisible(true);
    BeneContinuar_ = false;
    BeneFechar_ = false;
    cdsMecanicaBene_.first();
    controls_.model["edtCdConsumidor"].setCaption(
        cdsMecanicaBene_.fieldByName("CDIDCONSUMID").asString());
    controls_.model["edtNmConsumidor"].setCaption(
        cdsMecanicaBene_.fieldByName("NMCONSUMIDOR").asString());
    std::vector<int> columns;
    for (const char* field : kBenefitGridFields) {
        columns.push_back(cdsMecanicaBene_.fieldIndex(field));
    }
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < cdsMecanicaBene_.recordCount(); ++row) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (const int column : columns) {
            cells.push_back(cdsMecanicaBene_.cellText(row, column));
        }
    }
    controls_.model["dbgBeneficio"].setRows(std::move(rows));
}

// The form goes on receiving keys, clicks and timers while the panel is up; only its two
// buttons (or Enter and Escape) end the wait.
void Loyalty::waitForBenefitPanel() {
    while (!BeneContinuar_ && !BeneFechar_) {
        ui().processMessages();
        if (!BeneContinuar_ && !BeneFechar_) {
            ui().sleep(kPanelPoll);
        }
    }
}

void Loyalty::sbtContinuarClick() {
    controls_.pnlMecanicaBen.setVisible(false);
    BeneContinuar_ = true;
}

void Loyalty::benefitPanelCancelled() {
    controls_.pnlMecanicaBen.setVisible(false);
    BeneFechar_ = true;
}

}  // namespace consumidor::loyalty
