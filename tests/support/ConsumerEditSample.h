#pragma once
// A registration screen's request with three fields, shared by the tests of every UI adapter.

#include <string>
#include <vector>

#include "platform/Ui.h"

namespace consumidor::test {

inline platform::ConsumerEditRequest sampleConsumerEdit() {
    return {"000000000000000001234",
            "000001",
            {{"NMCONSUMIDOR", "Nome", 50, "Ana Souza"},
             {"DSEMAILCONS", "E-mail", 10, ""},
             {"NRCEPCONS", "CEP", 8, "01000000"}},
            ""};
}

// The fields' values in their order.
inline std::vector<std::string> valuesOf(const platform::ConsumerEditRequest& request) {
    std::vector<std::string> values;
    for (const platform::ConsumerField& field : request.fields) {
        values.push_back(field.value);
    }
    return values;
}

}  // namespace consumidor::test
