// device_bench: a consumer identified by a device through the whole form at a million
// consumers (SQLite), each beside one indexed point query of the same run ("ratio"):
//  - a finger placed on the fingerprint reader (kind "8", the simulator library loaded with
//    dlopen, the finger placed by the script);
//  - a badge frame written on a pseudo-terminal, read by the serial badge adapter (kind "1");
//  - a contactless card presented (kind "7"), through the smart-card port with a reader in
//    process that answers the card's identifier at once: starting pcscd with the virtual
//    reader for every run is left to the device tests.
// Each runs one call of the form as the host makes it (the form opened, set up, the device
// read, the consumer looked up, validated and accepted); beside it, the same till's form
// opened and left at once with nothing on the reader (the badge and card tills without their
// reader), the part of that time the device does not add.
//
// The fingerprint till synchronises its reader at every opening and writes what it sent to
// the central database, so it runs on a copy of the generated file (kept beside it, made
// again when the generated file is newer).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/AcceptedConsumers.h"
#include "bench/BenchCentral.h"
#include "bench/LoopTimer.h"
#include "bench/PointQuery.h"
#include "bench/SampleConsumers.h"
#include "core/Hex.h"
#include "db/datapacket/DataPacket.h"
#include "include/consumidor/PesqConsumidor.h"
#include "platform/crypto/Crypto.h"
#include "platform/fingerprint/DlopenIdBioLibrary.h"
#include "platform/fingerprint/SimulatorControl.h"
#include "platform/peripherals/SerialBadgeReaders.h"
#include "platform/scripted/ScriptedUi.h"
#include "support/PseudoTerminal.h"
#include "wiring/Till.h"

namespace {

using namespace consumidor;
using namespace consumidor::bench;
namespace fs = std::filesystem;

constexpr long long kConsumers = 1'000'000;

// The devices of one call, given the call's user interface.
using Devices = std::function<void(wiring::TillAdapters&, platform::Ui&)>;

// A till of one reader kind in a directory of its own on a generated central database.
class DeviceTill {
public:
    DeviceTill(BenchCentral central, form::TerminalParameters params)
        : central_(std::move(central)),
          samples_(sampleConsumers(*central_.db, kConsumers)),
          pointQuery_(*central_.db, samples_.regular),
          clients_(clientsOf(*central_.db)),
          home_(makeHome()) {
        params.IDESQUEMA = "400";
        params.CDFILIAL = "0001";
        params.CDCAIXA = "001";
        params.CDLOJA = "01";
        params.IDPERDIGCONS = "N";
        params.IDHABCPFPINPAD = "N";
        params.IDPERCADCONSFCXA = "N";
        params.IDCONSCAMPFIDEL = "N";
        db::saveDataPacket(form::toParameterFile(params), home_ / form::kParameterFileName);
    }
    ~DeviceTill() {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }
    DeviceTill(const DeviceTill&) = delete;
    DeviceTill& operator=(const DeviceTill&) = delete;

    // One call of the form by the host, the operator following `script`: whether a consumer
    // was accepted.
    bool call(const std::string& script, const Devices& devices) {
        platform::scripted::ScriptedUi ui(platform::scripted::Script::parse(script));
        wiring::TillAdapters adapters{.ui = ui,
                                      .database = *central_.db,
                                      .messages = messages_,
                                      .scrambler = scrambler_,
                                      .home = home_,
                                      .applicationTitle = "device_bench"};
        devices(adapters, ui);
        TfrmInfConsumidor* form = nullptr;
        bool displayOk = false;
        wiring::Till till(adapters, form, displayOk);
        std::array<std::string, kOutputCount> outputs;
        std::array<std::string*, kOutputCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = &outputs[i];
        }
        return till.package().PesqConsumidor({"VENDA", &clients_, "", "1", "", ""}, out);
    }

    db::Database& db() { return *central_.db; }
    PointQuery& pointQuery() { return pointQuery_; }
    const fs::path& home() const { return home_; }

private:
    static fs::path makeHome() {
        std::string pattern = (fs::temp_directory_path() / "device-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        return pattern;
    }

    BenchCentral central_;
    SampleConsumers samples_;
    PointQuery pointQuery_;
    ClientTable clients_;
    fs::path home_;
    form::TMessages messages_;
    platform::crypto::AesScrambler scrambler_{"device-bench"};
};

form::TerminalParameters ofKind(const std::string& kind) {
    form::TerminalParameters params;
    params.IDTIPOPROX = kind;
    return params;
}

// The generated file's copy the fingerprint till may write to.
fs::path fingerprintCopy() {
    const fs::path generated = sqliteCentralFile(CONSUMIDOR_BENCH_DATA, kConsumers);
    const fs::path copy = fs::path(generated).replace_extension(".fingerprint-till.db");
    if (!fs::exists(copy) || fs::last_write_time(copy) < fs::last_write_time(generated)) {
        fs::copy_file(generated, copy, fs::copy_options::overwrite_existing);
    }
    return copy;
}

// The till's stand-in for a device it lacks.
Devices withoutReader() {
    return [](wiring::TillAdapters&, platform::Ui&) {};
}

// Kind "8": the simulator's control file in the till's home; the reader holds the template
// of one consumer a till accepts openly (its template id its badge), whose finger the script
// places.
class FingerprintBench {
public:
    FingerprintBench()
        : till_(sqliteCentralAt(fingerprintCopy()), ofKind("8")),
          library_(CIDBIO_SIMULATOR),
          badge_(openBadge(till_.db())),
          finger_(std::stoll(badge_)) {
        // The generated consumers with templates are of a client the branch does not sell
        // to; this one gets a template in the copy, as a registration at the till would give.
        till_.db().connection().execute(
            "UPDATE CONSUMIDOR SET DIGICONSUMIDOR = 'TEMPLATE' WHERE CDIDCONSUMID = :BADGE",
            {{"BADGE", badge_}});
        const fs::path control = till_.home() / "leitor.txt";
        setenv(platform::fingerprint::kSimulatorControlVariable, control.c_str(), 1);
        std::ofstream(control.string() + ".templates") << finger_ << "\tTEMPLATE\n";
        // The first opening sends what the reader lacks; the measured ones find it done.
        till_.call("key Escape", devices());
    }

    Devices devices() {
        return [this](wiring::TillAdapters& adapters, platform::Ui&) {
            adapters.idBioLibrary = &library_;
        };
    }
    Devices idle() { return devices(); }
    std::string script() const { return "finger " + std::to_string(finger_); }
    void before() const {}
    DeviceTill& till() { return till_; }

private:
    DeviceTill till_;
    platform::fingerprint::DlopenIdBioLibrary library_;
    std::string badge_;
    long long finger_;
};

// Kind "1" on a pseudo-terminal: the frame is written before the call, as a badge swiped
// while the form opens; the loop reads it as soon as it starts.
class BadgeBench {
public:
    BadgeBench()
        : till_(sqliteCentral(CONSUMIDOR_BENCH_DATA, kConsumers), onPort()),
          frame_(openBadge(till_.db()) + "\r\n") {}

    Devices devices() {
        return [this](wiring::TillAdapters& adapters, platform::Ui&) {
            adapters.badgeReaders = &readers_;
        };
    }
    static Devices idle() { return withoutReader(); }
    static std::string script() { return ""; }
    void before() const { pty_.send(frame_); }
    DeviceTill& till() { return till_; }

private:
    form::TerminalParameters onPort() const {
        form::TerminalParameters params = ofKind("1");
        params.CDPORTAPROX = pty_.device();
        params.NRVELOCPROX = "9600";
        return params;
    }

    test::PseudoTerminal pty_;
    DeviceTill till_;
    std::string frame_;
    platform::peripherals::SerialBadgeReaders readers_;
};

// A reader with a card on it from the moment it is watched: the card's arrival and its
// connection are queued to the user-interface thread, as the PC/SC adapter queues them.
class CardOnReader final : public platform::SmartCardConnector {
public:
    CardOnReader(platform::Ui& ui, platform::CardEvents events, platform::Bytes uid)
        : ui_(ui), events_(std::move(events)), uid_(std::move(uid)) {}

    bool Init() override { return true; }
    int NumReaders() const override { return 1; }
    void SetReaderNum(int) override {}
    bool Open() override {
        open_ = true;
        ui_.post(events_.inserted);
        return true;
    }
    bool IsReaderOpen() const override { return open_; }
    bool Connect() override {
        connected_ = true;
        ui_.post(events_.active);
        return true;
    }
    bool IsCardConnected() const override { return connected_; }
    platform::CardResponse GetResponseFromCard(const platform::Bytes&) override {
        return {uid_, 0x9000};
    }
    void Disconnect() override { connected_ = false; }
    void Close() override { open_ = false; }

private:
    platform::Ui& ui_;
    platform::CardEvents events_;
    platform::Bytes uid_;
    bool open_ = false;
    bool connected_ = false;
};

class CardReaders final : public platform::SmartCardReaders {
public:
    CardReaders(platform::Ui& ui, platform::Bytes uid) : ui_(ui), uid_(std::move(uid)) {}
    std::unique_ptr<platform::SmartCardConnector> create(platform::CardEvents events) override {
        return std::make_unique<CardOnReader>(ui_, std::move(events), uid_);
    }

private:
    platform::Ui& ui_;
    platform::Bytes uid_;
};

// Kind "7": the card of a consumer a till accepts openly; the script lets the queued card
// events run.
class CardBench {
public:
    CardBench()
        : till_(sqliteCentral(CONSUMIDOR_BENCH_DATA, kConsumers), ofKind("7")),
          uid_(core::Hex2Bin(openCard(till_.db()))) {}

    Devices devices() {
        return [this](wiring::TillAdapters& adapters, platform::Ui& ui) {
            readers_ = std::make_unique<CardReaders>(ui, uid_);
            adapters.smartCards = readers_.get();
        };
    }
    static Devices idle() { return withoutReader(); }
    static std::string script() { return ""; }
    void before() const {}
    DeviceTill& till() { return till_; }

private:
    DeviceTill till_;
    platform::Bytes uid_;
    std::unique_ptr<CardReaders> readers_;
};

template <typename Bench>
Bench& bench() {
    static Bench instance;
    return instance;
}

// Calls of the form, each prepared by `before` (untimed) and run by `script`; every one must
// end as `accepted` says.
void formCalls(benchmark::State& state, DeviceTill& till, const Devices& devices,
               const std::string& script, bool accepted, const std::function<void()>& before) {
    double nanos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        LoopTimer timer;
        const bool result = till.call(script, devices);
        nanos += timer.nanosPer(1);
        if (result != accepted) {
            state.SkipWithError("the form did not end as expected");
            break;
        }
    }
    state.counters["ratio"] =
        nanos / static_cast<double>(state.iterations()) / till.pointQuery().nanosPerRun();
}

template <typename Bench>
void registerDevice(const std::string& name) {
    benchmark::RegisterBenchmark(("BM_PointQuery_1M/" + name).c_str(), [](benchmark::State& state) {
        bench<Bench>().till().pointQuery().measure(state);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_FormOpenedAndLeft_1M/" + name).c_str(), [](benchmark::State&
                                                                                     state) {
        Bench& device = bench<Bench>();
        formCalls(state, device.till(), device.idle(), "key Escape", false, [] {});
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ConsumerAccepted_1M/" + name).c_str(), [](benchmark::State&
                                                                                    state) {
        Bench& device = bench<Bench>();
        formCalls(state, device.till(), device.devices(), device.script(), true,
                  [&device] { device.before(); });
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    registerDevice<FingerprintBench>("finger_placed");
    registerDevice<BadgeBench>("badge_frame_on_pty");
    registerDevice<CardBench>("card_presented");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
