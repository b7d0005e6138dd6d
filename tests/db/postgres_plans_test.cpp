// The plans PostgreSQL runs the catalogue's statements with. A session keeps one generic plan
// per statement, so a statement whose generic plan reads the whole consumer table makes every
// till wait for seconds at a million consumers while the tests, on a few rows, stay green.
// This test generates a central database large enough for the planner to prefer the indexes
// where they serve, takes each statement's generic plan through the module's own session
// (its settings applied) and fails for any scan of the consumers outside a half that runs
// only when a switch lets every consumer pass.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "db/SqlScanner.h"
#include "db/StatementText.h"
#include "db/odbc/OdbcConnection.h"
#include "host/CentralGenerator.h"
#include "odbc_server.h"

namespace consumidor::db::test {

namespace {

using nlohmann::json;

// Large enough that reading a consumer by an index is far cheaper than reading them all, and
// small enough to generate in a few seconds.
constexpr long long kConsumers = 100'000;

// Statements that read many consumers on purpose: the search list of the branch and the
// fingerprint templates sent to a till (most of the generated ones go to till 001).
const std::set<std::string, std::less<>> kReadingManyConsumers = {
    "adqConsumidor", "adqConsumidorAux", "adqPesqDigitalAtu"};

bool returnsRows(std::string_view sql) {
    return sql.starts_with("SELECT") || sql.starts_with("WITH");
}

// The statement's ":NAME" markers as PostgreSQL's "$n", one number per name.
std::string withNumberedParameters(std::string_view sql, std::size_t& count) {
    const std::vector<std::string> names = parameterNames(sql);
    std::string text;
    std::size_t copied = 0;
    for (const ParameterMarker& marker : parameterMarkers(sql)) {
        const auto position = std::find(names.begin(), names.end(), marker.name) - names.begin();
        text.append(sql.substr(copied, marker.offset - copied));
        text += "$" + std::to_string(position + 1);
        copied = marker.offset + marker.length;
    }
    text.append(sql.substr(copied));
    count = names.size();
    return text;
}

std::string nullArguments(std::size_t count) {
    std::string arguments;
    for (std::size_t i = 0; i < count; ++i) {
        arguments += i == 0 ? "NULL" : ", NULL";
    }
    return count == 0 ? arguments : "(" + arguments + ")";
}

// A half that runs only when a switch holds "T": every consumer passes that switch.
bool guardedByEverySwitch(const json& node) {
    const auto filter = node.find("One-Time Filter");
    return filter != node.end() && filter->get<std::string>().find("= 'T'") != std::string::npos;
}

// Scans of the consumer table in a plan, outside the halves that let every consumer pass.
void collectConsumerScans(const json& node, std::vector<std::string>& scans) {
    if (guardedByEverySwitch(node)) {
        return;
    }
    if (node.value("Node Type", "") == "Seq Scan" &&
        node.value("Relation Name", "") == "consumidor") {
        scans.push_back(node.dump());
    }
    if (const auto children = node.find("Plans"); children != node.end()) {
        for (const json& child : *children) {
            collectConsumerScans(child, scans);
        }
    }
}

class PostgresPlansTest : public PostgresTest {};

TEST_F(PostgresPlansTest, NoCatalogueStatementScansTheConsumersUnderItsGenericPlan) {
    // Generating takes longer than a lookup may: its statements wait without bound.
    OdbcConnection(central().connectionString(), OdbcTimeouts{.statement = std::chrono::seconds{0}})
        .executeScript(host::generationScript(Dialect::PostgreSQL, kConsumers));
    ASSERT_EQ(central().count("CONSUMIDOR"), kConsumers);

    int checked = 0;
    for (const auto& file : statementFiles()) {
        const StatementText& entry = statement(file.name);
        if (!entry.has(Dialect::PostgreSQL) || !returnsRows(entry.text(Dialect::PostgreSQL)) ||
            kReadingManyConsumers.contains(entry.name())) {
            continue;
        }
        SCOPED_TRACE(entry.name());
        std::size_t parameters = 0;
        central().run("PREPARE PLAN_CHECK AS " +
                      withNumberedParameters(entry.text(Dialect::PostgreSQL), parameters));
        const DataSet explained =
            c().query("EXPLAIN (FORMAT JSON) EXECUTE PLAN_CHECK" + nullArguments(parameters), {});
        central().run("DEALLOCATE PLAN_CHECK");

        const json plan =
            json::parse(explained.fieldByName("QUERY PLAN").asString()).at(0).at("Plan");
        std::vector<std::string> scans;
        collectConsumerScans(plan, scans);
        EXPECT_TRUE(scans.empty()) << "the generic plan scans the consumers: " << scans.front();
        ++checked;
    }
    EXPECT_GT(checked, 15);
}

}  // namespace

}  // namespace consumidor::db::test
