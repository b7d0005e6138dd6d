#pragma once
// The parts every subsystem of the form works with, around a fake of the form itself, so a
// subsystem runs alone and a test sees what it asks of the form.

#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "db/Database.h"
#include "db/datapacket/ParameterFile.h"
#include "form/Subsystem.h"
#include "platform/crypto/Crypto.h"
#include "platform/scripted/ScriptedUi.h"
#include "support/TempDir.h"

namespace consumidor::test {

class FakeForm : public form::FormActions {
public:
    MOCK_METHOD(void, PostText, (std::string_view text, bool sendEnter, bool asChar), (override));
    MOCK_METHOD(void, click, (std::string_view control), (override));
    MOCK_METHOD(void, Close, (), (override));
    MOCK_METHOD(void, sbtCancelarClick, (), (override));
    MOCK_METHOD(void, tcbEnterClick, (), (override));
    MOCK_METHOD(void, Aviso, (const std::string& text, platform::MessageKind kind), (override));
    MOCK_METHOD(bool, Pergunta, (const std::string& text), (override));
};

class SubsystemFixture : public ::testing::Test {
protected:
    // The scripted UI plays script (see platform/scripted/Script.h).
    explicit SubsystemFixture(const std::string& script = "")
        : ui(platform::scripted::Script::parse(script)),
          database(std::vector<std::shared_ptr<db::Driver>>{},
                   [] { return std::string("sqlite::memory:"); }),
          services{.ui = ui,
                   .peripherals = {},
                   .database = database,
                   .parameterSource = parameterSource,
                   .messages = messages,
                   .scrambler = scrambler,
                   .home = home.path(),
                   .applicationTitle = "test",
                   .displayOk = displayOk},
          log(home.path(), ui),
          parts{form, params, call, package, controls, services, log} {}

    ::testing::NiceMock<FakeForm> form;
    platform::scripted::ScriptedUi ui;
    db::Database database;  // never opened: the subsystems under test run no statement
    db::DataPacketParameterSource parameterSource;
    form::TMessages messages;
    platform::crypto::AesScrambler scrambler{"test-secret"};
    TempDir home;
    bool displayOk = false;
    form::FormServices services;
    form::OperationLog log;
    form::TerminalParameters params;
    form::CallState call;
    form::PackageState package;
    form::FormControls controls;
    form::FormParts parts;
};

}  // namespace consumidor::test
