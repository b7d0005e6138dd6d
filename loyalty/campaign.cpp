// Loyalty campaigns of the branch.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

// True when the branch takes part in a loyalty campaign; any error answers false, so a
// database problem only hides the quick registration.
bool TfrmInfConsumidor::getValCampanha(const std::string& filial) {
    try {
        adqValCampanha.close();
        adqValCampanha.setParam("P_CDFILIAL", filial);
        adqValCampanha.open();
        return adqValCampanha.recordCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace consumidor
