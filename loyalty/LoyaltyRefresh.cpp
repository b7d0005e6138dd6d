/*
 * Runs the loyalty table importer on demand. The click handler ends any running copy and starts a
 * new one with a command line built from the terminal's branch, till, store and operator. It then
 * waits on the importer's working file in the Kvo_Fid folder under the data directory. An error
 * file in that folder, or a wait that outruns the configured limit, turns the final notice into a
 * failure. A scope guard holds refreshing_ for the whole run, because the wait pumps messages and
 * could otherwise reenter the handler.
 */
#include "loyalty/LoyaltyRefresh.h"

#include <chrono>

#include "core/Text.h"

namespace consumidor::loyalty {

using platform::MessageKind;
namespace fs = std::filesystem;

namespace {

// The importer needs a moment to create its working file before its absence means done.
constexpr std::chrono::milliseconds kImporterStart{3000};
// How often the wait looks at the working file.
constexpr std::chrono::milliseconds kWaitStep{250};

// Scope guard over a bool: it is true while the guard lives and false again on every exit from the
// scope, whether by return or by exception.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

}  // namespace

std::string LoyaltyRefresh::commandLine() const {
    return "IMPTABELAS_" + params_.CDFILIAL + "_" + params_.CDCAIXA + "_" + params_.CDLOJA + "_" +
           params_.CDOPERADORLOGIN + "_MANUAL_";
}

fs::path LoyaltyRefresh::signalFile(const char* name) const {
    return services_.home / "Dados" / "Kvo_Fid" / name;
}

void LoyaltyRefresh::sbtAualizarClick() {
    if (refreshing_) {
        return;
    }
    const Flag refreshing(refreshing_);
    platform::Processes& processes = *services_.peripherals.processes;
    const std::string& program = services_.peripherals.importer.program;
    GravarLogConsumidor("Atualizando dados fidelidade: " + commandLine());
    // A copy that is still running could keep the working file in place after the new copy is
    // done, so it is ended before the start.
    processes.terminate(program);
    try {
        processes.start(fs::path(params_.DSDIRCAD) / program, {commandLine()});
    } catch (const std::exception& e) {
        GravarLogConsumidor(e.what());
        Aviso(e.what());
        return;
    }
    const bool finished = waitForImporter();
    // A timeout counts as a failure even when no error file was written.
    const bool failed = !finished || fs::exists(signalFile("cdsImpErro.cds"));
    GravarLogConsumidor(
        finished ? (failed ? "Atualização fidelidade com erro" : "Atualização fidelidade concluída")
                 : "Atualização fidelidade: o importador não terminou a tempo");
    Aviso(Msg(failed ? "ATUA_N_REALI" : "ATUA_SUCES"), MessageKind::Information);
}

bool LoyaltyRefresh::waitForImporter() {
    const auto started = ui().now();
    const auto limit = services_.peripherals.importer.limit;
    const fs::path working = signalFile("cdsImpTemp.cds");
    // The value -1 matches no elapsed count, so the first show() always draws. Later calls redraw
    // only when the whole-second count changes, for example 0 s and then 1 s about a second later.
    long long shown = -1;
    const auto show = [&] {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(ui().now() - started).count();
        if (seconds != shown) {
            shown = seconds;
            ui().showProgress({"Atualizando dados fidelidade... " + std::to_string(seconds) + " s",
                               std::nullopt});
        }
    };
    show();
    ui().sleep(kImporterStart);
    bool finished = true;
    while (fs::exists(working)) {
        if (ui().now() - started >= limit) {
            finished = false;
            break;
        }
        show();
        ui().processMessages();
        ui().sleep(kWaitStep);
    }
    ui().hideProgress();
    return finished;
}

}  // namespace consumidor::loyalty
