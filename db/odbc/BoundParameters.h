#pragma once
// The values bound to a prepared statement's "?" markers for one execution. The driver reads
// them through pointers when the statement runs, so they stay here, unmoved, until then;
// when this goes the statement forgets the bindings.

#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/odbc/OdbcHandle.h"

namespace consumidor::db {

struct ParameterSlot;  // one marker's value in the form the driver reads

class BoundParameters {
public:
    // Binds to the n-th marker the value params holds under names[n], null when it holds
    // none. Text is read in place from params, which must outlive the execution.
    BoundParameters(const OdbcHandle& statement, const std::vector<std::string>& names,
                    const Params& params);
    ~BoundParameters();
    BoundParameters(const BoundParameters&) = delete;
    BoundParameters& operator=(const BoundParameters&) = delete;

private:
    const OdbcHandle& statement_;
    std::vector<ParameterSlot> slots_;  // sized once: the driver holds pointers into it
};

}  // namespace consumidor::db
