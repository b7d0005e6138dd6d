#pragma once
// Small guards the form's flows use so that a step is undone however the flow ends.

#include "core/DataSet.h"
#include "platform/ControlModel.h"

namespace consumidor::form {

// Hides a label (the "validating" notice) when the scope ends.
class HiddenOnExit {
public:
    explicit HiddenOnExit(platform::Control& label) : label_(label) {}
    ~HiddenOnExit() { label_.setVisible(false); }
    HiddenOnExit(const HiddenOnExit&) = delete;
    HiddenOnExit& operator=(const HiddenOnExit&) = delete;

private:
    platform::Control& label_;
};

// Clears and switches off the filter of whatever dataset the reference points at when the
// scope ends.
class FilterCleared {
public:
    explicit FilterCleared(core::DataSet*& data) : data_(data) {}
    ~FilterCleared() {
        if (data_ != nullptr) {
            data_->clearFilter();
        }
    }
    FilterCleared(const FilterCleared&) = delete;
    FilterCleared& operator=(const FilterCleared&) = delete;

private:
    core::DataSet*& data_;
};

}  // namespace consumidor::form
