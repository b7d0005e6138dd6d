/*
 * Times one fetch of a consumer by primary key, so that every lookup can be divided by it. The
 * baseline benchmark's measure keeps its per-iteration time through record. nanosPerRun returns
 * that kept figure. When nothing was kept, it first times a fixed loop of its own and keeps that
 * result instead.
 */
#include "bench/PointQuery.h"

#include <benchmark/benchmark.h>

#include "bench/LoopTimer.h"

namespace consumidor::bench {

namespace {

constexpr const char* kByPrimaryKey =
    "SELECT CDCLIENTE, CDCONSUMIDOR, NMCONSUMIDOR FROM CONSUMIDOR "
    "WHERE CDCLIENTE = :P_CDCLIENTE AND CDCONSUMIDOR = :P_CDCONSUMIDOR";

// Enough runs to even out a point query's jitter, few enough to take well under a second.
constexpr int kWarmUpRuns = 200;
constexpr int kMeasuredRuns = 2000;

}  // namespace

PointQuery::PointQuery(db::Database& db, const SampleConsumer& consumer)
    : db_(&db), params_{{"P_CDCLIENTE", consumer.client}, {"P_CDCONSUMIDOR", consumer.code}} {}

void PointQuery::run() {
    core::DataSet rows = db_->connection().query(kByPrimaryKey, params_);
    benchmark::DoNotOptimize(rows.fieldByName("NMCONSUMIDOR").asString());
}

void PointQuery::measure(benchmark::State& state) {
    LoopTimer timer;
    for (auto _ : state) {
        run();
    }
    record(timer.nanosPer(state.iterations()));
    state.counters["ratio"] = 1.0;
}

double PointQuery::nanosPerRun() {
    // Zero stands for nothing recorded, so the warm-up and measured loops run only while no time
    // has been kept.
    if (nanosPerRun_ == 0) {
        for (int i = 0; i < kWarmUpRuns; ++i) {
            run();
        }
        LoopTimer timer;
        for (int i = 0; i < kMeasuredRuns; ++i) {
            run();
        }
        nanosPerRun_ = timer.nanosPer(kMeasuredRuns);
    }
    return nanosPerRun_;
}

}  // namespace consumidor::bench
