#pragma once
// The catalogue's lookups as the form runs them at branch 0001 of the generated database,
// each with the values it binds: a code that finds a consumer and, where the form meets one,
// a code that finds nothing.

#include <string>
#include <vector>

#include "bench/SampleConsumers.h"
#include "db/Connection.h"

namespace consumidor::bench {

struct Lookup {
    std::string statement;  // the catalogue's name, as the form's component
    std::string variant;    // "found", "not_found", ...
    db::Params params;      // set by name before every open
    std::string field;      // read from the first row, as the form reads what it found
};

std::vector<Lookup> catalogueLookups(const SampleConsumers& samples);

}  // namespace consumidor::bench
