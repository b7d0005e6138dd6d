#pragma once
// The host's client list as the form's dataset.

#include "core/DataSet.h"
#include "include/consumidor/PesqConsumidor.h"

namespace consumidor {

// A dataset of text fields named after the table's columns, one row per client, each text
// made valid UTF-8 (an ill-formed sequence becomes U+FFFD). Throws
// core::DataError when a row's cell count differs from the column count.
core::DataSet toDataSet(const ClientTable& table);

}  // namespace consumidor
