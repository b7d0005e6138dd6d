// Data-packet files: loadDataPacket and saveDataPacket.

#include "db/datapacket/DataPacket.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "db/datapacket/AtomicFile.h"

namespace consumidor::db {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::error_code error;
    // The error_code overload does not throw. Any status failure other than a missing file falls
    // through to opening the stream, which reports it with errno.
    fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) {
        throw DataError("Arquivo não encontrado: " + file.string());
    }
    if (status.type() == fs::file_type::directory) {
        throw DataError(file.string() + ": is a directory, not a data-packet file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw DataError(file.string() +
                        ": cannot be opened: " + std::generic_category().message(errno));
    }
    // The file is read whole in binary mode, so its bytes reach the parser unchanged. A read error
    // sets badbit, while reaching the end sets only eof and fail.
    std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw DataError(file.string() + ": cannot be read");
    }
    return contents;
}

}  // namespace

DataSet loadDataPacket(const fs::path& file) {
    std::string contents = readFile(file);
    try {
        return parseDataPacket(contents);
    } catch (const DataError& error) {
        // Only parser errors gain the path as a prefix; other exceptions pass through unchanged.
        throw DataError(file.string() + ": " + error.what());
    }
}

void saveDataPacket(const DataSet& ds, const fs::path& file) {
    std::string contents;
    try {
        contents = toDataPacket(ds);
    } catch (const DataError& error) {
        throw DataError(file.string() + ": " + error.what());
    }
    // The packet is built in full before the file is touched, so a dataset the format cannot carry
    // leaves the file as it was. Errors from replaceFileContents already name the target and are
    // not wrapped.
    replaceFileContents(file, contents);
}

}  // namespace consumidor::db
