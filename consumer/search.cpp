// Consumer search and the till's sale-screen type.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

// True when the till's own sale screen is the tray-service one ("7"). A missing till row or
// any database error answers false: the quantity dialog then stays available.
bool TfrmInfConsumidor::getTipoVenda(const std::string& filial, const std::string& caixa,
                                     const std::string& loja) {
    try {
        adqVenBandeijao.close();
        adqVenBandeijao.setParam("P_FILIAL", filial);
        adqVenBandeijao.setParam("P_CAIXA", caixa);
        adqVenBandeijao.setParam("P_LOJA", loja);
        adqVenBandeijao.open();
        return !adqVenBandeijao.isEmpty() &&
               adqVenBandeijao.fieldByName("IDTPTELAVE").asString() == "7";
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace consumidor
