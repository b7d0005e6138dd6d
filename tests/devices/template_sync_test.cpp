// Template synchronisation as a till meets it when its form opens: the reader cleared the
// first time, new templates written under their numeric ids, changed ones rewritten, every
// write recorded for this register, and an unplugged or refusing reader retried and told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db/sqlite/SqliteConnection.h"
#include "support/FormFixture.h"
#include "support/ReaderSimulator.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

const std::string kNcom =
    "message: Erro ao sincronizar dados do Leitor. As biometrias não foram atualizadas com "
    "sucesso no Leitor. Tente novamente.";

class TemplateSync : public test::FormFixture {
protected:
    TemplateSync() {
        sql("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, IDSITCONSUMI,"
            " DIGICONSUMIDOR, DTULTATUCSUM) VALUES"
            " ('000001', 'C1', '0000012345', '1', 'TPL-1', '2026-01-01 08:00:00'),"
            " ('000001', 'C2', '000000000000000007771', '1', 'TPL-2', '2026-01-01 08:00:00'),"
            " ('000001', 'C3', 'ABC', '1', 'TPL-3', '2026-01-01 08:00:00'),"
            " ('000001', 'C4', '  42  ', '1', 'TPL-4', '2026-01-01 08:00:00'),"
            " ('000001', 'C5', '99', '1', NULL, '2026-01-01 08:00:00');");
        params.IDTIPOPROX = "8";
        idBioLibrary = &reader.library;
    }

    // One call whose form is left at once: the synchronisation runs at its set-up.
    test::CallResult openAndLeave(const std::string& script = "key Escape") {
        start(script);
        return call();
    }

    std::vector<std::string> notices() const {
        std::vector<std::string> shown;
        for (const std::string& line : dialogs()) {
            if (line.rfind("message:", 0) == 0) {
                shown.push_back(line);
            }
        }
        return shown;
    }

    // CADBIOMETRIA of this register: consumer and date of the last write.
    std::map<std::string, std::string> registrations() {
        core::DataSet rows = db::SqliteConnection(databaseFile())
                                 .query(
                                     "SELECT CDCONSUMIDOR, DTULTATUCADBIO FROM CADBIOMETRIA"
                                     " WHERE CDCAIXA = '001' ORDER BY CDCONSUMIDOR",
                                     {});
        std::map<std::string, std::string> sent;
        for (rows.first(); !rows.eof(); rows.next()) {
            EXPECT_EQ(sent.count(rows.fieldByName("CDCONSUMIDOR").asString()), 0u)
                << "a consumer registered twice";
            sent[rows.fieldByName("CDCONSUMIDOR").asString()] =
                rows.fieldByName("DTULTATUCADBIO").asString();
        }
        return sent;
    }

    std::string consumerLog() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
            if (entry.path().string().find("Consumidor") != std::string::npos &&
                entry.is_regular_file()) {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                all += text.str();
            }
        }
        return all;
    }

    test::ReaderSimulator reader{home.path()};
};

TEST_F(TemplateSync, TheFirstRunClearsTheReaderAndWritesEveryTemplateUnderItsNumber) {
    {
        std::ofstream store(reader.control.file().string() + ".templates");
        store << "555\tLEFT-OVER\n";
    }
    openAndLeave("clock 2026-03-02 12:00:00\nkey Escape");
    EXPECT_THAT(reader.storedTemplates(),
                ElementsAre(Pair(42, "TPL-4"), Pair(777, "TPL-2"), Pair(12345, "TPL-1")));
    const auto sent = registrations();
    EXPECT_THAT(sent, ElementsAre(Pair("C1", ::testing::StartsWith("02/03/2026 12:00")),
                                  Pair("C2", ::testing::StartsWith("02/03/2026 12:00")),
                                  Pair("C4", ::testing::StartsWith("02/03/2026 12:00"))));
    EXPECT_THAT(notices(), ::testing::IsEmpty());
    // One unreadable identifier is logged and skipped; the others still reach the reader.
    EXPECT_THAT(consumerLog(), ::testing::HasSubstr("C3"));
    EXPECT_THAT(consumerLog(), ::testing::HasSubstr("\"ABC\""));
}

TEST_F(TemplateSync, AChangedConsumerIsRewrittenAndAnUnchangedOneLeftAlone) {
    openAndLeave("clock 2026-03-02 12:00:00\nkey Escape");
    const auto first = registrations();
    sql("UPDATE CONSUMIDOR SET DIGICONSUMIDOR = 'TPL-1-NEW', DTULTATUCSUM = '2026-03-05 09:00:00'"
        " WHERE CDCONSUMIDOR = 'C1';");
    openAndLeave("clock 2026-03-06 10:00:00\nkey Escape");
    EXPECT_EQ(reader.storedTemplates().at(12345), "TPL-1-NEW");
    const auto second = registrations();
    EXPECT_THAT(second.at("C1"), ::testing::StartsWith("06/03/2026 10:00"));
    EXPECT_EQ(second.at("C2"), first.at("C2"));
    EXPECT_EQ(second.at("C4"), first.at("C4"));
}

TEST_F(TemplateSync, AnUnpluggedReaderGivesOneNoticePerPhaseThatHasRows) {
    // C1 was sent once without a date: it stands among the changed ones too.
    sql("INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR)"
        " VALUES ('7', '0001', '001', '01', 'C1');");
    reader << "plugged no";
    openAndLeave();
    EXPECT_THAT(notices(), ElementsAre(kNcom, kNcom));
    EXPECT_TRUE(reader.storedTemplates().empty());
    // The next opening, with the reader back, writes what the last one could not.
    reader << "plugged yes";
    openAndLeave();
    EXPECT_THAT(notices(), ::testing::IsEmpty());
    EXPECT_EQ(reader.storedTemplates().size(), 3u);
}

TEST_F(TemplateSync, WithNothingNewOrChangedNothingIsShown) {
    sql("DELETE FROM CONSUMIDOR;");
    openAndLeave();
    EXPECT_THAT(notices(), ::testing::IsEmpty());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(TemplateSync, APassRepeatedAfterARejectedTemplateRecordsEachConsumerOnce) {
    reader << "reject-save 2";
    openAndLeave();
    EXPECT_EQ(reader.storedTemplates().size(), 3u);
    EXPECT_EQ(registrations().size(), 3u);
    EXPECT_THAT(notices(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace consumidor
