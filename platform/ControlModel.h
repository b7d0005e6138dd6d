#pragma once
// The form's controls as data: one record per control (name, kind, parent, caption, state,
// bounds, tag, colours), declared once in a form description. The behaviour sets captions
// and states here; views (the Qt window, tests) observe the records and draw them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace consumidor::platform {

enum class ControlKind { Form, Panel, Label, Button, Shape, Edit, Grid, Timer };

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Bounds&) const = default;
};

// Colours are 0xRRGGBB. The original platform stores them as 0xBBGGRR integers; the
// description converts, so views can use these directly.
using Rgb = std::uint32_t;
inline constexpr Rgb kDefaultColour = 0xFF000000;  // "use the view's default"

// What a form description declares for one control.
struct ControlSpec {
    std::string_view name;
    ControlKind kind;
    std::string_view parent;  // empty for the form itself
    std::string_view caption;
    Bounds bounds;
    int tag = 0;
    bool enabled = true;
    bool visible = true;
    Rgb colour = kDefaultColour;      // background / brush
    Rgb fontColour = kDefaultColour;  // text
    int interval = 0;                 // timers: milliseconds
};

class ControlModel;

// One control's live state. Setters notify the model's observers when a value changes.
class Control {
public:
    Control(ControlModel& model, const ControlSpec& spec);

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    const std::string& parent() const { return parent_; }
    int tag() const { return tag_; }
    int interval() const { return interval_; }

    const std::string& caption() const { return caption_; }
    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }
    const Bounds& bounds() const { return bounds_; }
    int left() const { return bounds_.left; }
    Rgb colour() const { return colour_; }
    Rgb fontColour() const { return fontColour_; }
    // A grid's rows: each the texts of its cells in column order.
    const std::vector<std::vector<std::string>>& rows() const { return rows_; }

    void setCaption(std::string caption);
    void setEnabled(bool on);
    void setVisible(bool on);
    void setBounds(Bounds b);
    void moveTo(int left, int top);
    void setColour(Rgb c);
    void setFontColour(Rgb c);
    void setRows(std::vector<std::vector<std::string>> rows);

private:
    void changed();

    ControlModel* model_;
    std::string name_;
    ControlKind kind_;
    std::string parent_;
    int tag_;
    int interval_;
    std::string caption_;
    bool enabled_;
    bool visible_;
    Bounds bounds_;
    Rgb colour_;
    Rgb fontColour_;
    std::vector<std::vector<std::string>> rows_;
};

class ControlModel {
public:
    using Observer = std::function<void(const Control&)>;

    explicit ControlModel(const std::vector<ControlSpec>& description);
    ControlModel(const ControlModel&) = delete;
    ControlModel& operator=(const ControlModel&) = delete;

    // The control of that name; throws std::out_of_range naming it when absent.
    Control& operator[](std::string_view name);
    const Control& operator[](std::string_view name) const;
    Control* find(std::string_view name);
    const Control* find(std::string_view name) const {
        const auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    // Every control in declaration order (parents before children).
    const std::vector<std::unique_ptr<Control>>& all() const { return controls_; }

    // Observers are called after every change of a control's state.
    void observe(Observer o) { observers_.push_back(std::move(o)); }

private:
    friend class Control;
    void notify(const Control& c);

    std::vector<std::unique_ptr<Control>> controls_;
    std::unordered_map<std::string_view, Control*> byName_;
    std::vector<Observer> observers_;
};

}  // namespace consumidor::platform
