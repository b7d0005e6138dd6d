// qt_bench: the operator's screen on Qt, offscreen. From a first call (the Qt user
// interface, the package and the form made anew; the QApplication too, for the process's
// first) to the form's first paint; from a later call of the same form to its paint; the
// search list's first paint over 300,000 rows and one pass of its type-to-filter, and the
// search button over a generated database of 300,000 consumers until the grid is painted and
// until the whole list is in (the list reads it while idle), beside the list as it opened
// before: every column of every consumer read whole, then the grid. Beside them, the baseline of
// the same run: an empty window shown until it paints ("ratio" divides by it).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include "bench/BenchCentral.h"
#include "bench/LoopTimer.h"
#include "db/Query.h"
#include "db/StatementText.h"
#include "db/datapacket/DataPacket.h"
#include "db/sqlite/SqliteConnection.h"
#include "db/sqlite/SqliteDriver.h"
#include "include/consumidor/PesqConsumidor.h"
#include "platform/crypto/Crypto.h"
#include "platform/peripherals/RecordingCustomerDisplay.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/RowFilter.h"
#include "wiring/Till.h"

namespace {

using namespace consumidor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLargeList = 300'000;

// Calls action once a widget that watch picks is painted, then lets the loop go on.
class PaintWatch : public QObject {
public:
    using Pick = std::function<bool(const QWidget&)>;
    PaintWatch(Pick pick, std::function<void()> action)
        : pick_(std::move(pick)), action_(std::move(action)) {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    Clock::time_point paintedAt() const { return paintedAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!fired_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            pick_(static_cast<const QWidget&>(*watched))) {
            fired_ = true;
            // Runs after the paint event was handled: the widget is painted by then.
            QTimer::singleShot(0, qApp, [this] {
                paintedAt_ = Clock::now();
                action_();
            });
        }
        return false;
    }

private:
    Pick pick_;
    std::function<void()> action_;
    bool fired_ = false;
    Clock::time_point paintedAt_;
};

bool inFormWindow(const QWidget& w) {
    return w.window()->objectName() == "formWindow";
}
bool isSearchGrid(const QWidget& w) {
    return w.parentWidget() != nullptr && w.parentWidget()->objectName() == "table";
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A till in a temporary home: parameter file, an SQLite central database with the demo
// consumers of the tests, the host's client list.
class Till {
public:
    Till() {
        std::string pattern = (fs::temp_directory_path() / "consumidor-qt-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        database_ = home_ / "central.db";
        db::SqliteConnection central(database(), db::SqliteConnection::OpenMode::CreateWhenMissing);
        central.executeScript(std::string(db::schemaScript(db::Dialect::SQLite)));
        central.executeScript(fileText(CONSUMIDOR_BENCH_CENTRAL_DATA));
        writeParameters();
        clients_.columns = {"CDCLIENTE", "NMRAZSOCCLIE", "NMFANTCLIE", "NRINSJURCLIE",
                            "IDTPIJURCLIE"};
        clients_.rows = {
            {"000001", "Metalúrgica Exemplo Ltda.", "Metalúrgica Exemplo", "11222333000181", "J"}};
    }
    // A till on a generated central database, every one of its clients in the host's list.
    explicit Till(const fs::path& generated) {
        std::string pattern = (fs::temp_directory_path() / "consumidor-qt-bench-XXXXXX").string();
        home_ = mkdtemp(pattern.data());
        database_ = generated;
        writeParameters();
        clients_.columns = {"CDCLIENTE", "NMRAZSOCCLIE", "NMFANTCLIE", "NRINSJURCLIE",
                            "IDTPIJURCLIE"};
        db::SqliteConnection central(database(), db::SqliteConnection::OpenMode::Existing);
        core::DataSet rows = central.query("SELECT CDCLIENTE, NMFANTCLIE FROM CLIENTE", {});
        for (rows.first(); !rows.eof(); rows.next()) {
            const std::string name = rows.fieldByName("NMFANTCLIE").asString();
            clients_.rows.push_back(
                {rows.fieldByName("CDCLIENTE").asString(), name, name, "11222333000181", "J"});
        }
    }
    ~Till() { fs::remove_all(home_); }

    std::string database() const { return database_.string(); }

    // The Qt user interface and the package, with no form yet.
    void open() {
        db_ = std::make_unique<db::Database>(
            std::vector<std::shared_ptr<db::Driver>>{std::make_shared<db::SqliteDriver>()},
            [this] { return "sqlite:" + database(); });
        ui_ = std::make_unique<platform::qt::QtUi>();
        till_ = std::make_unique<wiring::Till>(wiring::TillAdapters{.ui = *ui_,
                                                                    .database = *db_,
                                                                    .messages = messages_,
                                                                    .scrambler = scrambler_,
                                                                    .home = home_,
                                                                    .applicationTitle = "qt_bench",
                                                                    .display = &display_},
                                               form_, displayOk_);
    }

    void close() {
        till_.reset();
        ui_.reset();
        db_.reset();
    }

    // One call that the operator leaves as soon as the form is painted; the time to paint.
    Clock::duration callUntilPainted() {
        const PaintWatch watch(inFormWindow, [this] { form_->click("sbtcancelar"); });
        const auto start = Clock::now();
        call();
        return watch.paintedAt() - start;
    }

    // A call whose operator presses the search button once the form is painted and leaves
    // the list once its grid is painted; the time from the press to the grid's paint.
    Clock::duration searchUntilGridPainted() {
        Clock::time_point pressed;
        Clock::time_point gridPainted;
        const PaintWatch grid(isSearchGrid, [&] {
            gridPainted = Clock::now();
            QApplication::activeModalWidget()->close();
        });
        const PaintWatch form(inFormWindow, [&] {
            pressed = Clock::now();
            form_->click("tcbPesquisa");
            form_->click("sbtcancelar");
        });
        call();
        return gridPainted - pressed;
    }

    // The same press, until the list has read its last row: the whole list is navigable.
    Clock::duration searchUntilWholeListRead() {
        Clock::time_point pressed;
        Clock::time_point read;
        QTimer poll;
        const PaintWatch grid(isSearchGrid, [&] {
            auto* table = QApplication::activeModalWidget()->findChild<QTableView*>("table");
            QObject::connect(&poll, &QTimer::timeout, [&, table] {
                if (!table->model()->canFetchMore({})) {
                    poll.stop();
                    read = Clock::now();
                    QApplication::activeModalWidget()->close();
                }
            });
            poll.start(1);
        });
        const PaintWatch form(inFormWindow, [&] {
            pressed = Clock::now();
            form_->click("tcbPesquisa");
            form_->click("sbtcancelar");
        });
        call();
        return read - pressed;
    }

    // The list as it opened before: adqCons read whole, every column of every consumer of
    // the branch, then the grid over it until painted.
    Clock::duration wholeRowsBeforeUntilGridPainted() {
        Clock::time_point painted;
        const PaintWatch grid(isSearchGrid, [&] {
            painted = Clock::now();
            QApplication::activeModalWidget()->close();
        });
        const auto start = Clock::now();
        db::Query list(*db_, "adqCons");
        list.setParam("P_CDFILIAL", std::string("0001"));
        list.setParam("P_CDCONSUMIDOR", std::string());
        list.setParam("P_TCDCONSUMIDOR", std::string("T"));
        list.setParam("P_CDCLIENTE", std::string());
        list.setParam("P_TCDCLIENTE", std::string("T"));
        list.open();
        ui_->search(list, {"Consumidor",
                           {{"CDIDCONSUMID", "Crachá/Código Identificação"},
                            {"NMCONSUMIDOR", "Nome do Consumidor", {}, true},
                            {"NMTIPOCONS", "Tipo Cons."},
                            {"NMFANTCLIE", "Cliente"},
                            {"CDFILIAL", "Filial"},
                            {"NMFILIAL", "Nome"},
                            {"CDCONSUMIDOR", "Matrícula/Código"},
                            {"NRCPFRESPCON", "Nr. Cpf"}}});
        return painted - start;
    }

    platform::qt::QtUi& ui() { return *ui_; }

private:
    // One call of the plug-in as the host makes it at a sale.
    void call() {
        std::array<std::string, kOutputCount> outputs;
        std::array<std::string*, kOutputCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = &outputs[i];
        }
        till_->package().PesqConsumidor({"VENDA", &clients_, "", "1", "", ""}, out);
    }

    void writeParameters() const {
        form::TerminalParameters params;
        params.IDESQUEMA = "400";
        params.CDFILIAL = "0001";
        params.IDPERDIGCONS = "N";
        params.IDHABCPFPINPAD = "N";
        db::saveDataPacket(form::toParameterFile(params), home_ / form::kParameterFileName);
    }

    fs::path home_;
    fs::path database_;
    ClientTable clients_;
    platform::peripherals::RecordingCustomerDisplay display_;
    form::TMessages messages_;
    platform::crypto::AesScrambler scrambler_{"qt-bench"};
    bool displayOk_ = false;
    TfrmInfConsumidor* form_ = nullptr;
    std::unique_ptr<db::Database> db_;
    std::unique_ptr<platform::qt::QtUi> ui_;
    std::unique_ptr<wiring::Till> till_;
};

double baselineNanos = 0;

// The time of one iteration in milliseconds and as a multiple of the baseline.
void report(benchmark::State& state, double nanosPerIteration) {
    state.counters["ms"] = nanosPerIteration / 1e6;
    if (baselineNanos > 0) {
        state.counters["ratio"] = nanosPerIteration / baselineNanos;
    }
}

// The baseline: an empty top-level window shown until it paints, then hidden.
void BM_Baseline_EmptyWindowPaint(benchmark::State& state) {
    QWidget window;
    window.resize(640, 400);
    const bench::LoopTimer timer;
    for (auto _ : state) {
        QEventLoop loop;
        const PaintWatch watch([&](const QWidget& w) { return &w == &window; },
                               [&] { loop.quit(); });
        window.show();
        loop.exec();
        window.hide();
    }
    baselineNanos = timer.nanosPer(state.iterations());
    state.counters["ms"] = baselineNanos / 1e6;
}

// How long the QApplication of this process took to make: a host's first call makes it.
double applicationNanos = 0;

// A new user interface, package and form for each call: the first call a host makes. The
// process's very first call also made the QApplication ("with_application_ms").
void BM_FirstCall_FormPainted(benchmark::State& state) {
    Till till;
    double totalNanos = 0;
    double firstNanos = 0;
    for (auto _ : state) {
        till.open();
        const double nanos =
            std::chrono::duration<double, std::nano>(till.callUntilPainted()).count();
        firstNanos = firstNanos == 0 ? nanos : firstNanos;
        totalNanos += nanos;
        state.PauseTiming();
        till.close();
        state.ResumeTiming();
    }
    report(state, totalNanos / static_cast<double>(state.iterations()));
    state.counters["with_application_ms"] = (applicationNanos + firstNanos) / 1e6;
}

// The same form shown again: every call after the first.
void BM_LaterCall_FormPainted(benchmark::State& state) {
    Till till;
    till.open();
    till.callUntilPainted();
    double totalNanos = 0;
    for (auto _ : state) {
        totalNanos += std::chrono::duration<double, std::nano>(till.callUntilPainted()).count();
    }
    report(state, totalNanos / static_cast<double>(state.iterations()));
}

core::DataSet& largeList() {
    static core::DataSet data = [] {
        core::DataSet d({{.name = "CDIDCONSUMID"},
                         {.name = "NMCONSUMIDOR"},
                         {.name = "NMFANTCLIE"},
                         {.name = "CDCONSUMIDOR"},
                         {.name = "NRCPFRESPCON"}});
        d.reserve(kLargeList);
        for (int i = 0; i < kLargeList; ++i) {
            const std::string n = std::to_string(i);
            d.appendRow(std::vector<core::Value>{n, "Consumidor " + n, std::string("Hospital"),
                                                 std::string(21 - n.size(), '0') + n,
                                                 std::string("52998224725")});
        }
        d.first();
        return d;
    }();
    return data;
}

const platform::SearchRequest kListRequest{"Consumidores",
                                           {{"CDIDCONSUMID", "Crachá/Código Identificação"},
                                            {"NMCONSUMIDOR", "Nome do Consumidor", {}, true},
                                            {"NMFANTCLIE", "Cliente"},
                                            {"CDCONSUMIDOR", "Matrícula/Código"},
                                            {"NRCPFRESPCON", "Nr. Cpf"}}};

// The search list over 300,000 rows, from the call to the grid's first paint.
void BM_Search300k_FirstPaint(benchmark::State& state) {
    platform::qt::QtUi ui;
    core::DataSet& data = largeList();
    const bench::LoopTimer timer;
    for (auto _ : state) {
        const PaintWatch watch(isSearchGrid, [] { QApplication::activeModalWidget()->close(); });
        benchmark::DoNotOptimize(ui.search(data, kListRequest));
    }
    report(state, timer.nanosPer(state.iterations()));
}

// The search button on a generated central database of 300,000 consumers, the form's own
// list query and its rows included, timed by one of the till's measures.
void searchRealRows300k(benchmark::State& state, Clock::duration (Till::*measure)()) {
    Till till(bench::sqliteCentralFile(CONSUMIDOR_BENCH_DATA, kLargeList));
    till.open();
    double totalNanos = 0;
    for (auto _ : state) {
        totalNanos += std::chrono::duration<double, std::nano>((till.*measure)()).count();
    }
    report(state, totalNanos / static_cast<double>(state.iterations()));
}

// Until the grid is painted.
void BM_SearchRealRows300k_FirstPaint(benchmark::State& state) {
    searchRealRows300k(state, &Till::searchUntilGridPainted);
}

// Until the list has read every row.
void BM_SearchRealRows300k_WholeListRead(benchmark::State& state) {
    searchRealRows300k(state, &Till::searchUntilWholeListRead);
}

// The list as it opened before: every column of every row read before the grid shows.
void BM_SearchRealRows300k_FirstPaint_before(benchmark::State& state) {
    searchRealRows300k(state, &Till::wholeRowsBeforeUntilGridPainted);
}

// One pass of the type-to-filter over 300,000 rows, the first character typed (no earlier
// answer to narrow).
void BM_Search300k_FilterPass(benchmark::State& state) {
    const core::DataSet& data = largeList();
    const bench::LoopTimer timer;
    for (auto _ : state) {
        platform::qt::RowFilter filter(data, {0, 1, 2, 3, 4});
        filter.setText("consumidor 12");
        benchmark::DoNotOptimize(filter.rowCount());
    }
    report(state, timer.nanosPer(state.iterations()));
}

BENCHMARK(BM_Baseline_EmptyWindowPaint)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstCall_FormPainted)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterCall_FormPainted)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Search300k_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Search300k_FilterPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchRealRows300k_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchRealRows300k_WholeListRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchRealRows300k_FirstPaint_before)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto start = Clock::now();
    QApplication app(argc, argv);
    applicationNanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
