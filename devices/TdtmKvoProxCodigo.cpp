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

std::string TdtmKvoProxCodigo::PrxBiometria(const std::string& CDFILIAL) {
    const std::string sequence = "CADBIOMETRIA." + CDFILIAL;
    for (int attempt = 1;; ++attempt) {
        try {
            return std::to_string(draw(sequence, CDFILIAL));
        } catch (const db::DataError&) {
            if (attempt == kAttempts) {
                throw;
            }
        }
    }
}

long long TdtmKvoProxCodigo::draw(const std::string& sequence, const std::string& CDFILIAL) {
    long long code = 0;
    database_.transaction([&] {
        acmPrxCodigoSeq_.setParam("NMSEQ", sequence);
        if (acmPrxCodigoSeq_.execSQL() == 0) {
            // A new sequence starts after the codes already written for the branch.
            adqMaxCadBiometria_.close();
            adqMaxCadBiometria_.setParam("CDFILIAL", CDFILIAL);
            adqMaxCadBiometria_.open();
            const std::int64_t highest = adqMaxCadBiometria_.fieldByName("NRULTIMO").asInteger();
            acmInsCodigoSeq_.setParam("NMSEQ", sequence);
            acmInsCodigoSeq_.setParam("NRULTIMO", highest + 1);
            acmInsCodigoSeq_.execSQL();
        }
        adqCodigoSeq_.close();
        adqCodigoSeq_.setParam("NMSEQ", sequence);
        adqCodigoSeq_.open();
        code = adqCodigoSeq_.fieldByName("NRULTIMO").asInteger();
    });
    return code;
}

}  // namespace consumidor::devices
