// The scripted UI's dialogs: each takes its answer from where the script stands and leaves a
// record in the transcript.

#include <algorithm>

#include "core/Text.h"
#include "platform/scripted/ScriptedUi.h"

namespace consumidor::platform::scripted {

namespace {

constexpr std::size_t kAdditionalInfoAnswers = 10;

std::string joinWithBars(const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        joined += (i == 0 ? "" : "|") + values[i];
    }
    return joined;
}

bool isAcceptance(const std::optional<Answer>& answer) {
    return answer && (answer->kind == Answer::Kind::Yes || answer->kind == Answer::Kind::Ok);
}

// Fetches the rows still to come until the dataset holds `rows` rows or has them all, as the
// list does when the operator scrolls down.
void fetchUpTo(core::DataSet& data, core::MoreRows* more, int rows) {
    while (more != nullptr && data.recordCount() < rows &&
           more->fetchMore(platform::kSearchPageRows)) {
    }
}

void fetchEveryRow(core::MoreRows* more) {
    while (more != nullptr && more->fetchMore(platform::kSearchPageRows)) {
    }
}

// Moves the dataset to the picked row, fetching the rows still to come as far as the pick
// needs them (a row past those in, a value no row in holds); the reason when it fits no row.
std::string pickRow(core::DataSet& data, core::MoreRows* more, const Answer& pick) {
    if (!data.active()) {
        return "the search's dataset is closed";
    }
    if (pick.kind == Answer::Kind::PickRow) {
        fetchUpTo(data, more, pick.row + 1);
        if (pick.row >= data.recordCount()) {
            return "row " + std::to_string(pick.row) + " is beyond the " +
                   std::to_string(data.recordCount()) + " rows";
        }
        data.moveTo(pick.row);
        return {};
    }
    if (data.fieldIndex(pick.field) < 0) {
        return "no field " + pick.field;
    }
    if (data.locate(pick.field, pick.value)) {
        return {};
    }
    fetchEveryRow(more);
    if (!data.locate(pick.field, pick.value)) {
        return "no row has " + pick.field + " = " + pick.value;
    }
    return {};
}

// Types the edits into the registration screen's fields; the reason when the screen could
// not take them, in which case no field is changed.
std::string typeEdits(ConsumerEditRequest& request, const std::vector<FieldValue>& edits) {
    std::vector<ConsumerField*> targets;
    for (const FieldValue& edit : edits) {
        const auto field =
            std::find_if(request.fields.begin(), request.fields.end(),
                         [&](const ConsumerField& f) { return f.column == edit.field; });
        if (field == request.fields.end()) {
            return "no field " + edit.field;
        }
        // The screen's inputs take no more than the field's width.
        const std::size_t length = core::characterCount(edit.value);
        if (field->maxLength > 0 && length > static_cast<std::size_t>(field->maxLength)) {
            return edit.field + " takes at most " + std::to_string(field->maxLength) +
                   " characters, not " + std::to_string(length);
        }
        targets.push_back(&*field);
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
        targets[i]->value = edits[i].value;
    }
    return {};
}

}  // namespace

bool ScriptedUi::message(const MessageRequest& request) {
    spend();
    const std::string kind = request.question ? "question" : "message";
    Reply reply = replyFor(
        kind, {Answer::Kind::Yes, Answer::Kind::No, Answer::Kind::Ok, Answer::Kind::Cancel});
    // A notice nobody answered is simply acknowledged; a question is declined.
    const bool acknowledged = reply.missing && !request.question;
    if (acknowledged) {
        reply.problem.clear();
    }
    const bool accepted = acknowledged || isAcceptance(reply.answer);
    const std::string answer = reply.answer ? reply.answer->describe() : (accepted ? "ok" : "no");
    record({kind, request.text, request.screenCode, static_cast<int>(request.kind), answer, now()},
           reply.problem);
    return accepted;
}

bool ScriptedUi::numericKeypad(const KeypadRequest& request, std::string& value) {
    spend();
    const Reply reply = replyFor("keypad", {Answer::Kind::Text, Answer::Kind::Cancel});
    const bool typed = reply.answer && reply.answer->kind == Answer::Kind::Text;
    if (typed) {
        value = reply.answer->value;
    }
    // Passwords stay out of the transcript, which may be written to a file.
    const std::string shown = request.masked ? std::string(value.size(), '*') : value;
    const std::string text = request.title.empty() || request.prompt.empty()
                                 ? request.title + request.prompt
                                 : request.title + ": " + request.prompt;
    record("keypad", text, typed ? "text " + shown : "cancel", reply.problem);
    return typed;
}

bool ScriptedUi::search(core::DataSet& data, const SearchRequest& request) {
    spend();
    Reply reply =
        replyFor("search", {Answer::Kind::PickRow, Answer::Kind::PickField, Answer::Kind::Cancel});
    bool picked = reply.answer && reply.answer->kind != Answer::Kind::Cancel;
    if (picked) {
        const std::string refusal = pickRow(data, request.moreRows, *reply.answer);
        if (!refusal.empty()) {
            reply.problem =
                "search cannot take 'answer " + reply.answer->describe() + "': " + refusal;
            picked = false;
        }
    }
    record("search", request.title, picked ? "row " + std::to_string(data.recNo()) : "cancel",
           reply.problem);
    return picked;
}

std::optional<std::vector<std::string>> ScriptedUi::additionalInfo(
    const std::vector<std::string>& values) {
    spend();
    const Reply reply = replyFor("additional_info", {Answer::Kind::Info, Answer::Kind::Cancel});
    std::optional<std::vector<std::string>> answers;
    if (reply.answer && reply.answer->kind == Answer::Kind::Info) {
        answers = reply.answer->info;
        answers->resize(std::max(answers->size(), kAdditionalInfoAnswers));
    }
    record("additional_info", joinWithBars(values),
           answers ? "info " + joinWithBars(*answers) : "cancel", reply.problem);
    return answers;
}

void ScriptedUi::showProgress(const ProgressRequest& request) {
    spend();
    record("progress", request.text, "shown");
}

void ScriptedUi::hideProgress() {
    spend();
    record("progress", "", "hidden");
}

bool ScriptedUi::editConsumer(ConsumerEditRequest& request) {
    spend();
    Reply reply =
        replyFor("consumer_edit", {Answer::Kind::Ok, Answer::Kind::Edit, Answer::Kind::Cancel});
    bool confirmed = reply.answer && reply.answer->kind != Answer::Kind::Cancel;
    if (confirmed && reply.answer->kind == Answer::Kind::Edit) {
        const std::string refusal = typeEdits(request, reply.answer->edits);
        if (!refusal.empty()) {
            reply.problem =
                "consumer_edit cannot take 'answer " + reply.answer->describe() + "': " + refusal;
            confirmed = false;
        }
    }
    // What the screen shows: its heading, and the error of a save that failed.
    std::string text = "Consumidor " + request.consumer + " do cliente " + request.client;
    if (!request.error.empty()) {
        text += " (" + request.error + ")";
    }
    record("consumer_edit", std::move(text), confirmed ? reply.answer->describe() : "cancel",
           reply.problem);
    return confirmed;
}

void ScriptedUi::fiscalReports() {
    spend();
    record("fiscal_reports", "", "");
}

void ScriptedUi::presenceList(std::vector<std::string>& work) {
    spend();
    record("presence_list", joinWithBars(work), "");
}

void ScriptedUi::turnstileImport(std::vector<std::string>& work) {
    spend();
    record("turnstile_import", joinWithBars(work), "");
}

// The answer where the script stands, when it is one the dialog can take. An answer of
// another kind is used up all the same, so the answers after it keep their places.
ScriptedUi::Reply ScriptedUi::replyFor(std::string_view dialog,
                                       std::initializer_list<Answer::Kind> fitting) {
    std::optional<Item> item = cursor_.takeAnswer();
    if (!item) {
        return {std::nullopt, "unanswered " + std::string(dialog), true};
    }
    Answer answer = std::get<Answer>(std::move(item->action));
    if (std::find(fitting.begin(), fitting.end(), answer.kind) == fitting.end()) {
        // Used up unused: a text stays masked, as an unused answer's note keeps it.
        return {std::nullopt,
                std::string(dialog) + " cannot take 'answer " + answer.describeMasked() +
                    "' (line " + std::to_string(item->line) + ")",
                false};
    }
    return {std::move(answer), {}, false};
}

void ScriptedUi::record(DialogRecord record, const std::string& problem) {
    transcript_.add(std::move(record));
    if (!problem.empty()) {
        note(problem);
    }
}

void ScriptedUi::record(std::string kind, std::string text, std::string answer,
                        const std::string& problem) {
    record({std::move(kind), std::move(text), "", -1, std::move(answer), now()}, problem);
}

}  // namespace consumidor::platform::scripted
