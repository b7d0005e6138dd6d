#pragma once
// The user-interface port: the modal form's event loop, timers and every dialog the form
// opens. The Qt adapter shows real windows; the scripted adapter answers from a script on a
// virtual clock and records every dialog, so every flow runs headless in tests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataSet.h"
#include "core/MoreRows.h"
#include "platform/Clock.h"
#include "platform/ControlModel.h"

namespace consumidor::platform {

// Windows virtual-key codes: the form's key vocabulary, whatever the keyboard.
namespace vk {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Up = 38;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F3 = 114;
inline constexpr int F9 = 120;
}  // namespace vk

// Modifier keys held with a key-down.
struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What the modal form offers its event loop: the controls to draw and the handlers that
// clicks, keys and timers end in.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual ControlModel& controls() = 0;
    virtual void onShow() = 0;      // the form became visible
    virtual void onActivate() = 0;  // the form got the focus
    virtual void click(std::string_view control) = 0;
    virtual void keyDown(int key, ShiftState shift) = 0;
    virtual void keyPress(char ch) = 0;
};

// Message kinds of the notice dialog.
enum class MessageKind { Information = 0, Error = 3 };

// A notice (OK only) or a yes/no question.
struct MessageRequest {
    std::string text;
    bool question = false;
    MessageKind kind = MessageKind::Error;
    std::string screenCode;  // shown in the dialog's corner; the terminal's IDESQUEMA
};

// The on-screen numeric keypad.
struct KeypadRequest {
    std::string title;
    std::string prompt;
    std::string requiredText;  // shown when confirmed empty; empty allows an empty answer
    int maxLength = 0;
    bool masked = false;  // passwords
};

// One column of the search grid.
struct SearchColumn {
    std::string field;
    std::string caption;
    // How a cell is shown when not as its stored text (a taxpayer number with its mask);
    // the dialog still returns the stored value.
    std::function<std::string(const core::DataSet&, int recNo)> displayText;
    // The column that takes the grid's spare width (the name); the others fit their content.
    bool fillsWidth = false;
};

// The search grid over a dataset, showing these columns in this order.
struct SearchRequest {
    std::string title;
    std::vector<SearchColumn> columns;
    // The rows the dataset has still to receive (a list whose statement is still being read);
    // null when every row is in. The dialog fetches them as it needs them: a page as the
    // operator scrolls, and the rest while he reads, so that the filter and a pick reach them.
    core::MoreRows* moreRows = nullptr;
};

// Rows a list fetches at a time: more than a screen holds, few enough to arrive at once.
constexpr std::size_t kSearchPageRows = 500;

// The waiting window; progress in [0, 1] where the caller knows it.
struct ProgressRequest {
    std::string text;
    std::optional<double> progress;
};

// One field of the consumer registration screen.
struct ConsumerField {
    std::string column;   // the consumer's column; names the field for scripts and widgets
    std::string caption;  // the label beside the field
    int maxLength = 0;    // in characters, the screen taking no more; 0 for no limit
    std::string value;    // in: what the field shows; out: what the operator left in it
};

// The consumer registration screen on one consumer: its fields in the order shown.
struct ConsumerEditRequest {
    std::string consumer;  // the consumer's code, shown in the heading
    std::string client;    // its client's code, shown in the heading
    std::vector<ConsumerField> fields;
    std::string error;  // why the last confirmation could not be stored; empty at first
};

using TimerId = std::uint64_t;

class Ui : public Clock {
public:
    // Modal loop ------------------------------------------------------------------------------
    // Shows the form and runs events until close() is called.
    virtual void runModal(FormEvents& form) = 0;
    // Ends the modal loop after the current handler returns.
    virtual void close() = 0;
    // Lets pending events run (repaints, timers that are due, queued calls).
    virtual void processMessages() = 0;
    // Queues a call to run from the event loop after the current handler.
    virtual void post(std::function<void()> call) = 0;
    virtual void sleep(std::chrono::milliseconds ms) = 0;

    virtual void showForm() = 0;
    virtual void hideForm() = 0;
    // Brings the form's window to the foreground and to the front.
    virtual void bringToFront() = 0;

    // Timers repeat every interval until stopped.
    virtual TimerId startTimer(std::chrono::milliseconds interval,
                               std::function<void()> onTimeout) = 0;
    virtual void stopTimer(TimerId id) = 0;

    // Dialogs ---------------------------------------------------------------------------------
    // Notice: returns true when acknowledged. Question: true on yes.
    virtual bool message(const MessageRequest& request) = 0;
    // True when confirmed; the typed text is returned in value, which also holds the default.
    virtual bool numericKeypad(const KeypadRequest& request, std::string& value) = 0;
    // True when a row was chosen; the dataset then stands on it.
    virtual bool search(core::DataSet& data, const SearchRequest& request) = 0;
    // The additional-information dialog: fifteen input values in, ten answers out; empty
    // when cancelled.
    virtual std::optional<std::vector<std::string>> additionalInfo(
        const std::vector<std::string>& values) = 0;
    virtual void showProgress(const ProgressRequest& request) = 0;
    virtual void hideProgress() = 0;
    // Lets the windows on screen (the waiting window above all) repaint, delivering no input,
    // while the form waits for work done elsewhere. Nothing to do where nothing is drawn.
    virtual void repaint() {}
    // The consumer registration screen: true when the operator confirmed, the fields' values
    // then holding what he left in them (no longer than each field's maxLength); a cancel
    // leaves the values as they came.
    virtual bool editConsumer(ConsumerEditRequest& request) = 0;
    virtual void fiscalReports() = 0;
    // The presence list and turnstile import screens, each with its 16-element work array.
    virtual void presenceList(std::vector<std::string>& work) = 0;
    virtual void turnstileImport(std::vector<std::string>& work) = 0;
};

}  // namespace consumidor::platform
