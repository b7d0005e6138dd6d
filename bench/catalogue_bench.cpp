// catalogue_bench: the statement catalogue's lookups on a generated central database of a
// million consumers, run exactly as the form runs them (close, set parameters by name, open,
// read a field), on SQLite and, when CONSUMIDOR_BENCH_POSTGRES holds an ODBC connection
// string, on PostgreSQL. CONSUMIDOR_BENCH_CONSUMERS changes the size.
//
// Each backend first measures one indexed point query by primary key; every lookup then
// reports, beside its time, the counter "ratio": its time over the point query's, measured in
// the same run, which compares across machines. "rows" is what the lookup returned.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchCentral.h"
#include "bench/Lookups.h"
#include "bench/LoopTimer.h"
#include "bench/PointQuery.h"
#include "bench/SampleConsumers.h"
#include "db/Query.h"
#include "host/CentralGenerator.h"

namespace {

using namespace consumidor;
using namespace consumidor::bench;

// One generated database with what its benchmarks look up and compare with.
struct Backend {
    Backend(BenchCentral generated, long long consumers)
        : central(std::move(generated)),
          samples(sampleConsumers(*central.db, consumers)),
          pointQuery(*central.db, samples.regular),
          lookups(catalogueLookups(samples)) {}

    BenchCentral central;
    SampleConsumers samples;
    PointQuery pointQuery;
    std::vector<Lookup> lookups;
};

void pointQueryBenchmark(benchmark::State& state, Backend& backend) {
    backend.pointQuery.measure(state);
    state.counters["rows"] = 1;
}

// Close, bind by name, open, read: the form's convention for every statement.
int openAsTheFormDoes(db::Query& query, const Lookup& lookup) {
    query.close();
    for (const auto& [name, value] : lookup.params) {
        query.setParam(name, value);
    }
    query.open();
    if (!query.isEmpty()) {
        benchmark::DoNotOptimize(query.fieldByName(lookup.field).asString());
    }
    return query.recordCount();
}

// A statement not yet in the catalogue, or one that fails, is reported and skipped.
void lookupBenchmark(benchmark::State& state, Backend& backend, const Lookup& lookup) {
    try {
        db::Query query(*backend.central.db, lookup.statement);
        int rows = 0;
        LoopTimer timer;
        for (auto _ : state) {
            rows = openAsTheFormDoes(query, lookup);
        }
        state.counters["ratio"] =
            timer.nanosPer(state.iterations()) / backend.pointQuery.nanosPerRun();
        state.counters["rows"] = rows;
    } catch (const core::DataError& e) {
        state.SkipWithError(e.what());
    }
}

void registerBenchmarks(Backend& backend) {
    const std::string& prefix = backend.central.backend;
    benchmark::RegisterBenchmark(
        (prefix + "/point_query").c_str(),
        [&backend](benchmark::State& state) { pointQueryBenchmark(state, backend); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    for (const Lookup& lookup : backend.lookups) {
        const std::string name = prefix + "/" + lookup.statement + "/" + lookup.variant;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&backend, &lookup](benchmark::State& state) {
                                         lookupBenchmark(state, backend, lookup);
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

long long consumersWanted() {
    const char* text = environment("CONSUMIDOR_BENCH_CONSUMERS");
    if (text == nullptr) {
        return host::kDefaultConsumers;
    }
    long long consumers = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), consumers);
    if (error != std::errc() || end != view.data() + view.size()) {
        throw std::invalid_argument("CONSUMIDOR_BENCH_CONSUMERS wants a whole number");
    }
    return consumers;
}

std::vector<std::unique_ptr<Backend>> openBackends(long long consumers) {
    std::vector<std::unique_ptr<Backend>> backends;
    backends.push_back(
        std::make_unique<Backend>(sqliteCentral(CONSUMIDOR_BENCH_DATA, consumers), consumers));
    if (const char* server = environment("CONSUMIDOR_BENCH_POSTGRES")) {
        backends.push_back(
            std::make_unique<Backend>(postgresCentral(server, consumers), consumers));
    }
    return backends;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    std::vector<std::unique_ptr<Backend>> backends;
    try {
        const long long consumers = consumersWanted();
        backends = openBackends(consumers);
        benchmark::AddCustomContext("consumers", std::to_string(consumers));
    } catch (const std::exception& e) {
        std::cerr << "catalogue_bench: " << e.what() << "\n";
        return 1;
    }
    for (auto& backend : backends) {
        registerBenchmarks(*backend);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
