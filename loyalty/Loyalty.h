#pragma once
// Loyalty campaigns of the branch and the check an accepted consumer passes before the form
// closes: the card's benefits are looked up, a card without benefits, with expired benefits
// or blocked is refused, and the benefits are shown on the benefit panel for confirmation.

#include <string>

#include "core/DataSet.h"
#include "db/Query.h"
#include "form/Subsystem.h"

namespace consumidor::loyalty {

// The grid of the benefit panel: the fields of the benefit rows it shows, in column order.
inline constexpr const char* kBenefitGridFields[] = {"DSBENEFICIO", "QTDEBENEFICIO",
                                                     "DTINIVALBENECONS", "DTFIMVALBENECONS"};

class Loyalty : form::Subsystem {
public:
    explicit Loyalty(const form::FormParts& parts);

    // True when the branch takes part in a loyalty campaign; any error answers false, so a
    // database problem only hides the quick registration.
    bool getValCampanha(const std::string& filial);
    // True when the accepted consumer may go on to the sale; false when the card was refused
    // (the notice was shown). lookedUpCode is the code validation found the consumer by: a
    // card number, a consumer code or a CPF.
    bool Vd_Fidelity(const std::string& lookedUpCode);
    // True when the card number keyed on the quick-registration panel is still free.
    bool Vd_CartaoFidelidade();
    // The card number keyed on the quick-registration panel, fitted to 10 characters (the
    // field keeps the fitted number), ends in its Luhn check digit.
    bool Vd_CodVerificadorCartao();

    // The benefit panel's confirm: the sale goes on with the consumer.
    void sbtContinuarClick();
    // The form's cancel action hides the panel: the wait for it ends without a consumer.
    void benefitPanelCancelled();
    // Moves through the benefit rows.
    void btnCimaFidClick() { cdsMecanicaBene_.prior(); }
    void btnBaixoFidClick() { cdsMecanicaBene_.next(); }

private:
    void GetTpCampanha(const std::string& filial);
    void GetMecanicaBene(const std::string& cliente, const std::string& cartao);
    bool ValValidadeCartao(const std::string& cartao);
    bool ValAtivCartao(const std::string& cartao);
    void openForCard(db::Query& query, const std::string& cliente, const std::string& cartao);
    bool accepted();
    void showBenefitPanel();
    void waitForBenefitPanel();

    db::Query adqValCampanha_;
    db::Query adqTpCampanha_;
    db::Query adqMecanicaBene_;
    db::Query adqValValidadeCartao_;
    db::Query adqValAtivCartao_;
    db::Query adqValCartaoBeneficio_;
    core::DataSet cdsTpCampanha_;
    core::DataSet cdsMecanicaBene_;
    std::string DtValidadeBene_;  // the latest end of the card's benefits, when expired
    bool BeneContinuar_ = false;
    bool BeneFechar_ = false;
};

// The Luhn check of a 10-character card number: the tenth character is the check digit of
// the first nine. False when a character of the body is not a decimal digit.
bool cardCheckDigitOk(std::string_view card);

}  // namespace consumidor::loyalty
