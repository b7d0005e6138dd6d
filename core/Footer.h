#pragma once
// The screen footer and caption translation of the shared library.

#include <string>
#include <string_view>

namespace consumidor::core {

// Footer of a screen: its code and the module version, and the fiscal-printer mark when the
// terminal has one.
std::string MontaRodapeGeral(bool fiscalPrinter, std::string_view screen, std::string_view flag);

}  // namespace consumidor::core
