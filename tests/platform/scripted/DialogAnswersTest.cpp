/*
 * Checks how ScriptedUi answers each kind of dialog from a parsed script. A dialog call takes the
 * next answer line when its kind fits and adds a DialogRecord with kind, text and answer.
 * Otherwise it falls back to a default and, for most kinds, adds a "note" record. Parameterised
 * cases cover messages, keypads, searches and consumer edits. Further tests cover additional info,
 * screens that take no answer, answers taken in order by click handlers and posted calls during
 * runModal, unused answers, and masking of text answers in notes and the transcript JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FakeForm.h"
#include "support/ConsumerEditSample.h"

namespace consumidor::platform::scripted {
namespace {

using testing::FakeForm;
using Texts = std::vector<std::string>;

// Note records hold the UI's complaints about the script rather than dialogs shown; only their
// texts are kept, in order.
Texts notesOf(const ScriptedUi& ui) {
    Texts notes;
    for (const DialogRecord& record : ui.records()) {
        if (record.kind == "note") {
            notes.push_back(record.text);
        }
    }
    return notes;
}

// Formats every non-note record as "kind: answer", e.g. "question: yes", so a test compares the
// whole sequence at once.
Texts answersOf(const ScriptedUi& ui) {
    Texts answers;
    for (const DialogRecord& record : ui.records()) {
        if (record.kind != "note") {
            answers.push_back(record.kind + ": " + record.answer);
        }
    }
    return answers;
}

// An empty case note means no note is expected; testing the first character turns "" into an empty
// list.
Texts noteIf(const char* note) {
    return *note ? Texts{note} : Texts{};
}

MessageRequest question(std::string text) {
    return {std::move(text), true, MessageKind::Information, ""};
}

struct MessageCase {
    bool question;
    const char* script;
    bool accepted;
    const char* answer;
    const char* note;
};

// Names each parameterised case by its script text in gtest output, as the other PrintTo overloads
// do.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.script;
}

class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, TakeTheAnswerWhereTheScriptStands) {
    const MessageCase& c = GetParam();
    ScriptedUi ui(Script::parse(c.script));
    EXPECT_EQ(ui.message({"Consumidor não cadastrado", c.question, MessageKind::Error, "7"}),
              c.accepted);
    // The dialog's own record comes first, so the checks below read it rather than any note.
    const DialogRecord& shown = ui.records().front();
    EXPECT_EQ(shown.kind, c.question ? "question" : "message");
    EXPECT_EQ(shown.text, "Consumidor não cadastrado");
    EXPECT_EQ(shown.screenCode, "7");
    EXPECT_EQ(shown.messageKind, 3);
    EXPECT_EQ(shown.answer, c.answer);
    EXPECT_EQ(notesOf(ui), noteIf(c.note));
}

// A message takes ok or cancel and silently defaults to ok. A question also takes yes or ok, and
// without a fitting answer it defaults to no with a note. A leading non-answer line such as "type
// 1" leaves the question unanswered even though an answer follows. A wrong kind of answer is
// quoted with its line in the note.
INSTANTIATE_TEST_SUITE_P(
    ScriptedDialogs, Messages,
    ::testing::Values(MessageCase{false, "", true, "ok", ""},
                      MessageCase{false, "answer ok", true, "ok", ""},
                      MessageCase{false, "answer cancel", false, "cancel", ""},
                      MessageCase{true, "answer yes", true, "yes", ""},
                      MessageCase{true, "answer ok", true, "ok", ""},
                      MessageCase{true, "answer no", false, "no", ""},
                      MessageCase{true, "", false, "no", "unanswered question"},
                      MessageCase{true, "type 1\nanswer yes", false, "no", "unanswered question"},
                      MessageCase{true, "answer text 5", false, "no",
                                  "question cannot take 'answer text *' (line 1)"}));

struct KeypadCase {
    const char* script;
    bool masked;
    bool confirmed;
    const char* value;
    const char* answer;
    const char* note;
};

void PrintTo(const KeypadCase& c, std::ostream* os) {
    *os << c.script;
}

class Keypads : public ::testing::TestWithParam<KeypadCase> {};

TEST_P(Keypads, TypeTheScriptedTextOrKeepTheDefault) {
    const KeypadCase& c = GetParam();
    ScriptedUi ui(Script::parse(c.script));
    std::string value = "1";
    KeypadRequest request{"VENDA", "Qtde", "", 10, c.masked};
    // value starts as "1" and changes only when a text answer is confirmed.
    EXPECT_EQ(ui.numericKeypad(request, value), c.confirmed);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(ui.records().front().text, "VENDA: Qtde");
    EXPECT_EQ(ui.records().front().answer, c.answer);
    EXPECT_EQ(notesOf(ui), noteIf(c.note));
}

// A masked keypad records one '*' per byte, so "4711" becomes "text ****". A quoted "" sets the
// value to empty and records "text ". Without a fitting answer the keypad cancels and keeps "1".
INSTANTIATE_TEST_SUITE_P(
    ScriptedDialogs, Keypads,
    ::testing::Values(KeypadCase{"answer text 42", false, true, "42", "text 42", ""},
                      KeypadCase{"answer text \"\"", false, true, "", "text ", ""},
                      KeypadCase{"answer text 4711", true, true, "4711", "text ****", ""},
                      KeypadCase{"answer cancel", false, false, "1", "cancel", ""},
                      KeypadCase{"", false, false, "1", "cancel", "unanswered keypad"},
                      KeypadCase{"answer yes", false, false, "1", "cancel",
                                 "keypad cannot take 'answer yes' (line 1)"}));

struct PickCase {
    const char* script;
    bool picked;
    int row;
    const char* note;
};

void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.script;
}

class Picks : public ::testing::TestWithParam<PickCase> {
protected:
    // Three rows, left at row 0 by first(), so a failed or cancelled pick shows up as recNo 0.
    static core::DataSet consumers() {
        core::DataSet data(std::vector<core::FieldDef>(2));
        data.fieldDefs()[0].name = "CDCONSUMIDOR";
        data.fieldDefs()[1].name = "NMCONSUMIDOR";
        for (const auto& [code, name] :
             {std::pair{"001", "ANA"}, std::pair{"002", "BEATRIZ"}, std::pair{"003", "CARLOS"}}) {
            const std::vector<core::Value> row{std::string(code), std::string(name)};
            data.appendRow(row);
        }
        data.first();
        return data;
    }
};

TEST_P(Picks, MoveTheDatasetToTheChosenRow) {
    const PickCase& c = GetParam();
    ScriptedUi ui(Script::parse(c.script));
    core::DataSet data = consumers();
    EXPECT_EQ(ui.search(data, {"Consumidores"}), c.picked);
    EXPECT_EQ(data.recNo(), c.row);
    EXPECT_EQ(ui.records().front().text, "Consumidores");
    EXPECT_EQ(ui.records().front().answer, c.picked ? "row " + std::to_string(c.row) : "cancel");
    EXPECT_EQ(notesOf(ui), noteIf(c.note));
}

// Rows count from 0: "pick 2" is CARLOS, and BEATRIZ is row 1. Field=value matching is exact in
// case, so "ana" finds nothing. A faulty pick is noted with its cause and leaves the cursor at row
// 0, while a plain cancel leaves no note.
INSTANTIATE_TEST_SUITE_P(
    ScriptedDialogs, Picks,
    ::testing::Values(
        PickCase{"answer pick 2", true, 2, ""},
        PickCase{"answer pick NMCONSUMIDOR=BEATRIZ", true, 1, ""},
        PickCase{"answer pick 3", false, 0,
                 "search cannot take 'answer pick 3': row 3 is beyond the 3 rows"},
        PickCase{"answer pick NOME=ANA", false, 0,
                 "search cannot take 'answer pick NOME=ANA': no field NOME"},
        PickCase{
            "answer pick NMCONSUMIDOR=ana", false, 0,
            "search cannot take 'answer pick NMCONSUMIDOR=ana': no row has NMCONSUMIDOR = ana"},
        PickCase{"answer cancel", false, 0, ""}, PickCase{"", false, 0, "unanswered search"}));

TEST(ScriptedDialogs, AdditionalInfoGivesTenAnswersOrNone) {
    // The info answer is split on '|' and padded to ten values, so "a||c" gives a, empty, c and
    // seven empties. The second call cancels as scripted with no note. The third finds no answer
    // left and cancels with a note.
    ScriptedUi ui(Script::parse("answer info a||c\nanswer cancel"));
    const std::vector<std::string> inputs(15, "x");
    EXPECT_EQ(ui.additionalInfo(inputs),
              (std::vector<std::string>{"a", "", "c", "", "", "", "", "", "", ""}));
    EXPECT_EQ(ui.additionalInfo(inputs), std::nullopt);
    EXPECT_EQ(ui.additionalInfo(inputs), std::nullopt);
    // The recorded answer is the padded list joined again by '|'.
    EXPECT_EQ(answersOf(ui), (Texts{"additional_info: info a||c|||||||", "additional_info: cancel",
                                    "additional_info: cancel"}));
    EXPECT_EQ(notesOf(ui), Texts{"unanswered additional_info"});
}

struct EditCase {
    const char* script;
    bool confirmed;
    Texts values;  // NMCONSUMIDOR, DSEMAILCONS, NRCEPCONS afterwards
    const char* answer;
    const char* note;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.script;
}

class ConsumerEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(ConsumerEdits, TypeTheScriptedValuesOrLeaveTheFieldsAsTheyCame) {
    const EditCase& c = GetParam();
    ScriptedUi ui(Script::parse(c.script));
    ConsumerEditRequest edited = test::sampleConsumerEdit();
    EXPECT_EQ(ui.editConsumer(edited), c.confirmed);
    EXPECT_EQ(test::valuesOf(edited), c.values);
    const DialogRecord& shown = ui.records().front();
    EXPECT_EQ(shown.kind, "consumer_edit");
    EXPECT_EQ(shown.text, "Consumidor 000000000000000001234 do cliente 000001");
    EXPECT_EQ(shown.answer, c.answer);
    EXPECT_EQ(notesOf(ui), noteIf(c.note));
}

// The three watched fields as the sample request delivers them; every cancelled or rejected edit
// must leave them so.
const Texts kAsShown{"Ana Souza", "", "01000000"};

INSTANTIATE_TEST_SUITE_P(
    ScriptedDialogs, ConsumerEdits,
    ::testing::Values(
        EditCase{"answer ok", true, kAsShown, "ok", ""},
        EditCase{"answer edit DSEMAILCONS=ana@x.io|NRCEPCONS=\"\"",
                 true,
                 {"Ana Souza", "ana@x.io", ""},
                 "edit DSEMAILCONS=ana@x.io|NRCEPCONS=",
                 ""},
        EditCase{"answer edit \"NMCONSUMIDOR=Ana B. Souza\"",
                 true,
                 {"Ana B. Souza", "", "01000000"},
                 "edit NMCONSUMIDOR=Ana B. Souza",
                 ""},
        EditCase{"answer edit DSEMAILCONS=çãçãçãçãçã",
                 true,
                 {"Ana Souza", "çãçãçãçãçã", "01000000"},
                 "edit DSEMAILCONS=çãçãçãçãçã",
                 ""},
        EditCase{"answer cancel", false, kAsShown, "cancel", ""},
        EditCase{"", false, kAsShown, "cancel", "unanswered consumer_edit"},
        EditCase{"answer yes", false, kAsShown, "cancel",
                 "consumer_edit cannot take 'answer yes' (line 1)"},
        EditCase{"answer edit DSEMAILCONS=a@x.io|NOME=Ana", false, kAsShown, "cancel",
                 "consumer_edit cannot take 'answer edit DSEMAILCONS=a@x.io|NOME=Ana': "
                 "no field NOME"},
        EditCase{"answer edit NRCEPCONS=1|DSEMAILCONS=ana@x.io.br", false, kAsShown, "cancel",
                 "consumer_edit cannot take 'answer edit NRCEPCONS=1|DSEMAILCONS=ana@x.io.br': "
                 "DSEMAILCONS takes at most 10 characters, not 11"}));

TEST(ScriptedDialogs, ConsumerEditingShowsTheErrorOfAFailedSave) {
    ScriptedUi ui(Script::parse("answer cancel"));
    // The last request field holds a save error, which the record appends to the text in
    // parentheses.
    ConsumerEditRequest request{"42", "000001", {}, "Não foi possível gravar: disco cheio"};
    EXPECT_FALSE(ui.editConsumer(request));
    EXPECT_EQ(ui.records().front().text,
              "Consumidor 42 do cliente 000001 (Não foi possível gravar: disco cheio)");
}

// These screens take no answer. They record fixed answers and leave "answer yes" for the question
// after them.
TEST(ScriptedDialogs, ScreensWithoutAnswersAreRecorded) {
    ScriptedUi ui(Script::parse("answer yes"));
    std::vector<std::string> work{"a", "b"};
    ui.showProgress({"Aguarde", 0.5});
    ui.hideProgress();
    ui.fiscalReports();
    ui.presenceList(work);
    ui.turnstileImport(work);
    EXPECT_EQ(answersOf(ui), (Texts{"progress: shown", "progress: hidden",
                                    "fiscal_reports: ", "presence_list: ", "turnstile_import: "}));
    EXPECT_TRUE(ui.message(question("Confirma?")));  // the answer is still there
}

TEST(ScriptedDialogs, HandlersTakeAnswersInOrderIncludingQueuedCalls) {
    // The click on btnOnPanel runs the handler. Its question takes yes and its keypad takes "text
    // 42". The posted question runs after the handler returns and takes no, since text after '#'
    // is ignored. The "+10" line then clicks sbtEnter 10 virtual ms later, which closes the form.
    ScriptedUi ui(
        Script::parse("click btnOnPanel\n"
                      "answer yes\n"
                      "answer text 42\n"
                      "answer no  # for the queued question\n"
                      "+10 click sbtEnter\n"));
    FakeForm form(ui);
    std::string typed;
    form.onClick = [&](std::string_view control) {
        if (control != "btnOnPanel" || !ui.message(question("Cadastrar?"))) {
            return;
        }
        ui.numericKeypad({"CPF", "", "", 11, false}, typed);
        ui.post([&] { form.log(ui.message(question("Imprimir?")) ? "print" : "no print"); });
    };
    ui.runModal(form);
    EXPECT_EQ(typed, "42");
    EXPECT_EQ(answersOf(ui), (Texts{"question: yes", "keypad: text 42", "question: no"}));
    EXPECT_EQ(form.calls.back(), "10 click sbtEnter");
    // The posted call logs at virtual time 0, before the delayed click.
    EXPECT_EQ(form.calls.end()[-2], "0 no print");
    EXPECT_TRUE(notesOf(ui).empty());
}

TEST(ScriptedDialogs, AnswersNoDialogTookAreSkippedWithANote) {
    // The click line is reached with "answer yes" still unused, so it is dropped with a note.
    // "answer no" comes after the click and stays for the question asked once runModal returns.
    ScriptedUi ui(Script::parse("answer yes\nclick sbtEnter\nanswer no"));
    FakeForm form(ui);
    ui.runModal(form);
    EXPECT_EQ(notesOf(ui), Texts{"unused answer 'yes' (line 1)"});
    EXPECT_FALSE(ui.message(question("Sair?")));
    EXPECT_EQ(answersOf(ui), Texts{"question: no"});
}

// A text no keypad took may be a password: its note and the transcript JSON show one '*' per
// byte, as the keypad's record does for a masked request; other answers stay as written.
TEST(ScriptedDialogs, NotesOfUnusedTextAnswersAreMasked) {
    const struct {
        const char* script;
        bool askQuestion;  // a question takes the next answer before the click
        std::string note;
    } cases[] = {
        {"answer text 1234\nclick sbtEnter", false, "unused answer 'text ****' (line 1)"},
        {"answer text s3nh@\nclick sbtEnter", false, "unused answer 'text *****' (line 1)"},
        {"answer text 1234\nclick sbtEnter", true,
         "question cannot take 'answer text ****' (line 1)"},
        {"answer pick 2\nclick sbtEnter", false, "unused answer 'pick 2' (line 1)"},
        {"answer info 1234|5678\nclick sbtEnter", false, "unused answer 'info 1234|5678' (line 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptedUi ui(Script::parse(c.script));
        // The question refuses a text answer, and its note quotes the answer masked.
        if (c.askQuestion) {
            EXPECT_FALSE(ui.message(question("Sair?")));
        }
        FakeForm form(ui);
        ui.runModal(form);
        EXPECT_EQ(notesOf(ui).at(0), c.note);
        const std::string json = ui.transcriptJson().dump();
        // For text answers, neither the digits nor the password may appear anywhere in the
        // transcript JSON.
        if (std::string(c.script).starts_with("answer text")) {
            EXPECT_EQ(json.find("1234"), std::string::npos) << json;
            EXPECT_EQ(json.find("s3nh@"), std::string::npos) << json;
        }
    }
}

}  // namespace
}  // namespace consumidor::platform::scripted
