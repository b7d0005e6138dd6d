#pragma once
// A demo home: everything a till needs beside the plug-in, made in one command.

#include <filesystem>

namespace consumidor::host {

// Creates the folder (or refreshes the demo files in it): the parameter file, the SQLite
// database with the schema and sample data, the host's client list, the configuration and
// sample scripts. An existing database is replaced.
void createDemoHome(const std::filesystem::path& home);

// The host's client list file inside a home.
inline constexpr const char* kClientListFile = "clientes.cds";
// The central database inside a home, as the home's configuration names it.
inline constexpr const char* kDatabaseFile = "consumidor.db";

}  // namespace consumidor::host
