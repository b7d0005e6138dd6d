#pragma once
// Keeps the IdBio reader of this register in step with the consumers' templates in the
// central database: the reader's settings, new templates written, changed ones rewritten,
// each write recorded in CADBIOMETRIA for this register.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "db/Query.h"
#include "form/Subsystem.h"

namespace consumidor::devices {

// The reader's template id of a consumer: the first 20 characters of its CDIDCONSUMID,
// without surrounding blanks, as a decimal whole number; nothing when they are not one (or
// do not fit in 64 bits).
std::optional<std::int64_t> templateIdOf(const std::string& CDIDCONSUMID);

class FingerprintTemplates : form::Subsystem {
public:
    // Failed passes after which a phase gives up, and the pause between passes.
    static constexpr int kMaxFailures = 30;
    static constexpr std::chrono::milliseconds kPause{100};

    explicit FingerprintTemplates(const form::FormParts& parts);

    void AlterarParams();
    void SalvarDigital();

private:
    // Writes one row's template; returns the reader's status.
    using WriteRow = std::function<std::int32_t(std::int64_t id)>;

    // Runs a phase's passes over a query until one ends well or kMaxFailures failed; the
    // waiting window shows text meanwhile. Nothing at all when the query has no rows.
    void runPhase(db::Query& rows, const std::string& text, const WriteRow& write);
    // One pass over every row, from the first, until a write fails; the status it ended with.
    std::int32_t writeAll(db::Query& rows, const std::string& text, const WriteRow& write);
    void reopen(db::Query& rows);
    std::optional<std::int64_t> rowTemplateId(const db::Query& rows) const;
    void registerSent(const db::Query& rows, bool firstTime);

    db::Query adqCadBiometria_;
    db::Query adqPesqDigitalBio_;
    db::Query adqPesqDigitalAtu_;
    db::Query acmInsCadBiometria_;
    db::Query acmUpdCadBiometria_;
};

}  // namespace consumidor::devices
