// Registration of a consumer the database does not know yet.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

bool TfrmInfConsumidor::InsertConsumidor(const std::string& /*code*/) { return false; }

}  // namespace consumidor
