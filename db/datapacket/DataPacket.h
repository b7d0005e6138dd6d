#pragma once
// Client-dataset files in the XML data-packet format: a DATAPACKET holding the field
// definitions (METADATA / FIELDS) and one ROW element per record (ROWDATA), each value an
// attribute named after its field. The terminal parameter file is kept this way.

#include <filesystem>
#include <string>
#include <string_view>

#include "db/CoreTypes.h"

namespace consumidor::db {

// Reads a data packet held in memory into an open dataset, cursor on the first row. A value
// absent from a row is null. Throws DataError saying what is wrong and where.
DataSet parseDataPacket(std::string_view xml);

// Reads a data-packet file; every DataError names the file.
DataSet loadDataPacket(const std::filesystem::path& file);

// The data packet of every row of an open dataset, also those a filter hides; null cells are
// left out of their rows. Throws DataError for a dataset the format cannot carry.
std::string toDataPacket(const DataSet& ds);

// Writes the dataset's data packet over a file through a temporary file in the same
// directory, so that the file holds either its old or its new contents, never part of them.
void saveDataPacket(const DataSet& ds, const std::filesystem::path& file);

}  // namespace consumidor::db
