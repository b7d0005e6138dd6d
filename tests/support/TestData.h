/*
 * Finds fixture files under the directory compiled in as CONSUMIDOR_TEST_DATA_DIR and reads a file
 * whole.
 */
#pragma once
// Fixture files under tests/data, read whole.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace consumidor::test {

inline std::filesystem::path testData(const std::string& name) {
    return std::filesystem::path(CONSUMIDOR_TEST_DATA_DIR) / name;
}

inline std::string testDataText(const std::string& name) {
    // Binary mode keeps the file's bytes and line endings as stored.
    std::ifstream in(testData(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace consumidor::test
