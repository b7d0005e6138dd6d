#pragma once
// Where the terminal's parameter file is read from.

#include <filesystem>

#include "db/CoreTypes.h"

namespace consumidor::db {

class ParameterSource {
public:
    virtual ~ParameterSource() = default;
    // The file's records; a closed dataset when there is no such file. Throws DataError when
    // the file cannot be read.
    virtual DataSet load(const std::filesystem::path& file) = 0;
};

}  // namespace consumidor::db
