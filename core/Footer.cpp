#include "core/Footer.h"

namespace consumidor::core {

std::string MontaRodapeGeral(bool fiscalPrinter, std::string_view screen, std::string_view flag) {
    std::string footer(screen);
    // "S" asks for the module version beside the screen code.
    if (flag == "S") {
        footer.append(" - versão ").append(CONSUMIDOR_VERSION);
    }
    if (fiscalPrinter) {
        footer.append(" - ECF");
    }
    return footer;
}

}  // namespace consumidor::core
