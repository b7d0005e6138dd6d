// central_bench: the reference central server under simulated tills on loopback. Each till
// sends, one after the other, an online consultation and a password read of a consumer of a
// generated central database of a million consumers through the till's own HTTPS client,
// which keeps its TLS connection between requests. One till and 50 tills run in the same program
// for the same time; each reports requests per second ("rps"), the median and 99th-percentile
// latency ("p50_ms", "p99_ms") and the requests that failed ("errors", expected 0). SQLite always;
// PostgreSQL too when CONSUMIDOR_BENCH_POSTGRES names a server (an ODBC string).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "bench/BenchCentral.h"
#include "bench/SampleConsumers.h"
#include "platform/curl/CurlHttps.h"
#include "support/CentralServerProcess.h"
#include "support/TempDir.h"
#include "support/TlsTestServer.h"

namespace {

using namespace consumidor;
using Clock = std::chrono::steady_clock;

constexpr const char* kToken = "bench-token";
constexpr auto kRunFor = std::chrono::seconds(5);

long long consumerCount() {
    const char* text = std::getenv("CONSUMIDOR_BENCH_CONSUMERS");
    return text != nullptr ? std::atoll(text) : 1'000'000;
}

// A central database, the server serving it and what the tills ask for.
struct Site {
    explicit Site(bench::BenchCentral central)
        : backend(central.backend),
          samples(bench::sampleConsumers(*central.db, consumerCount())),
          certificate(test::makeCertificate(dir / "tls")),
          server({.program = CONSUMIDOR_CENTRAL_PROGRAM,
                  .certificate = certificate.certificate,
                  .key = certificate.key,
                  .database = central.connectionString,
                  .token = kToken,
                  .accessLog = dir / "access.log",
                  .threads = 16}) {}

    std::string backend;
    bench::SampleConsumers samples;
    test::TempDir dir;
    test::TestCertificate certificate;
    test::CentralServerProcess server;
};

struct Figures {
    std::vector<double> latenciesMs;
    long long errors = 0;
};

// One till: consultations and password reads in turn until the time is up.
void till(const Site& site, Clock::time_point until, Figures& figures, std::mutex& mutex) {
    platform::curl::CurlHttps https({.caFile = site.certificate.certificate});
    const auto& consumer = site.samples.regular;
    const std::string consult = nlohmann::json{
        {"branch", "0001"},
        {"code", consumer.badge},
        {"client", ""},
        {"situation", "T"}}.dump();
    const std::string password = nlohmann::json{
        {"branch", "0001"},
        {"client", consumer.client},
        {"consumer", consumer.code}}.dump();
    Figures mine;
    for (bool consulting = true; Clock::now() < until; consulting = !consulting) {
        const auto start = Clock::now();
        bool ok = false;
        try {
            const auto answer =
                https.request({.url = site.server.url() +
                                      (consulting ? "/v1/consumers/consult" : "/v1/passwords/read"),
                               .method = "POST",
                               .body = consulting ? consult : password,
                               .headers = {"Content-Type: application/json",
                                           std::string("Authorization: Bearer ") + kToken}});
            ok = answer.status == 200;
        } catch (const std::exception&) {
        }
        mine.latenciesMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        mine.errors += ok ? 0 : 1;
    }
    const std::lock_guard lock(mutex);
    figures.latenciesMs.insert(figures.latenciesMs.end(), mine.latenciesMs.begin(),
                               mine.latenciesMs.end());
    figures.errors += mine.errors;
}

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    const auto at = values.begin() + static_cast<long>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void tills(benchmark::State& state, Site& site) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Figures figures;
        std::mutex mutex;
        const auto start = Clock::now();
        const auto until = start + kRunFor;
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&] { till(site, until, figures, mutex); });
        }
        for (auto& t : threads) {
            t.join();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["rps"] = static_cast<double>(figures.latenciesMs.size()) / seconds;
        state.counters["p50_ms"] = percentile(figures.latenciesMs, 0.50);
        state.counters["p99_ms"] = percentile(figures.latenciesMs, 0.99);
        state.counters["errors"] = static_cast<double>(figures.errors);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<Site>> sites;
    sites.push_back(
        std::make_unique<Site>(bench::sqliteCentral(CONSUMIDOR_BENCH_DATA, consumerCount())));
    if (const char* server = std::getenv("CONSUMIDOR_BENCH_POSTGRES")) {
        sites.push_back(std::make_unique<Site>(bench::postgresCentral(server, consumerCount())));
    }
    for (auto& site : sites) {
        benchmark::RegisterBenchmark((site->backend + "/tills").c_str(),
                                     [&site](benchmark::State& state) { tills(state, *site); })
            ->Arg(1)
            ->Arg(50)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
