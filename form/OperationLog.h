#pragma once
// The two daily trace logs under the executable directory: the consumer log, written while a
// consumer is identified, and the HR badge service log. One line per call, opened, appended
// and closed each time, so nothing is held open between calls and a crash loses no line.

#include <filesystem>
#include <string_view>

#include "platform/Clock.h"

namespace consumidor::form {

class OperationLog {
public:
    OperationLog(std::filesystem::path home, const platform::Clock& clock);

    // Appends to dados/Consumidor/ConsumidorYYYY/ConsumidorDDMMYY.txt. Every error is
    // swallowed: a full disk or a read-only directory never stops a sale.
    void consumer(std::string_view message) const noexcept;

    // Appends to Dados/LogRev00400/LogRev00400_YYYY/Rev00400_DDMM.txt; throws
    // std::runtime_error naming the file when it cannot be written.
    void hrBadge(std::string_view message) const;

    std::filesystem::path consumerLogFile() const;
    std::filesystem::path hrBadgeLogFile() const;

private:
    void append(const std::filesystem::path& file, std::string_view message) const;

    std::filesystem::path home_;
    const platform::Clock& clock_;
};

}  // namespace consumidor::form
