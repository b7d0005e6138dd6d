/*
 * Loads the parameter file as a data packet, or an empty dataset when no file exists.
 */
#include "db/datapacket/ParameterFile.h"

#include "db/datapacket/DataPacket.h"

namespace consumidor::db {

DataSet DataPacketParameterSource::load(const std::filesystem::path& file) {
    return std::filesystem::exists(file) ? loadDataPacket(file) : DataSet();
}

}  // namespace consumidor::db
