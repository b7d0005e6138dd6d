#pragma once
// What the plug-in builds once per process from the configuration: the UI adapter, the
// devices, the database and the package that owns the form.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/Database.h"
#include "form/Messages.h"
#include "platform/Environment.h"
#include "platform/Peripherals.h"
#include "platform/Ui.h"
#include "platform/crypto/Crypto.h"
#include "wiring/Till.h"

namespace consumidor {

// Settings read from the environment or consumidor.conf.
namespace setting {
inline constexpr const char* kDatabase = "CONSUMIDOR_DB";                 // connection string
inline constexpr const char* kDatabaseTimeout = "CONSUMIDOR_DB_TIMEOUT";  // seconds
inline constexpr const char* kScript = "CONSUMIDOR_SCRIPT";               // scripted UI, else Qt
inline constexpr const char* kTranscript = "CONSUMIDOR_TRANSCRIPT";       // where it records
inline constexpr const char* kDisplay = "CONSUMIDOR_DISPLAY";  // serial:DEV[:BAUD] | file:PATH
inline constexpr const char* kTerminalKeyboard = "CONSUMIDOR_TECLADO_POS";  // "S"
inline constexpr const char* kSecret = "CONSUMIDOR_SECRET";                 // scrambling secret
inline constexpr const char* kSupportEmail = "CONSUMIDOR_EMAIL_SUPORTE";
// Fingerprint readers: the IdBio reader library's file or name, and "simulador" for the
// NBioBSP component's simulator.
inline constexpr const char* kIdBioLibrary = "CONSUMIDOR_IDBIO_LIB";
inline constexpr const char* kNBioBsp = "CONSUMIDOR_NBIOBSP";
inline constexpr const char* kBadgeDecoder = "CONSUMIDOR_DECODIFICADOR_CRACHA";  // library
inline constexpr const char* kCliSiTef = "CONSUMIDOR_CLISITEF";    // PIN pad's TEF library
inline constexpr const char* kImporter = "CONSUMIDOR_IMPORTADOR";  // loyalty importer's name
inline constexpr const char* kImporterLimit = "CONSUMIDOR_IMPORTADOR_ESPERA";  // seconds
inline constexpr const char* kCaFile = "CONSUMIDOR_CA_FILE";          // a site's CA for HTTPS, PEM
inline constexpr const char* kCentralUrl = "CONSUMIDOR_CENTRAL_URL";  // https://host:port
inline constexpr const char* kCentralToken = "CONSUMIDOR_CENTRAL_TOKEN";             // bearer token
inline constexpr const char* kHrBadgeCredentials = "CONSUMIDOR_SENIOR_CREDENCIAIS";  // user:pass
}  // namespace setting

// The IdBio reader library to load: CONSUMIDOR_IDBIO_LIB, else the vendor's libcidbio.so.
std::string idBioLibraryName(const platform::Config& config);

class Runtime {
public:
    // Throws with a clear message when a setting is unusable (no UI can be had, a malformed
    // value, no scrambling secret). A serial display that cannot be opened is logged and left
    // out: the consumers are identified without it.
    Runtime(TfrmInfConsumidor*& formSlot, bool& displayOk);
    ~Runtime();

    bool PesqConsumidor(const CallArguments& args,
                        const std::array<std::string*, kOutputCount>& outputs);

private:
    void recordTranscript() const;

    platform::Environment environment_;
    std::unique_ptr<platform::Ui> ui_;
    std::optional<std::filesystem::path> transcript_;
    std::unique_ptr<platform::CustomerDisplay> display_;
    std::unique_ptr<platform::BadgeReaders> badgeReaders_;
    std::unique_ptr<platform::PinPad> pinPad_;
    std::unique_ptr<platform::SmartCardReaders> smartCards_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<form::TMessages> messages_;
    std::unique_ptr<platform::crypto::AesScrambler> scrambler_;
    std::unique_ptr<platform::IdBioLibrary> idBioLibrary_;
    std::unique_ptr<platform::NBioBsp> nbioBsp_;
    std::unique_ptr<platform::Https> https_;
    std::unique_ptr<platform::CentralServices> central_;
    std::unique_ptr<wiring::Till> till_;
};

}  // namespace consumidor
