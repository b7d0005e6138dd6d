#pragma once
// The rows a dataset has still to receive: a long list is shown while its statement is still
// being read, and whoever shows it asks for more as the operator scrolls, filters or waits.

#include <cstddef>

namespace consumidor::core {

class MoreRows {
public:
    virtual ~MoreRows() = default;
    // Appends up to `rows` more rows to the dataset; false once every row is in.
    virtual bool fetchMore(std::size_t rows) = 0;
    virtual bool allFetched() const = 0;
};

}  // namespace consumidor::core
