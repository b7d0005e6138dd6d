#pragma once
// Loyalty campaigns of the branch and the check an accepted consumer passes before the form
// closes.

#include <string>

#include "db/Query.h"
#include "form/Subsystem.h"

namespace consumidor::loyalty {

class Loyalty : form::Subsystem {
public:
    explicit Loyalty(const form::FormParts& parts);

    // True when the branch takes part in a loyalty campaign; any error answers false, so a
    // database problem only hides the quick registration.
    bool getValCampanha(const std::string& filial);
    // True when the accepted consumer may go on to the sale.
    bool Vd_Fidelity();
    // The benefit panel's confirm: the sale goes on with the consumer.
    void sbtContinuarClick();

private:
    db::Query adqValCampanha_;
};

}  // namespace consumidor::loyalty
