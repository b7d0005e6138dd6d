// The consumer registration screen's behaviour on every backend, the screen answered by the
// scripted UI: which consumer it opens on, what a confirmation stores, and what the operator
// is told when there is nothing to edit or the database fails. Then the screen offered by
// the form after a typed consumer was validated.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "consumer/ConsumerEditor.h"
#include "core/Text.h"
#include "platform/scripted/ScriptedUi.h"
#include "support/CentralDatabase.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor::consumer {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

// Client 000001 has a consumer whose code is another consumer's identifier (5678); client
// C000002 is a client of its own, beside 000002 whose code it is with the fiscal printer's
// "C".
constexpr const char* kCentral = R"sql(
INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES
    ('000001', 'Metalúrgica'), ('000002', 'Hospital'), ('C000002', 'Hospital C');
INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,
    NRTELECONS, NRTELE2CONS, NRCELULARCONS, DSEMAILCONS, DSENDECONS, DSCOMPLENDECONS,
    NRCEPCONS) VALUES
    ('000001', '000000000000000001234', '1234', 'Ana Souza', '1', '1133334444', NULL,
     '11999990000', NULL, 'Rua A, 10', NULL, '01000000'),
    ('000001', '5678', '0000000001', 'Bruno Código', '1', NULL, NULL, NULL, NULL, NULL, NULL,
     NULL),
    ('000001', '000000000000000000002', '5678', 'Carla Crachá', '1', NULL, NULL, NULL, NULL,
     NULL, NULL, NULL),
    ('000002', '000000000000000000102', 'DUP1', 'Eva Hospital', '1', NULL, NULL, NULL, NULL,
     NULL, NULL, NULL),
    ('C000002', '000000000000000000201', '201', 'Joana Prefixo', '1', NULL, NULL, NULL, NULL,
     NULL, NULL, NULL)
)sql";

// The scripted UI, with a copy of every request of the registration screen as it came.
class RecordingUi final : public platform::Ui {
public:
    // Parses the script once. Every answer comes from the scripted UI built from it.
    explicit RecordingUi(const std::string& script)
        : scripted_(platform::scripted::Script::parse(script)) {}

    const platform::scripted::ScriptedUi& scripted() const { return scripted_; }
    const std::vector<platform::ConsumerEditRequest>& editRequests() const { return requests_; }

    // Copies the request before the scripted UI answers it, so editRequests keeps what the editor
    // sent, including the error and values of a reopened screen.
    bool editConsumer(platform::ConsumerEditRequest& request) override {
        requests_.push_back(request);
        return scripted_.editConsumer(request);
    }

    // This and the following overrides forward unchanged to scripted_. Only editConsumer adds
    // behaviour.
    core::DateTime now() const override { return scripted_.now(); }
    void runModal(platform::FormEvents& form) override { scripted_.runModal(form); }
    void close() override { scripted_.close(); }
    void processMessages() override { scripted_.processMessages(); }
    void post(std::function<void()> call) override { scripted_.post(std::move(call)); }
    void sleep(std::chrono::milliseconds ms) override { scripted_.sleep(ms); }
    void showForm() override { scripted_.showForm(); }
    void hideForm() override { scripted_.hideForm(); }
    void bringToFront() override { scripted_.bringToFront(); }
    platform::TimerId startTimer(std::chrono::milliseconds interval,
                                 std::function<void()> onTimeout) override {
        return scripted_.startTimer(interval, std::move(onTimeout));
    }
    void stopTimer(platform::TimerId id) override { scripted_.stopTimer(id); }
    bool message(const platform::MessageRequest& request) override {
        return scripted_.message(request);
    }
    bool numericKeypad(const platform::KeypadRequest& request, std::string& value) override {
        return scripted_.numericKeypad(request, value);
    }
    bool search(core::DataSet& data, const platform::SearchRequest& request) override {
        return scripted_.search(data, request);
    }
    std::optional<std::vector<std::string>> additionalInfo(
        const std::vector<std::string>& values) override {
        return scripted_.additionalInfo(values);
    }
    void showProgress(const platform::ProgressRequest& request) override {
        scripted_.showProgress(request);
    }
    void hideProgress() override { scripted_.hideProgress(); }
    void fiscalReports() override { scripted_.fiscalReports(); }
    void presenceList(std::vector<std::string>& work) override { scripted_.presenceList(work); }
    void turnstileImport(std::vector<std::string>& work) override {
        scripted_.turnstileImport(work);
    }

private:
    platform::scripted::ScriptedUi scripted_;
    // One entry per editConsumer call, in call order. A refused save therefore leaves the reopened
    // screen at index 1.
    std::vector<platform::ConsumerEditRequest> requests_;
};

// A request's fields as "column|caption|width|value".
Texts fieldsOf(const platform::ConsumerEditRequest& request) {
    // Empty values leave the last part blank, for example "NRTELE2CONS|Telefone 2|25|".
    Texts fields;
    for (const platform::ConsumerField& f : request.fields) {
        fields.push_back(f.column + "|" + f.caption + "|" + std::to_string(f.maxLength) + "|" +
                         f.value);
    }
    return fields;
}

// Ana's 21-digit consumer code. Her identifier is 1234.
const std::string kAna = "000000000000000001234";
const std::string kAnaScreen = "consumer_edit: Consumidor " + kAna + " do cliente 000001";
// The nine columns in the order stored() reads them. The final <null> is IDATUCONSUMI, still
// unmarked.
const std::string kAnaAsStored =
    "Ana Souza|1133334444|<null>|11999990000|<null>|Rua A, 10|<null>|01000000|<null>";

// Runs on every backend. SetUp seeds the clients and consumers from kCentral before each test.
class ConsumerEditing : public test::BackendTest {
protected:
    void SetUp() override { central().run(kCentral); }

    // The editor on the target, the screen answered by the script; the target must come
    // back as it went.
    bool edit(const std::string& script, const EditTarget& target) {
        // A fresh UI per call replaces the previous one, so shown() and editRequests() cover only
        // the latest edit.
        ui_ = std::make_unique<RecordingUi>(script);
        // The editor works on a copy, so the original target is still at hand for the comparison
        // below.
        EditTarget edited = target;
        const bool saved = ConsumerEditor(central().db(), *ui_).edit(edited);
        EXPECT_EQ(edited.code, target.code);
        EXPECT_EQ(edited.clientKey, target.clientKey);
        return saved;
    }

    // Every dialog shown, "kind: text", notes left out.
    Texts shown() const {
        Texts lines;
        for (const auto& record : ui_->scripted().records()) {
            // Records of kind "note" are skipped, so tests compare only screens, messages and
            // questions.
            if (record.kind != "note") {
                lines.push_back(record.kind + ": " + record.text);
            }
        }
        return lines;
    }

    // The consumer's columns the screen edits and its change mark, joined by '|'.
    std::string stored(const std::string& client, const std::string& consumer) {
        // Reads the consumer by client and code with bound :C and :K parameters, in the same
        // column order as kAnaAsStored.
        const core::DataSet row = central().db().connection().query(
            "SELECT NMCONSUMIDOR, NRTELECONS, NRTELE2CONS, NRCELULARCONS, DSEMAILCONS, "
            "DSENDECONS, DSCOMPLENDECONS, NRCEPCONS, IDATUCONSUMI FROM CONSUMIDOR "
            "WHERE CDCLIENTE = :C AND CDCONSUMIDOR = :K",
            {{"C", std::string(client)}, {"K", std::string(consumer)}});
        std::string text;
        // Nine columns joined with '|', NULL shown as <null>. For Ana this yields kAnaAsStored.
        for (int i = 0; i < 9; ++i) {
            const core::Field field = row.field(i);
            text += (i == 0 ? "" : "|") + (field.isNull() ? "<null>" : field.asString());
        }
        return text;
    }

    // Runs setup SQL written per backend.
    void arrange(const std::string& sqlite, const std::string& postgresql) {
        // Triggers differ per backend: SQLite uses RAISE, PostgreSQL needs a plpgsql function.
        central().run(central().dialect() == db::Dialect::SQLite ? sqlite : postgresql);
    }

    std::unique_ptr<RecordingUi> ui_;
};

struct LookupCase {
    const char* name;
    EditTarget target;
    std::string screen;  // the dialog shown, "kind: text"
};

// "5678" is Bruno's code and Carla's identifier, and the code wins. Under C000002, "201" is found
// directly, while "DUP1" is found only under 000002 after dropping the C. A plain 000002 never
// gains a C.
TEST_P(ConsumerEditing, OpensOnTheConsumerTheCodeAndClientKeyName) {
    // formatText fills %s with the code as it was given.
    const std::string notFound = "message: Consumidor %s não encontrado para edição.";
    const LookupCase cases[] = {
        {"by identifier", {"1234", "000001"}, kAnaScreen},
        {"by code", {kAna, "000001"}, kAnaScreen},
        {"a code before an identifier",
         {"5678", "000001"},
         "consumer_edit: Consumidor 5678 do cliente 000001"},
        {"the key with its C, as given",
         {"201", "C000002"},
         "consumer_edit: Consumidor 000000000000000000201 do cliente C000002"},
        {"the key with its C, then without",
         {"DUP1", "C000002"},
         "consumer_edit: Consumidor 000000000000000000102 do cliente 000002"},
        {"no C is put before a key", {"201", "000002"}, core::formatText(notFound, {"201"})},
        {"another client's consumer", {"1234", "000002"}, core::formatText(notFound, {"1234"})},
        {"an unknown code", {"4711", "000001"}, core::formatText(notFound, {"4711"})},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case cancels, so the editor returns false whether or not the consumer was found.
        EXPECT_FALSE(edit("answer cancel", c.target));
        EXPECT_THAT(shown(), ElementsAre(c.screen));
    }
}

// A cancelled screen still shows one request with the stored values, the captions and the widths
// in this order, and no error.
TEST_P(ConsumerEditing, TheScreenShowsTheStoredValuesWithTheirCaptionsAndWidths) {
    EXPECT_FALSE(edit("answer cancel", {"1234", "000001"}));
    ASSERT_EQ(ui_->editRequests().size(), 1u);
    const platform::ConsumerEditRequest& request = ui_->editRequests()[0];
    EXPECT_EQ(request.consumer, kAna);
    EXPECT_EQ(request.client, "000001");
    EXPECT_EQ(request.error, "");
    EXPECT_THAT(fieldsOf(request),
                ElementsAreArray(
                    Texts{"NMCONSUMIDOR|Nome|50|Ana Souza", "NRTELECONS|Telefone|25|1133334444",
                          "NRTELE2CONS|Telefone 2|25|", "NRCELULARCONS|Celular|25|11999990000",
                          "DSEMAILCONS|E-mail|50|", "DSENDECONS|Endereço|50|Rua A, 10",
                          "DSCOMPLENDECONS|Complemento|100|", "NRCEPCONS|CEP|15|01000000"}));
}

// "C000001" has no client of its own, so the C is dropped and 000001 is edited. Values are
// trimmed, blank ones become NULL, and IDATUCONSUMI becomes "A".
TEST_P(ConsumerEditing, ASaveStoresTheTrimmedValuesEmptiesAsNullAndMarksTheRowChanged) {
    EXPECT_TRUE(
        edit("answer edit \"NMCONSUMIDOR=  Ana B. Souza \"|NRTELECONS=|"
             "\"DSEMAILCONS= ana@example.com\"|\"NRTELE2CONS=   \"",
             {"1234", "C000001"}));
    EXPECT_THAT(shown(), ElementsAre(kAnaScreen));
    EXPECT_EQ(stored("000001", kAna),
              "Ana B. Souza|<null>|<null>|11999990000|ana@example.com|Rua A, 10|<null>|"
              "01000000|A");
    EXPECT_EQ(stored("000001", "5678"),
              "Bruno Código|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>")
        << "no other consumer is touched";
}

// "answer ok" returns the screen unchanged, yet the row is still marked "A".
TEST_P(ConsumerEditing, AConfirmationWithoutChangesStillMarksTheRowChanged) {
    EXPECT_TRUE(edit("answer ok", {"1234", "000001"}));
    EXPECT_EQ(stored("000001", kAna),
              "Ana Souza|1133334444|<null>|11999990000|<null>|Rua A, 10|<null>|01000000|A");
}

// Cancel, an empty script and an edit of NOME, which is not a screen column, all return false and
// leave Ana's row as stored.
TEST_P(ConsumerEditing, ACancelChangesNothing) {
    for (const char* script : {"answer cancel", "", "answer edit NOME=Ana"}) {
        SCOPED_TRACE(script);
        EXPECT_FALSE(edit(script, {"1234", "000001"}));
        EXPECT_THAT(shown(), ElementsAre(kAnaScreen));
        EXPECT_EQ(stored("000001", kAna), kAnaAsStored);
    }
}

TEST_P(ConsumerEditing, AReadingErrorIsANoticeAndOpensNothing) {
    // Renaming the table makes the read fail. Only the notice appears and no screen opens.
    central().run("ALTER TABLE CONSUMIDOR RENAME TO CONSUMIDOR_FORA");
    EXPECT_FALSE(edit("answer ok", {"1234", "000001"}));
    const Texts dialogs = shown();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_THAT(dialogs[0], HasSubstr("message: Não foi possível ler o consumidor: "));
}

// A refused save opens the screen again on what was typed, with the database's message; the
// operator may correct it or leave.
TEST_P(ConsumerEditing, ARefusedSaveReopensTheScreenOnWhatWasTyped) {
    // Installs a trigger that refuses an update setting the name to 'Recusado' with the message
    // "nome recusado".
    arrange(
        "CREATE TRIGGER RECUSA BEFORE UPDATE ON CONSUMIDOR WHEN NEW.NMCONSUMIDOR = 'Recusado' "
        "BEGIN SELECT RAISE(ABORT, 'nome recusado'); END;",
        "CREATE FUNCTION recusa() RETURNS trigger AS 'BEGIN IF NEW.NMCONSUMIDOR = ''Recusado'' "
        "THEN RAISE EXCEPTION ''nome recusado''; END IF; RETURN NEW; END' LANGUAGE plpgsql;"
        "CREATE TRIGGER recusa BEFORE UPDATE ON CONSUMIDOR FOR EACH ROW "
        "EXECUTE FUNCTION recusa();");
    // The first answer saves the refused name. c.then answers the reopened screen.
    const std::string typed = "answer edit NMCONSUMIDOR=Recusado|DSEMAILCONS=ana@example.com\n";
    const struct {
        const char* then;
        bool saved;
        std::string stored;
    } cases[] = {
        // In this order: only the last stores anything.
        {"answer ok", false, kAnaAsStored},  // refused again, then left unanswered
        {"answer cancel", false, kAnaAsStored},
        {"answer edit NMCONSUMIDOR=Ana", true,
         "Ana|1133334444|<null>|11999990000|ana@example.com|Rua A, 10|<null>|01000000|A"},
    };
    // Each case expects the screen, then the same screen reopened with the database message.
    // Request 1 carries the error and keeps the typed name and e-mail at field positions 0 and 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        EXPECT_EQ(edit(typed + c.then, {"1234", "000001"}), c.saved);
        const Texts dialogs = shown();
        ASSERT_GE(dialogs.size(), 2u);
        EXPECT_EQ(dialogs[0], kAnaScreen);
        EXPECT_THAT(dialogs[1], HasSubstr(kAnaScreen + " (Não foi possível gravar: "));
        EXPECT_THAT(dialogs[1], HasSubstr("nome recusado"));
        const platform::ConsumerEditRequest& again = ui_->editRequests().at(1);
        EXPECT_THAT(again.error, HasSubstr("nome recusado"));
        EXPECT_EQ(fieldsOf(again)[0], "NMCONSUMIDOR|Nome|50|Recusado");
        EXPECT_EQ(fieldsOf(again)[4], "DSEMAILCONS|E-mail|50|ana@example.com");
        EXPECT_EQ(stored("000001", kAna), c.stored);
    }
}

// A row gone while the screen was open (here: an update the database skips) is not reported
// as saved.
TEST_P(ConsumerEditing, ASaveThatWritesNoRowIsNotASuccess) {
    // The trigger skips the update without an error (RAISE(IGNORE) or RETURN NULL), so no row is
    // written. The editor must then report the consumer as not found.
    arrange("CREATE TRIGGER PERDE BEFORE UPDATE ON CONSUMIDOR BEGIN SELECT RAISE(IGNORE); END;",
            "CREATE FUNCTION perde() RETURNS trigger AS 'BEGIN RETURN NULL; END' "
            "LANGUAGE plpgsql;"
            "CREATE TRIGGER perde BEFORE UPDATE ON CONSUMIDOR FOR EACH ROW "
            "EXECUTE FUNCTION perde();");
    EXPECT_FALSE(edit("answer edit NMCONSUMIDOR=Ana", {"1234", "000001"}));
    EXPECT_THAT(shown(),
                ElementsAre(kAnaScreen, "message: Consumidor 1234 não encontrado para edição."));
    EXPECT_EQ(stored("000001", kAna), kAnaAsStored);
}

INSTANTIATE_BACKENDS(ConsumerEditing);

// The form offers the screen after a typed consumer was validated, at tills that allow it.
class EditOffer : public test::FormFixture {};

// IDPEREDTCONSFCXA "S" makes the form ask after validation. Answering yes opens the screen, and
// output 5 keeps the validated code.
TEST_F(EditOffer, TheFormOpensTheScreenOnTheValidatedConsumerAndKeepsItsCode) {
    sql(test::testDataText("identification.sql"));
    params.IDPEREDTCONSFCXA = "S";
    start("type 1234\nkey Enter\nanswer yes\nanswer edit DSEMAILCONS=ana@example.com");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kAna);
    EXPECT_THAT(dialogs(), ElementsAre("question: Deseja editar o Consumidor?", kAnaScreen));
    // Reads the form's database file directly to confirm the e-mail was stored and the row marked
    // "A".
    db::SqliteConnection file(databaseFile());
    const core::DataSet row = file.query(
        "SELECT DSEMAILCONS, IDATUCONSUMI FROM CONSUMIDOR WHERE CDCONSUMIDOR = :K", {{"K", kAna}});
    EXPECT_EQ(row.fieldByName("DSEMAILCONS").asString(), "ana@example.com");
    EXPECT_EQ(row.fieldByName("IDATUCONSUMI").asString(), "A");
}

}  // namespace
}  // namespace consumidor::consumer
