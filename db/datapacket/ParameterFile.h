#pragma once
// The parameter file as a client-dataset file on disk.

#include "db/ParameterSource.h"

namespace consumidor::db {

class DataPacketParameterSource final : public ParameterSource {
public:
    DataSet load(const std::filesystem::path& file) override;
};

}  // namespace consumidor::db
