#pragma once
// The yardstick every lookup is measured against: one consumer fetched by its primary key,
// through the same Database, connection, binding and dataset as the catalogue's statements.
// Figures of one machine differ from another's; their ratio to this query, measured in the
// same run, is what compares.

#include <benchmark/benchmark.h>

#include "bench/SampleConsumers.h"
#include "db/Database.h"

namespace consumidor::bench {

class PointQuery {
public:
    PointQuery(db::Database& db, const SampleConsumer& consumer);

    // Fetches the consumer and reads its name, as a lookup reads the consumer it found.
    void run();

    // The baseline benchmark: runs the query in the benchmark's loop and records its time,
    // reported with a ratio of 1.
    void measure(benchmark::State& state);

    // The time of one run, as the baseline benchmark measured it.
    void record(double nanosPerRun) { nanosPerRun_ = nanosPerRun; }
    // The recorded time; measured here first when the baseline benchmark did not run (a
    // filter left it out).
    double nanosPerRun();

private:
    db::Database* db_;
    db::Params params_;
    double nanosPerRun_ = 0;
};

}  // namespace consumidor::bench
