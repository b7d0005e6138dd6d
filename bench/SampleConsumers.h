#pragma once
// The consumers the benchmarks look for, read from the generated database itself rather than
// derived from the generation rules, so that the two can never disagree.

#include <string>

#include "db/Database.h"

namespace consumidor::bench {

struct SampleConsumer {
    std::string client;        // CDCLIENTE
    std::string code;          // CDCONSUMIDOR
    std::string badge;         // CDIDCONSUMID as stored
    std::string externalCode;  // CDEXCONSUMID
};

struct SampleConsumers {
    // Active, of a client sold at branch 0001, badge stored without leading zeros, with an
    // external code: what a till looks up all day.
    SampleConsumer regular;
    // Badge stored padded with zeros to 10 characters, holding loyalty benefits.
    SampleConsumer cardHolder;
    // The contactless card identifier (CDCARTAOMIFARE) of a consumer past the middle.
    std::string contactlessCard;
};

// Picks each from the middle of the consumer table; throws DataError when the database holds
// no such consumer.
SampleConsumers sampleConsumers(db::Database& db, long long consumers);

}  // namespace consumidor::bench
