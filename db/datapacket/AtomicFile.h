#pragma once
// Replacing a file's contents all at once.

#include <filesystem>
#include <string_view>

namespace consumidor::db {

// Writes the contents to a temporary file beside the target, flushes it to disk and renames it
// over the target: a crash or a failure leaves the target with either its old or its new
// contents, and no temporary file behind. An existing target keeps its permissions. Throws
// DataError naming the target.
void replaceFileContents(const std::filesystem::path& target, std::string_view contents);

}  // namespace consumidor::db
