#include "plugin/Runtime.h"

#include <errno.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "db/odbc/OdbcDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/central/HttpsCentralServices.h"
#include "platform/curl/CurlHttps.h"
#include "platform/fingerprint/DlopenIdBioLibrary.h"
#include "platform/fingerprint/SimulatedNBioBsp.h"
#include "platform/fingerprint/SimulatorControl.h"
#include "platform/pcsc/PcscReaders.h"
#include "platform/peripherals/CliSiTefPinPad.h"
#include "platform/peripherals/RecordingCustomerDisplay.h"
#include "platform/peripherals/SerialBadgeReaders.h"
#include "platform/peripherals/SerialCustomerDisplay.h"
#include "platform/qt/QtUi.h"
#include "platform/scripted/ScriptedUi.h"

namespace consumidor {

namespace {

namespace fs = std::filesystem;
using platform::Config;

// The operator's window at the end of the process, still reachable from here (see ~Runtime).
platform::Ui* uiLeftToProcessEnd = nullptr;

// A script runs the form without a screen; otherwise the operator gets the Qt window, which
// fails with a clear message when the process has no display.
std::unique_ptr<platform::Ui> makeUi(const Config& config) {
    if (const auto script = config.get(setting::kScript)) {
        return std::make_unique<platform::scripted::ScriptedUi>(fs::path(*script));
    }
    return std::make_unique<platform::qt::QtUi>();
}

// "serial:/dev/ttyUSB0:9600" drives a display on a serial port; "file:PATH" records what
// would be shown; without a setting the display is recorded in memory only. A malformed
// setting throws, naming it and the form expected. A serial display that cannot be opened is
// an accessory missing: what it would show is kept in memory and the fault is handed back.
std::unique_ptr<platform::CustomerDisplay> makeDisplay(const Config& config,
                                                       std::optional<std::string>& fault) {
    const platform::DisplaySetting setting = config.display(setting::kDisplay);
    switch (setting.kind) {
        case platform::DisplaySetting::Kind::Serial:
            try {
                return std::make_unique<platform::peripherals::SerialCustomerDisplay>(
                    setting.target, setting.baud);
            } catch (const std::exception& e) {
                fault = e.what();
            }
            break;
        case platform::DisplaySetting::Kind::File:
            return std::make_unique<platform::peripherals::RecordingCustomerDisplay>(
                fs::path(setting.target));
        case platform::DisplaySetting::Kind::InMemory:
            break;
    }
    return std::make_unique<platform::peripherals::RecordingCustomerDisplay>();
}

std::string connectionString(const platform::Environment& env) {
    return env.config.value(setting::kDatabase, "sqlite:" + (env.home / "consumidor.db").string());
}

// CONSUMIDOR_DB_TIMEOUT: whole seconds a statement may wait for a server database; 0 waits
// without bound.
db::OdbcTimeouts databaseTimeouts(const Config& config) {
    db::OdbcTimeouts timeouts;
    if (const auto seconds = config.wholeNumber(setting::kDatabaseTimeout, 0, 3600)) {
        timeouts.statement = std::chrono::seconds(*seconds);
    }
    return timeouts;
}

// "simulador" picks the NBioBSP component's simulator; the vendor's component does not run
// here, so anything else leaves the terminal without it.
std::unique_ptr<platform::NBioBsp> makeNBioBsp(const Config& config) {
    const std::string choice = config.value(setting::kNBioBsp, "");
    if (choice == "simulador") {
        return std::make_unique<platform::fingerprint::SimulatedNBioBsp>();
    }
    if (!choice.empty()) {
        throw std::runtime_error(std::string(setting::kNBioBsp) + "=" + choice +
                                 ": esperado \"simulador\" ou nada");
    }
    return std::make_unique<platform::fingerprint::UnavailableNBioBsp>();
}

// The loyalty importer the refresh runs, and how long the form waits for it (1 s to 24 h).
platform::LoyaltyImporter loyaltyImporter(const Config& config) {
    platform::LoyaltyImporter importer;
    importer.program = config.value(setting::kImporter, importer.program);
    if (const auto seconds = config.wholeNumber(setting::kImporterLimit, 1, 86400)) {
        importer.limit = std::chrono::seconds(*seconds);
    }
    return importer;
}

// While a request to a badge service or the central server runs, a waiting window shows; on
// the operator's screen it is repainted (user input left queued) so the form never looks hung.
platform::curl::WaitingHooks waitingWindow(platform::Ui& ui) {
    const platform::ProgressRequest request{.text = "Aguarde: consultando o servidor..."};
    const bool repaint = dynamic_cast<platform::qt::QtUi*>(&ui) != nullptr;
    return {.started = [&ui, request] { ui.showProgress(request); },
            .waiting =
                [&ui, request, repaint] {
                    if (repaint) {
                        ui.showProgress(request);
                    }
                },
            .finished = [&ui] { ui.hideProgress(); }};
}

// The central server's services when its address or token is configured; otherwise the
// till has none.
std::unique_ptr<platform::CentralServices> makeCentral(const platform::Environment& env,
                                                       platform::Https& https,
                                                       db::Database& database) {
    const auto address = env.config.get(setting::kCentralUrl);
    const auto token = env.config.get(setting::kCentralToken);
    if (!address && !token) {
        return nullptr;
    }
    return std::make_unique<platform::central::HttpsCentralServices>(
        https, database,
        platform::central::CentralSettings{.address = address.value_or(""),
                                           .token = token.value_or(""),
                                           .logFolder = env.home / "Dados" / "logCentral"});
}

std::string applicationTitle() {
    const char* name = program_invocation_short_name;
    return name != nullptr && *name != '\0' ? name : "Consumidor";
}

}  // namespace

std::string idBioLibraryName(const Config& config) {
    return config.value(setting::kIdBioLibrary, platform::fingerprint::kDefaultIdBioLibrary);
}

Runtime::Runtime(TfrmInfConsumidor*& formSlot, bool& displayOk)
    : environment_(platform::Environment::discover()) {
    const Config& config = environment_.config;
    database_ = std::make_unique<db::Database>(
        std::vector<std::shared_ptr<db::Driver>>{
            std::make_shared<db::SqliteDriver>(),
            std::make_shared<db::OdbcDriver>(databaseTimeouts(config))},
        [this] { return connectionString(environment_); });
    ui_ = makeUi(config);
    // The reader simulator and the script's finger items find their control file in the
    // environment; a till may name it in consumidor.conf instead.
    if (const auto control = config.get(platform::fingerprint::kSimulatorControlVariable)) {
        setenv(platform::fingerprint::kSimulatorControlVariable, control->c_str(), 0);
    }
    if (const auto file = config.get(setting::kTranscript)) {
        transcript_ = fs::path(*file);
    }
    std::optional<std::string> displayFault;
    display_ = makeDisplay(config, displayFault);
    messages_ = std::make_unique<form::TMessages>(
        config.value(setting::kSupportEmail, std::string(form::kDefaultSupportEmail)));
    const auto secret = config.get(setting::kSecret);
    if (!secret || secret->empty()) {
        throw std::runtime_error(
            "CONSUMIDOR_SECRET não definido: a chave que protege códigos "
            "e senhas gravados é obrigatória");
    }
    scrambler_ = std::make_unique<platform::crypto::AesScrambler>(*secret);
    // The identification devices: badge readers on the port the terminal's parameters name,
    // the PIN pad behind the funds-transfer client library, contactless cards through PC/SC.
    badgeReaders_ = std::make_unique<platform::peripherals::SerialBadgeReaders>(
        fs::path(config.value(setting::kBadgeDecoder, "")));
    pinPad_ = std::make_unique<platform::peripherals::CliSiTefPinPad>(
        config.value(setting::kCliSiTef, "libclisitef.so"));
    smartCards_ = std::make_unique<platform::pcsc::PcscReaders>(
        [ui = ui_.get()](std::function<void()> call) { ui->post(std::move(call)); });
    https_ = std::make_unique<platform::curl::CurlHttps>(
        platform::curl::CurlHttpsSettings{.caFile = config.value(setting::kCaFile, "")},
        waitingWindow(*ui_));
    central_ = makeCentral(environment_, *https_, *database_);

    idBioLibrary_ =
        std::make_unique<platform::fingerprint::DlopenIdBioLibrary>(idBioLibraryName(config));
    nbioBsp_ = makeNBioBsp(config);
    till_ = std::make_unique<wiring::Till>(
        wiring::TillAdapters{.ui = *ui_,
                             .database = *database_,
                             .messages = *messages_,
                             .scrambler = *scrambler_,
                             .home = environment_.home,
                             .applicationTitle = applicationTitle(),
                             .display = display_.get(),
                             .terminalKeyboard = config.yesNo(setting::kTerminalKeyboard, false),
                             .badgeReaders = badgeReaders_.get(),
                             .pinPad = pinPad_.get(),
                             .smartCards = smartCards_.get(),
                             .central = central_.get(),
                             .https = https_.get(),
                             .idBioLibrary = idBioLibrary_.get(),
                             .nbioBsp = nbioBsp_.get(),
                             .importer = loyaltyImporter(config),
                             .hrBadgeCredentials = config.value(setting::kHrBadgeCredentials, "")},
        formSlot, displayOk);
    if (displayFault) {
        till_->package().logDisplayFault(*displayFault);
    }
}

// The runtime ends with the host process, from its exit handlers, after Qt may already have
// destroyed globals it made on first use (showing a dialog makes some): destroying a window
// then crashes the host and loses what it had yet to write. The operator's window is left to
// the end of the process; the till, the database and the devices close as usual.
Runtime::~Runtime() {
    if (dynamic_cast<platform::qt::QtUi*>(ui_.get()) != nullptr) {
        uiLeftToProcessEnd = ui_.release();
    }
}

bool Runtime::PesqConsumidor(const CallArguments& args,
                             const std::array<std::string*, kOutputCount>& outputs) {
    database_->startCall();
    const bool result = till_->package().PesqConsumidor(args, outputs);
    recordTranscript();
    return result;
}

void Runtime::recordTranscript() const {
    if (!transcript_) {
        return;
    }
    if (auto* scripted = dynamic_cast<const platform::scripted::ScriptedUi*>(ui_.get())) {
        scripted->writeTranscript(*transcript_);
    }
}

}  // namespace consumidor
