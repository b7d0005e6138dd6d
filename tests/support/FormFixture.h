#pragma once
// A till in a temporary directory: parameter file, SQLite central database with the schema,
// the host's client list, a scripted UI and the package that owns the form. Tests set the
// parameters and the script, then call the entry point as a host would.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "db/StatementText.h"
#include "db/datapacket/DataPacket.h"
#include "db/sqlite/SqliteConnection.h"
#include "db/sqlite/SqliteDriver.h"
#include "include/consumidor/PesqConsumidor.h"
#include "platform/crypto/Crypto.h"
#include "platform/peripherals/RecordingCustomerDisplay.h"
#include "platform/scripted/ScriptedUi.h"
#include "support/TempDir.h"
#include "wiring/Till.h"

namespace consumidor {

using form::kParameterFileName;
using form::TerminalParameters;
using form::TMessages;

}  // namespace consumidor

namespace consumidor::test {

// What one call handed back.
struct CallResult {
    bool result = false;
    std::array<std::string, kOutputCount> outputs;
    const std::string& output(int n) const { return outputs.at(static_cast<std::size_t>(n - 1)); }
};

class FormFixture : public ::testing::Test {
protected:
    FormFixture() {
        params.IDESQUEMA = "400";
        params.CDFILIAL = "0001";
        params.CDCAIXA = "001";
        params.CDLOJA = "01";
        params.IDPERDIGCONS = "N";
        params.IDHABCPFPINPAD = "N";
        params.IDIMPMERCBOCA = "S";
        params.IDPERCADCONSFCXA = "S";
        params.IDCONSCAMPFIDEL = "N";
        params.IDPERVENCONINAT = "N";
        params.IDEXCONSATFIL = "N";
        params.IDEXCONSATGER = "N";
        params.IDSENCONSCENTRAL = "N";
        params.IDPEREDTCONSFCXA = "N";
        params.IDUTICONSONLINE = "N";
        clients.columns = {"CDCLIENTE",  "CDEXCLIENTE",  "IDUTCRIPTCRACHA", "NMRAZSOCCLIE",
                           "NMFANTCLIE", "NRINSJURCLIE", "IDTPIJURCLIE"};
        clients.rows = {
            {"000001", "MET", "N", "Metalúrgica Exemplo Ltda.", "Metalúrgica Exemplo",
             "11222333000181", "J"},
            {"C000002", "HOSP", "N", "Hospital Modelo S.A.", "Hospital Modelo", "52998224725", "F"},
        };
        db::SqliteConnection(databaseFile(), db::SqliteConnection::OpenMode::CreateWhenMissing)
            .executeScript(std::string(db::schemaScript(db::Dialect::SQLite)));
    }

    std::string databaseFile() const { return (home / "central.db").string(); }

    // Runs SQL on the central database (fixture data).
    void sql(const std::string& text) { db::SqliteConnection(databaseFile()).executeScript(text); }

    void writeParameters() {
        db::saveDataPacket(toParameterFile(params), home.path() / kParameterFileName);
    }

    // Starts the till with a script (see platform/scripted/Script.h): parameters are written
    // and the package is created, with no form yet.
    void start(const std::string& script = "") {
        ui = std::make_unique<platform::scripted::ScriptedUi>(
            platform::scripted::Script::parse(script));
        startWith(*ui);
    }

    // Starts the till on another UI adapter, which the test keeps alive.
    void startWith(platform::Ui& tillUi) {
        writeParameters();
        database = makeDatabase ? makeDatabase()
                                : std::make_unique<db::Database>(
                                      std::vector<std::shared_ptr<db::Driver>>{
                                          std::make_shared<db::SqliteDriver>()},
                                      [this] { return "sqlite:" + databaseFile(); });
        till = std::make_unique<wiring::Till>(
            wiring::TillAdapters{.ui = tillUi,
                                 .database = *database,
                                 .messages = messages,
                                 .scrambler = scrambler,
                                 .home = home.path(),
                                 .applicationTitle = "pos-host",
                                 .display = otherDisplay != nullptr ? otherDisplay : &display,
                                 .terminalKeyboard = terminalKeyboard,
                                 .badgeReaders = badgeReaders,
                                 .pinPad = pinPad,
                                 .smartCards = smartCards,
                                 .central = central,
                                 .https = https,
                                 .idBioLibrary = idBioLibrary,
                                 .nbioBsp = nbioBsp,
                                 .processes = processes,
                                 .importer = importer,
                                 .hrBadgeCredentials = hrBadgeCredentials},
            form, displayOk);
    }

    // One call of the entry point with hostOutputs as the host's strings; output5 and
    // output8, when given, replace the host's values of those two.
    CallResult call(const std::string& mode = "VENDA", const std::string& stOrdemIdent = "1",
                    std::optional<std::string> output5 = {},
                    std::optional<std::string> output8 = {}, const std::string& stConsObrig = "") {
        CallResult r;
        r.outputs = hostOutputs;
        r.outputs[4] = output5.value_or(hostOutputs[4]);
        r.outputs[7] = output8.value_or(hostOutputs[7]);
        std::array<std::string*, kOutputCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = &r.outputs[i];
        }
        const CallArguments args{mode,         &clients,     stConsObrig,
                                 stOrdemIdent, r.outputs[4], r.outputs[7]};
        r.result = till->package().PesqConsumidor(args, out);
        return r;
    }

    // The dialogs shown so far, as "kind: text" lines.
    std::vector<std::string> dialogs() const {
        std::vector<std::string> lines;
        for (const auto& r : ui->records()) {
            lines.push_back(r.kind + ": " + r.text);
        }
        return lines;
    }

    // The dialogs shown, without the scripted UI's own notes.
    std::vector<std::string> shown() const {
        std::vector<std::string> lines;
        for (const auto& line : dialogs()) {
            if (!line.starts_with("note: ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    TempDir home;
    TerminalParameters params;
    ClientTable clients;
    std::array<std::string, kOutputCount> hostOutputs;  // what the host passes in
    bool terminalKeyboard = false;                      // the till has the POS keyboard
    platform::peripherals::RecordingCustomerDisplay display;
    platform::CustomerDisplay* otherDisplay = nullptr;  // when set, the till's display instead
    // When set, makes the till's database instead of the SQLite file of databaseFile().
    std::function<std::unique_ptr<db::Database>()> makeDatabase;
    // Devices and services of the till; null ones are absent (the wiring's stand-ins).
    platform::BadgeReaders* badgeReaders = nullptr;
    platform::PinPad* pinPad = nullptr;
    platform::SmartCardReaders* smartCards = nullptr;
    platform::CentralServices* central = nullptr;
    platform::IdBioLibrary* idBioLibrary = nullptr;  // null: the vendor's library by name
    platform::NBioBsp* nbioBsp = nullptr;            // null: no NBioBSP component
    platform::Processes* processes = nullptr;
    platform::LoyaltyImporter importer;
    platform::Https* https = nullptr;
    std::string hrBadgeCredentials;  // empty: the HR badge service's built-in pair
    TMessages messages;
    platform::crypto::AesScrambler scrambler{"test-secret"};
    bool displayOk = false;
    TfrmInfConsumidor* form = nullptr;
    std::unique_ptr<platform::scripted::ScriptedUi> ui;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<wiring::Till> till;
};

}  // namespace consumidor::test
