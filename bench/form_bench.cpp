// form_bench: the consumer form driven as a till drives it, on generated central databases
// (SQLite): a badge typed and confirmed until the consumer is accepted, a code that matches
// nobody through the whole lookup chain, a loyalty card at a branch with a campaign until its
// benefit panel is shown, and the consumer search list opened over 300,000 consumers. Each
// figure comes with its ratio to one indexed point query of the same run ("ratio"); the list
// also reports the memory it added, anonymous ("anon_MiB") and mapped file pages
// ("file_MiB"), beside a full scan of the consumer table. The list's statements are also run
// as the form runs them (its first page, then every row) beside the whole-row statements the
// list used before, read whole ("_before"), with the heap each holds ("heap_MiB"): over
// 300,000 consumers and for the initials "MA" at a million. With CONSUMIDOR_BENCH_POSTGRES set
// to an ODBC connection string, the Enter benchmarks run on PostgreSQL as well, and again
// (with the loyalty card and the search button) behind a proxy on loopback that delays each
// round trip by 1 ms and by 20 ms, with the number of round trips each flow makes
// ("round_trips"), and the first Enter of a freshly connected session, timed apart from the
// connect, beside a later Enter on that session.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/AcceptedConsumers.h"
#include "bench/BenchCentral.h"
#include "bench/DelayProxy.h"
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

// The process's resident memory, split as the kernel counts it: anonymous pages (heap, the
// rows the module holds) and pages of mapped files (SQLite's memory-mapped database, which
// the kernel may drop and read again).
struct Resident {
    double anonymous = 0;
    double file = 0;
};

Resident residentMemory() {
    std::ifstream status("/proc/self/status");
    Resident resident;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        double kilobytes = 0;
        fields >> name >> kilobytes;
        if (name == "RssAnon:") {
            resident.anonymous = kilobytes * 1024.0;
        } else if (name == "RssFile:" || name == "RssShmem:") {
            resident.file += kilobytes * 1024.0;
        }
    }
    return resident;
}

// Whether the till's branch checks loyalty cards (IDCONSCAMPFIDEL).
enum class Campaign { Off, On };

// A till on a generated database: its home (parameter file, logs), the scripted UI and the
// package, with the form created and set up by one call that the script leaves at once.
class Till {
public:
    Till(BenchCentral central, long long consumers, Campaign campaign = Campaign::Off)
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
        params.IDCONSCAMPFIDEL = campaign == Campaign::On ? "S" : "N";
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
    platform::Ui& ui() { return ui_; }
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

Till& millionLoyaltyTill() {
    static Till till(sqliteCentral(CONSUMIDOR_BENCH_DATA, 1'000'000), 1'000'000, Campaign::On);
    return till;
}

Till& listTill() {
    static Till till(sqliteCentral(CONSUMIDOR_BENCH_DATA, 300'000), 300'000);
    return till;
}

// The code is typed into the form and Enter pressed: every lookup, validation, the outputs.
// Whether the consumer was accepted.
bool enterCode(TfrmInfConsumidor& form, const std::string& code) {
    // An accepted consumer closes the form with the code still in the entry; the next call of
    // a real till starts with it empty.
    form.PostText(std::string(form.callState().stCodigo.size(), '\b'), false, false);
    form.PostText(code, true, true);
    return form.ConsumidorValidado();
}

void typedBadge(benchmark::State& state, Till& till, const std::string& code, bool found) {
    LoopTimer timer;
    for (auto _ : state) {
        if (enterCode(till.form(), code) != found) {
            state.SkipWithError("the consumer was not identified as expected");
            break;
        }
    }
    state.counters["ratio"] = timer.nanosPer(state.iterations()) / till.pointQuery().nanosPerRun();
}

// Watches for the benefit panel from a timer on the form's clock, which the panel's wait lets
// run: notes when the panel came up and confirms it, so that the card's consumer is accepted
// and the next Enter starts from an empty entry.
class BenefitPanelWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit BenefitPanelWatch(Till& till)
        : till_(till),
          timer_(
              till.ui().startTimer(std::chrono::milliseconds{1}, [this] { confirmWhenShown(); })) {}
    ~BenefitPanelWatch() { till_.ui().stopTimer(timer_); }
    BenefitPanelWatch(const BenefitPanelWatch&) = delete;
    BenefitPanelWatch& operator=(const BenefitPanelWatch&) = delete;

    void reset() { shownAt_.reset(); }
    const std::optional<Clock::time_point>& shownAt() const { return shownAt_; }

private:
    void confirmWhenShown() {
        if (!shownAt_ && till_.form().controls()["pnlMecanicaBen"].visible()) {
            shownAt_ = Clock::now();
            till_.form().click("sbtContinuar");
        }
    }

    Till& till_;
    platform::TimerId timer_;
    std::optional<Clock::time_point> shownAt_;
};

// Enter on a loyalty card at a branch with a campaign until its benefit panel is shown: the
// consumer's lookups and validation, then the card check's statements. Each round is timed
// from the key to the panel; the median of the rounds ("median_us") is what an operator meets.
void enterToBenefitPanel(benchmark::State& state, Till& till) {
    const std::string card = openLoyaltyCard(till.db());
    BenefitPanelWatch watch(till);
    std::vector<double> seconds;
    for (auto _ : state) {
        watch.reset();
        const auto pressed = BenefitPanelWatch::Clock::now();
        if (!enterCode(till.form(), card) || !watch.shownAt()) {
            state.SkipWithError("the benefit panel was not shown and confirmed");
            break;
        }
        const std::chrono::duration<double> elapsed = *watch.shownAt() - pressed;
        state.SetIterationTime(elapsed.count());
        seconds.push_back(elapsed.count());
    }
    if (seconds.empty()) {
        return;
    }
    const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    state.counters["median_us"] = *middle * 1e6;
    state.counters["ratio"] = *middle * 1e9 / till.pointQuery().nanosPerRun();
}

// The point query, Enter and the loyalty card on a million consumers, on the tills getters
// open on first use.
void registerEnterBenchmarks(const std::string& suffix, Till& (*till)(), Till& (*loyaltyTill)()) {
    benchmark::RegisterBenchmark(
        ("BM_PointQuery_1M" + suffix).c_str(),
        [till](benchmark::State& state) { till().pointQuery().measure(state); });
    benchmark::RegisterBenchmark(("BM_EnterAcceptsTypedBadge_1M" + suffix).c_str(),
                                 [till](benchmark::State& state) {
                                     Till& opened = till();
                                     typedBadge(state, opened, openBadge(opened.db()), true);
                                 });
    benchmark::RegisterBenchmark(
        ("BM_EnterNotFoundThroughTheChain_1M" + suffix).c_str(),
        [till](benchmark::State& state) { typedBadge(state, till(), "NINGUEM42", false); });
    benchmark::RegisterBenchmark(
        ("BM_EnterToBenefitPanel_1M" + suffix).c_str(),
        [loyaltyTill](benchmark::State& state) { enterToBenefitPanel(state, loyaltyTill()); })
        ->UseManualTime();
}

const char* postgresServer() {
    const char* server = std::getenv("CONSUMIDOR_BENCH_POSTGRES");
    return server != nullptr && *server != '\0' ? server : nullptr;
}

Till& postgresMillionTill() {
    static Till till(postgresCentral(postgresServer(), 1'000'000), 1'000'000);
    return till;
}

Till& postgresMillionLoyaltyTill() {
    static Till till(postgresCentral(postgresServer(), 1'000'000), 1'000'000, Campaign::On);
    return till;
}

void BM_PointQuery_300k(benchmark::State& state) {
    listTill().pointQuery().measure(state);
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
// dataset and handed to the search dialog (which the script leaves at once). The memory added
// is measured from the till's memory before the first list of the process, so that every
// repetition reports the same thing: what a list adds to a till that had none.
void BM_SearchListOpens_300k(benchmark::State& state) {
    Till& till = listTill();
    static const Resident before = residentMemory();
    Resident added;
    LoopTimer timer;
    for (auto _ : state) {
        till.form().tcbpesquisaClick();
        const Resident now = residentMemory();
        added.anonymous = std::max(added.anonymous, now.anonymous - before.anonymous);
        added.file = std::max(added.file, now.file - before.file);
    }
    constexpr double mebibyte = 1024.0 * 1024.0;
    state.counters["ratio"] = timer.nanosPer(state.iterations()) / till.pointQuery().nanosPerRun();
    state.counters["anon_MiB"] = added.anonymous / mebibyte;
    state.counters["file_MiB"] = added.file / mebibyte;
}

// How a list statement is read: its first page as the list opens, every row a page at a time
// as the list reads the rest, or every row at once as the list read them before.
enum class ListRead { FirstPage, EveryRow, Before };

double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// The list's statement (its narrow projection, or the whole-row one for "before") with the
// form's bindings; the rows it holds and the heap they take.
void readList(benchmark::State& state, db::Database& db, const std::string& statement,
              const db::Params& bindings, ListRead read) {
    const std::string name = read == ListRead::Before ? statement : statement + "Lista";
    double heap = 0;
    int rows = 0;
    LoopTimer timer;
    for (auto _ : state) {
        const double before = heapInUse();
        db::Query list(db, name);
        for (const auto& [parameter, value] : bindings) {
            list.setParam(parameter, value);
        }
        if (read == ListRead::Before) {
            list.open();
        } else {
            list.openPaged(platform::kSearchPageRows);
        }
        while (read == ListRead::EveryRow && list.fetchMore(platform::kSearchPageRows)) {
        }
        heap = std::max(heap, heapInUse() - before);
        rows = list.recordCount();
    }
    state.counters["rows"] = rows;
    state.counters["heap_MiB"] = heap / (1024.0 * 1024.0);
    state.counters["ms"] = timer.nanosPer(state.iterations()) / 1e6;
}

// The list of the whole branch (adqCons) and the initials "MA" (adqConsIniciais, a large base),
// each read in the three ways, on the till a getter opens on first use.
void registerListBenchmarks(const std::string& suffix, Till& (*branch)(), Till& (*large)()) {
    const db::Params branchList = {{"P_CDFILIAL", std::string("0001")},
                                   {"P_CDCONSUMIDOR", std::string()},
                                   {"P_TCDCONSUMIDOR", std::string("T")},
                                   {"P_CDCLIENTE", std::string()},
                                   {"P_TCDCLIENTE", std::string("T")}};
    const db::Params initialsMA = {{"P_CDFILIAL", std::string("0001")},
                                   {"P_CDCONSUMIDOR", std::string("MA")},
                                   {"P_CDCLIENTE", std::string()},
                                   {"P_TCDCLIENTE", std::string("T")},
                                   {"P_IDSITCONSUMI", std::string("T")}};
    const struct {
        const char* name;
        ListRead read;
    } reads[] = {{"_FirstPage", ListRead::FirstPage},
                 {"_EveryRow", ListRead::EveryRow},
                 {"_before", ListRead::Before}};
    for (const auto& r : reads) {
        benchmark::RegisterBenchmark(("BM_SearchList_300k" + std::string(r.name) + suffix).c_str(),
                                     [branch, branchList, read = r.read](benchmark::State& state) {
                                         readList(state, branch().db(), "adqCons", branchList,
                                                  read);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_InitialsMA_1M" + std::string(r.name) + suffix).c_str(),
                                     [large, initialsMA, read = r.read](benchmark::State& state) {
                                         readList(state, large().db(), "adqConsIniciais",
                                                  initialsMA, read);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

Till& postgresListTill() {
    static Till till(postgresCentral(postgresServer(), 300'000), 300'000);
    return till;
}

}  // namespace

BENCHMARK(BM_PointQuery_300k);
BENCHMARK(BM_FullScanOfConsumers_300k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchListOpens_300k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first Enter of a process on PostgreSQL, once its session is open: each iteration ends
// the till's session, connects again (timed apart, "connect_ms") and types the badge, whose
// Enter is the figure; the same badge typed again on that session follows ("later_ms"), the
// Enter of a till that has run it before. "bar_ms" is what the first Enter may take. Through
// a proxy, the round trips of the connect and of the first Enter are counted as well.
void firstEnterAfterConnecting(benchmark::State& state, Till& till, const std::string& badge,
                               DelayProxy* proxy) {
    using Clock = std::chrono::steady_clock;
    using Millis = std::chrono::duration<double, std::milli>;
    auto roundTrips = [proxy] { return proxy != nullptr ? proxy->roundTrips() : 0; };
    Millis connecting{0};
    Millis later{0};
    long long connectTrips = 0;
    long long firstTrips = 0;
    for (auto _ : state) {
        till.db().disconnect();
        const long long before = roundTrips();
        const auto start = Clock::now();
        till.db().connection();
        const auto connected = Clock::now();
        const long long afterConnect = roundTrips();
        const bool accepted = enterCode(till.form(), badge);
        const auto entered = Clock::now();
        firstTrips += roundTrips() - afterConnect;
        connectTrips += afterConnect - before;
        if (!accepted || !enterCode(till.form(), badge)) {
            state.SkipWithError("the consumer was not identified as expected");
            break;
        }
        later += Clock::now() - entered;
        connecting += connected - start;
        state.SetIterationTime(std::chrono::duration<double>(entered - connected).count());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["connect_ms"] = connecting.count() / runs;
    state.counters["later_ms"] = later.count() / runs;
    state.counters["bar_ms"] = 2.0;
    if (proxy != nullptr) {
        state.counters["connect_round_trips"] = static_cast<double>(connectTrips) / runs;
        state.counters["first_round_trips"] = static_cast<double>(firstTrips) / runs;
    }
}

// A till on PostgreSQL behind a proxy that delays each round trip. With the campaign on, its
// badge is a loyalty card whose benefit panel is confirmed as soon as it shows.
struct DistantTill {
    DistantTill(const std::string& server, std::chrono::microseconds roundTrip, Campaign campaign)
        : proxy(portOf(server), roundTrip),
          till(postgresCentral(throughProxy(server, proxy.port()), 1'000'000), 1'000'000, campaign),
          badge(campaign == Campaign::On ? openLoyaltyCard(till.db()) : openBadge(till.db())) {
        if (campaign == Campaign::On) {
            panelWatch.emplace(till);
        }
    }

    DelayProxy proxy;
    Till till;
    std::string badge;  // one a till accepts
    std::optional<BenefitPanelWatch> panelWatch;
};

// A flow of the form through the delaying proxy, with the round trips it made per run.
// The first run of a flow in the session prepares its statements; it is run, and its round
// trips counted ("first_round_trips"), before the measured runs.
void distantFlow(benchmark::State& state, DistantTill& distant, bool (*flow)(DistantTill&)) {
    distant.proxy.resetRoundTrips();
    flow(distant);
    state.counters["first_round_trips"] = static_cast<double>(distant.proxy.roundTrips());
    distant.proxy.resetRoundTrips();
    for (auto _ : state) {
        if (!flow(distant)) {
            state.SkipWithError("the flow did not end as expected");
            break;
        }
    }
    state.counters["round_trips"] =
        static_cast<double>(distant.proxy.roundTrips()) / static_cast<double>(state.iterations());
}

bool acceptsBadge(DistantTill& distant) {
    return enterCode(distant.till.form(), distant.badge);
}

bool acceptsLoyaltyCard(DistantTill& distant) {
    distant.panelWatch->reset();
    return enterCode(distant.till.form(), distant.badge) && distant.panelWatch->shownAt();
}

bool findsNobody(DistantTill& distant) {
    return !enterCode(distant.till.form(), "NINGUEM42");
}

// The search button at a million consumers: the count, then the initials the script leaves
// unanswered.
bool pressesSearch(DistantTill& distant) {
    distant.till.form().tcbpesquisaClick();
    return true;
}

// A flow the distant benchmarks run, on a till with or without the loyalty campaign.
struct DistantFlow {
    const char* name;
    bool (*run)(DistantTill&);
    Campaign campaign;
};

// The till behind the proxy at that round trip, with or without the campaign, opened on first
// use and kept for the process.
DistantTill& distantTill(const std::string& server, int milliseconds, Campaign campaign) {
    static std::map<std::pair<int, Campaign>, std::unique_ptr<DistantTill>> tills;
    auto& till = tills[{milliseconds, campaign}];
    if (!till) {
        till = std::make_unique<DistantTill>(server, std::chrono::milliseconds{milliseconds},
                                             campaign);
    }
    return *till;
}

// Enter, the loyalty card, the search button and the first Enter after connecting at round
// trips of 1 ms and 20 ms.
void registerDistantBenchmarks(const std::string& server) {
    for (int milliseconds : {1, 20}) {
        const std::string suffix = "_postgresql_rtt" + std::to_string(milliseconds) + "ms";
        for (const DistantFlow& flow :
             {DistantFlow{"BM_EnterAcceptsTypedBadge", &acceptsBadge, Campaign::Off},
              DistantFlow{"BM_EnterNotFound", &findsNobody, Campaign::Off},
              DistantFlow{"BM_LoyaltyCardToBenefitPanel", &acceptsLoyaltyCard, Campaign::On},
              DistantFlow{"BM_SearchButton", &pressesSearch, Campaign::Off}}) {
            benchmark::RegisterBenchmark(
                (flow.name + suffix).c_str(),
                [server, milliseconds, flow](benchmark::State& state) {
                    distantFlow(state, distantTill(server, milliseconds, flow.campaign), flow.run);
                })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(
            ("BM_FirstEnterAfterConnecting_1M" + suffix).c_str(),
            [server, milliseconds](benchmark::State& state) {
                DistantTill& opened = distantTill(server, milliseconds, Campaign::Off);
                firstEnterAfterConnecting(state, opened.till, opened.badge, &opened.proxy);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

// The first Enter after connecting, on the server itself.
void registerFirstEnterBenchmark() {
    benchmark::RegisterBenchmark("BM_FirstEnterAfterConnecting_1M_postgresql",
                                 [](benchmark::State& state) {
                                     Till& till = postgresMillionTill();
                                     firstEnterAfterConnecting(state, till, openBadge(till.db()),
                                                               nullptr);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    registerEnterBenchmarks("", millionTill, millionLoyaltyTill);
    registerListBenchmarks("", listTill, millionTill);
    if (postgresServer() != nullptr) {
        registerEnterBenchmarks("_postgresql", postgresMillionTill, postgresMillionLoyaltyTill);
        registerListBenchmarks("_postgresql", postgresListTill, postgresMillionTill);
        registerFirstEnterBenchmark();
        registerDistantBenchmarks(postgresServer());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
