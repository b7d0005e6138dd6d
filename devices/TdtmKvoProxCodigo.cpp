/*
 * Draws per-branch fingerprint registration codes from a sequence row named after the branch.
 * PrxBiometria retries draw on data errors. Each draw advances the sequence, creating it from the
 * branch's highest existing code when it is missing. It then reads the value back and hands it to
 * the caller's record step inside the same transaction.
 */
#include "devices/TdtmKvoProxCodigo.h"

namespace consumidor::devices {

namespace {

// Tills creating a sequence at once collide on its key; the losers draw again.
constexpr int kAttempts = 3;

}  // namespace

TdtmKvoProxCodigo::TdtmKvoProxCodigo(db::Database& database)
    : database_(database),
      acmPrxCodigoSeq_(database, "acmPrxCodigoSeq"),
      acmInsCodigoSeq_(database, "acmInsCodigoSeq"),
      adqCodigoSeq_(database, "adqCodigoSeq"),
      adqMaxCadBiometria_(database, "adqMaxCadBiometria") {}

// Keeps the drawn code; there is no record step of its own.
std::string TdtmKvoProxCodigo::PrxBiometria(const std::string& CDFILIAL) {
    std::string drawn;
    PrxBiometria(CDFILIAL, [&](const std::string& code) { drawn = code; });
    return drawn;
}

void TdtmKvoProxCodigo::PrxBiometria(const std::string& CDFILIAL,
                                     const std::function<void(const std::string& code)>& record) {
    const std::string sequence = "CADBIOMETRIA." + CDFILIAL;
    // Only db::DataError is retried; the third one propagates, and other exceptions leave at once.
    for (int attempt = 1;; ++attempt) {
        try {
            draw(sequence, CDFILIAL, record);
            return;
        } catch (const db::DataError&) {
            if (attempt == kAttempts) {
                throw;
            }
        }
    }
}

void TdtmKvoProxCodigo::draw(const std::string& sequence, const std::string& CDFILIAL,
                             const std::function<void(const std::string& code)>& record) {
    database_.transaction([&] {
        acmPrxCodigoSeq_.setParam("NMSEQ", sequence);
        // Zero affected rows means this branch's sequence row does not exist yet.
        if (acmPrxCodigoSeq_.execSQL() == 0) {
            // A new sequence starts after the codes already written for the branch.
            adqMaxCadBiometria_.close();
            adqMaxCadBiometria_.setParam("CDFILIAL", CDFILIAL);
            adqMaxCadBiometria_.open();
            const std::int64_t highest = adqMaxCadBiometria_.fieldByName("NRULTIMO").asInteger();
            acmInsCodigoSeq_.setParam("NMSEQ", sequence);
            // Example: a highest code of 41 stores 42, which the read below returns as this draw's
            // code.
            acmInsCodigoSeq_.setParam("NRULTIMO", highest + 1);
            acmInsCodigoSeq_.execSQL();
        }
        adqCodigoSeq_.close();
        adqCodigoSeq_.setParam("NMSEQ", sequence);
        adqCodigoSeq_.open();
        // record is called within the same transaction callback as the increment.
        record(std::to_string(adqCodigoSeq_.fieldByName("NRULTIMO").asInteger()));
    });
}

}  // namespace consumidor::devices
