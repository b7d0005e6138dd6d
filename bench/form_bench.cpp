// form_bench: the consumer form driven as a till drives it, on generated central databases
// (SQLite): a badge typed and confirmed until the consumer is accepted, a code that matches
// nobody through the whole lookup chain, and the consumer search list opened over 300,000
// consumers. Each figure comes with its ratio to one indexed point query of the same run
// ("ratio"); the list also reports the memory its rows took ("added_MB") beside a full scan
// of the consumer table.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchCentral.h"
#include "bench/LoopTimer.h"
#include "bench/PointQuery.h"
#include "bench/SampleConsumers.h"
#include "db/datapacket/DataPacket.h"
#include "include/consumidor/PesqConsumidor.h"
#include "platform/crypto/Crypto.h"
#include "platform/scripted/ScriptedUi.h"
#include "wiring/Till.h"

namespace {

using namespace consumidor;
using namespace consumidor::bench;
namespace fs = std::filesystem;

// The host's client list: every client of the central database.
ClientTable clientsOf(db::Database& db) {
    ClientTable table;
    table.columns = {"CDCLIENTE",  "CDEXCLIENTE",  "IDUTCRIPTCRACHA", "NMRAZSOCCLIE",
                     "NMFANTCLIE", "NRINSJURCLIE", "IDTPIJURCLIE"};
    core::DataSet clients = db.connection().query("SELECT CDCLIENTE, NMFANTCLIE FROM CLIENTE", {});
    for (clients.first(); !clients.eof(); clients.next()) {
        const std::string code = clients.fieldByName("CDCLIENTE").asString();
        const std::string name = clients.fieldByName("NMFANTCLIE").asString();
        table.rows.push_back({code, "", "N", name, name, "11222333000181", "J"});
    }
    return table;
}

// A badge a till accepts without a question: an active consumer of a client the branch sells
// to, of a type that asks no password, in the middle of the table.
std::string openBadge(db::Database& db) {
    return db.connection()
        .query(
            "SELECT CONSUMIDOR.CDIDCONSUMID FROM CONSUMIDOR "
            "JOIN CLIENFILIAL ON CLIENFILIAL.CDCLIENTE = CONSUMIDOR.CDCLIENTE "
            " AND CLIENFILIAL.CDFILIAL = '0001' AND CLIENFILIAL.IDPERMVENDAKVO = 'S' "
            "JOIN TIPOCONS ON TIPOCONS.CDTIPOCONS = CONSUMIDOR.CDTIPOCONS "
            " AND TIPOCONS.IDSOLSENHCONS = 'N' "
            "WHERE CONSUMIDOR.IDSITCONSUMI = '1' AND CONSUMIDOR.CDIDCONSUMID NOT LIKE '0%' "
            "  AND CONSUMIDOR.CDCONSUMIDOR >= '000000000000000500000' LIMIT 1",
            {})
        .fieldByName("CDIDCONSUMID")
        .asString();
}

// Resident memory of the process, in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A till on a generated database: its home (parameter file, logs), the scripted UI and the
// package, with the form created and set up by one call that the script leaves at once.
class Till {
public:
    Till(BenchCentral central, long long consumers)
        : central_(std::move(central)),
          samples_(sampleConsumers(*central_.db, consumers)),
          pointQuery_(*central_.db, samples_.regular),
          ui_(platform::scripted::Script::parse("")) {
        home_ = fs::temp_directory_path() / ("form-bench-" + std::to_string(getpid()));
        fs::create_directories(home_);
        form::TerminalParameters params;
        params.IDESQUEMA = "400";
        params.CDFILIAL = "0001";
        params.CDCAIXA = "001";
        params.CDLOJA = "01";
        params.IDPERDIGCONS = "N";
        params.IDHABCPFPINPAD = "N";
        params.IDIMPMERCBOCA = "S";
        params.IDPERCADCONSFCXA = "N";
        params.IDCONSCAMPFIDEL = "N";
        db::saveDataPacket(form::toParameterFile(params), home_ / form::kParameterFileName);
        clients_ = clientsOf(*central_.db);
        till_ =
            std::make_unique<wiring::Till>(wiring::TillAdapters{.ui = ui_,
                                                                .database = *central_.db,
                                                                .messages = messages_,
                                                                .scrambler = scrambler_,
                                                                .home = home_,
                                                                .applicationTitle = "form_bench"},
                                           form_, displayOk_);
        std::array<std::string, kOutputCount> outputs;
        std::array<std::string*, kOutputCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = &outputs[i];
        }
        till_->package().PesqConsumidor({"VENDA", &clients_, "", "1", "", ""}, out);
    }
    ~Till() {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    TfrmInfConsumidor& form() { return *form_; }
    PointQuery& pointQuery() { return pointQuery_; }
    const SampleConsumers& samples() const { return samples_; }
    db::Database& db() { return *central_.db; }

private:
    BenchCentral central_;
    SampleConsumers samples_;
    PointQuery pointQuery_;
    fs::path home_;
    ClientTable clients_;
    platform::scripted::ScriptedUi ui_;
    form::TMessages messages_;
    platform::crypto::AesScrambler scrambler_{"form-bench"};
    bool displayOk_ = false;
    TfrmInfConsumidor* form_ = nullptr;
    std::unique_ptr<wiring::Till> till_;
};

Till& millionTill() {
    static Till till(sqliteCentral(CONSUMIDOR_BENCH_DATA, 1'000'000), 1'000'000);
    return till;
}

Till& listTill() {
    static Till till(sqliteCentral(CONSUMIDOR_BENCH_DATA, 300'000), 300'000);
    return till;
}

void pointQuery(benchmark::State& state, Till& till) {
    LoopTimer timer;
    for (auto _ : state) {
        till.pointQuery().run();
    }
    till.pointQuery().record(timer.nanosPer(state.iterations()));
    state.counters["ratio"] = 1.0;
}

// The badge is typed into the form and Enter pressed: every lookup, validation, the outputs.
void typedBadge(benchmark::State& state, Till& till, const std::string& code, bool found) {
    TfrmInfConsumidor& form = till.form();
    LoopTimer timer;
    for (auto _ : state) {
        // An accepted consumer closes the form with the code still in the entry; the next
        // call of a real till starts with it empty.
        form.PostText(std::string(form.callState().stCodigo.size(), '\b'), false, false);
        form.PostText(code, true, true);
        if (form.ConsumidorValidado() != found) {
            state.SkipWithError("the consumer was not identified as expected");
            break;
        }
    }
    state.counters["ratio"] = timer.nanosPer(state.iterations()) / till.pointQuery().nanosPerRun();
}

void BM_PointQuery_1M(benchmark::State& state) {
    pointQuery(state, millionTill());
}
void BM_EnterAcceptsTypedBadge_1M(benchmark::State& state) {
    Till& till = millionTill();
    typedBadge(state, till, openBadge(till.db()), true);
}
void BM_EnterNotFoundThroughTheChain_1M(benchmark::State& state) {
    typedBadge(state, millionTill(), "NINGUEM42", false);
}

void BM_PointQuery_300k(benchmark::State& state) {
    pointQuery(state, listTill());
}

// Reads every consumer row once: what a full scan of the consumer table costs here.
void BM_FullScanOfConsumers_300k(benchmark::State& state) {
    Till& till = listTill();
    LoopTimer timer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            till.db()
                .connection()
                .query("SELECT COUNT(*) AS N FROM CONSUMIDOR WHERE NMCONSUMIDOR <> '~'", {})
                .fieldByName("N")
                .asInteger());
    }
    state.counters["ratio"] = timer.nanosPer(state.iterations()) / till.pointQuery().nanosPerRun();
}

// The search button on a base of 300,000 consumers: the list query, its rows fetched into the
// dataset and handed to the search dialog (which the script leaves at once).
void BM_SearchListOpens_300k(benchmark::State& state) {
    Till& till = listTill();
    const double before = residentBytes();
    double added = 0;
    LoopTimer timer;
    for (auto _ : state) {
        till.form().tcbpesquisaClick();
        added = std::max(added, residentBytes() - before);
    }
    state.counters["ratio"] = timer.nanosPer(state.iterations()) / till.pointQuery().nanosPerRun();
    state.counters["added_MB"] = added / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_PointQuery_1M);
BENCHMARK(BM_EnterAcceptsTypedBadge_1M);
BENCHMARK(BM_EnterNotFoundThroughTheChain_1M);
BENCHMARK(BM_PointQuery_300k);
BENCHMARK(BM_FullScanOfConsumers_300k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchListOpens_300k)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
