// The second badge decoding, for clients whose badges carry a scrambled consumer code.

#include <stdexcept>

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

// Without its key table configured, no badge can be decoded; validation then looks the
// consumer up by the badge as read.
std::string TfrmInfConsumidor::DescriptografaRUD(const std::string& /*badge*/) const {
    throw std::runtime_error("decodificação de crachá não configurada");
}

}  // namespace consumidor
