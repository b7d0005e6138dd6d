/*
 * Keeps each control's live state and tells observers about real changes. Each Control copies its
 * declared values from its ControlSpec. Every setter stores through assign and calls changed only
 * when the value differs, and changed passes the control to the model's notify, which calls the
 * observers in the order they were added. The ControlModel builds the controls in description
 * order, indexes them by name, and refuses a name declared twice.
 */
#include "platform/ControlModel.h"

#include <stdexcept>
#include <utility>

namespace consumidor::platform {

namespace {

// Stores a new value and tells whether it differed, so that views are only woken for real
// changes.
template <class T>
bool assign(T& field, T value) {
    // Equal values stop here, so setting a caption of "" on an empty caption wakes no view.
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

}  // namespace

Control::Control(ControlModel& model, const ControlSpec& spec)
    : model_(&model),
      name_(spec.name),
      kind_(spec.kind),
      parent_(spec.parent),
      tag_(spec.tag),
      interval_(spec.interval),
      caption_(spec.caption),
      enabled_(spec.enabled),
      visible_(spec.visible),
      bounds_(spec.bounds),
      colour_(spec.colour),
      fontColour_(spec.fontColour) {}

void Control::setCaption(std::string caption) {
    if (assign(caption_, std::move(caption))) {
        changed();
    }
}

void Control::setEnabled(bool on) {
    if (assign(enabled_, on)) {
        changed();
    }
}

void Control::setVisible(bool on) {
    if (assign(visible_, on)) {
        changed();
    }
}

void Control::setBounds(Bounds b) {
    if (assign(bounds_, b)) {
        changed();
    }
}

void Control::moveTo(int left, int top) {
    // Width and height are kept: moving {0,0,100,30} to (10,20) gives {10,20,100,30}, with a
    // single notification.
    setBounds({left, top, bounds_.width, bounds_.height});
}

void Control::setColour(Rgb c) {
    if (assign(colour_, c)) {
        changed();
    }
}

void Control::setFontColour(Rgb c) {
    if (assign(fontColour_, c)) {
        changed();
    }
}

void Control::setRows(std::vector<std::vector<std::string>> rows) {
    if (assign(rows_, std::move(rows))) {
        changed();
    }
}

void Control::changed() {
    model_->notify(*this);
}

ControlModel::ControlModel(const std::vector<ControlSpec>& description) {
    controls_.reserve(description.size());
    for (const ControlSpec& spec : description) {
        auto control = std::make_unique<Control>(*this, spec);
        // The key views the control's own name, which lives as long as the model.
        if (!byName_.emplace(control->name(), control.get()).second) {
            // A duplicate makes the constructor throw, so no model is built at all.
            throw std::invalid_argument("control '" + control->name() + "' declared twice");
        }
        controls_.push_back(std::move(control));
    }
}

Control& ControlModel::operator[](std::string_view name) {
    Control* control = find(name);
    if (control == nullptr) {
        throw std::out_of_range("control '" + std::string(name) + "' not found");
    }
    return *control;
}

const Control& ControlModel::operator[](std::string_view name) const {
    // The const overload reuses the throwing lookup and only reads through it.
    return const_cast<ControlModel&>(*this)[name];
}

Control* ControlModel::find(std::string_view name) {
    auto it = byName_.find(name);
    // Unlike operator[], an unknown name gives nullptr rather than an exception.
    return it == byName_.end() ? nullptr : it->second;
}

void ControlModel::notify(const Control& c) {
    for (const Observer& observer : observers_) {
        observer(c);
    }
}

}  // namespace consumidor::platform
