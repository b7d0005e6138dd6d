#include "loyalty/Loyalty.h"

namespace consumidor::loyalty {

Loyalty::Loyalty(const form::FormParts& parts)
    : Subsystem(parts), adqValCampanha_(parts.services.database, "adqValCampanha") {}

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

// Every consumer passes for now: branches without loyalty campaigns and consumers just
// registered on the quick panel at once, and card checks are not made yet.
bool Loyalty::Vd_Fidelity() {
    call_.FidelidadeVerificada = true;
    return true;
}

void Loyalty::sbtContinuarClick() {
    controls_.pnlMecanicaBen.setVisible(false);
}

}  // namespace consumidor::loyalty
