/*
 * Keeps the fingerprint reader's settings and stored templates in step with the consumer rows of
 * the database, for this till's branch, till and store. SalvarDigital opens the reader and empties
 * it when adqCadBiometria has no rows. It then runs two phases: new templates are saved and
 * recorded with a freshly drawn code, and changed ones are deleted, saved again and recorded by
 * update. Each phase runs passes of writeAll through runPhase, with up to kMaxFailures failed
 * passes and kPause between passes. Rows whose identifier is not numeric are logged and skipped.
 * The reader is closed through ReaderOpenedOnce whichever way each method ends.
 */
#include "devices/FingerprintTemplates.h"

#include <charconv>

#include "core/Text.h"
#include "devices/CIDBio.h"
#include "devices/TdtmKvoProxCodigo.h"

namespace consumidor::devices {

namespace {

// Reader parameters written at every start: numbers and values as the reader library
// defines them.
constexpr std::int32_t kParameterTimeLimit = 7;
constexpr std::int32_t kParameterFour = 4;
// AlterarParams makes at most this many passes, each followed by kPause.
constexpr int kParameterAttempts = 30;
// Only this many leading characters of CDIDCONSUMID are read; anything after them is ignored.
constexpr std::size_t kIdCharacters = 20;

// Progress texts shown while the new and changed templates are written.
const std::string kNewTemplatesText = "Validando os Dados do Leitor Biométrico.. Aguarde!";
const std::string kChangedTemplatesText = "Atualizando dados do Leitor Biométrico.. Aguarde!";

// Closes the reader however the work ends.
class ReaderOpenedOnce {
public:
    // Opens the reader and keeps the opening status; the destructor calls Terminate even when the
    // status is negative.
    ReaderOpenedOnce() : status_(CIDBio::Init()) {}
    ~ReaderOpenedOnce() {
        try {
            CIDBio::Terminate();
        } catch (const std::exception&) {
            // Nothing more to close.
        }
    }
    ReaderOpenedOnce(const ReaderOpenedOnce&) = delete;
    ReaderOpenedOnce& operator=(const ReaderOpenedOnce&) = delete;
    std::int32_t status() const { return status_; }

private:
    std::int32_t status_;
};

}  // namespace

// Example: "  00123  " trims to "00123" and gives 123; "12a" stops at 'a' and gives nothing. A
// leading '-' is accepted by from_chars, so "-5" gives -5.
std::optional<std::int64_t> templateIdOf(const std::string& CDIDCONSUMID) {
    const std::string digits = core::AllTrim(CDIDCONSUMID.substr(0, kIdCharacters));
    std::int64_t id = 0;
    const char* begin = digits.data();
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(begin, end, id);
    // The whole trimmed text must be consumed; a value that overflows 64 bits sets an error.
    if (digits.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return id;
}

FingerprintTemplates::FingerprintTemplates(const form::FormParts& parts)
    : Subsystem(parts),
      adqCadBiometria_(parts.services.database, "adqCadBiometria"),
      adqPesqDigitalBio_(parts.services.database, "adqPesqDigitalBio"),
      adqPesqDigitalAtu_(parts.services.database, "adqPesqDigitalAtu"),
      acmInsCadBiometria_(parts.services.database, "acmInsCadBiometria"),
      acmUpdCadBiometria_(parts.services.database, "acmUpdCadBiometria") {}

void FingerprintTemplates::AlterarParams() {
    // Held to the end of the method, so Terminate runs after the loop on every exit.
    const ReaderOpenedOnce opened;
    CIDBio reader;
    std::int32_t status = opened.status();
    // A failed opening is retried at each pass. Only the status of the second SetParameter decides
    // the outcome. The loop stops at the first non-negative status or after kParameterAttempts
    // passes.
    for (int attempts = 1;; ++attempts) {
        if (status < 0) {
            status = CIDBio::Init();
        }
        if (status >= 0) {
            reader.SetParameter(kParameterTimeLimit, "1000");
            status = reader.SetParameter(kParameterFour, "0");
        }
        ui().sleep(kPause);
        if (status >= 0 || attempts >= kParameterAttempts) {
            break;
        }
    }
}

void FingerprintTemplates::SalvarDigital() {
    const ReaderOpenedOnce reader;
    CIDBio idBio;
    adqCadBiometria_.close();
    adqCadBiometria_.open();
    // The reader is only cleared when it did open.
    if (adqCadBiometria_.isEmpty() && reader.status() >= 0) {
        // No register ever received a template: whatever the reader holds is not ours.
        idBio.DeleteAllTemplates();
    }
    TdtmKvoProxCodigo codes(database());
    runPhase(adqPesqDigitalBio_, kNewTemplatesText, [&](std::int64_t id) {
        const std::int32_t status =
            idBio.SaveTemplate(id, adqPesqDigitalBio_.fieldByName("DIGICONSUMIDOR").asString());
        if (status >= 0) {
            // The insert runs inside the code-drawing transaction. If drawing fails with a data
            // error three times, the exception leaves SalvarDigital.
            codes.PrxBiometria(params_.CDFILIAL, [&](const std::string& code) {
                acmInsCadBiometria_.setParam("CDCADBIOMETRIA", code);
                registerSent(adqPesqDigitalBio_, true);
            });
        }
        return status;
    });
    // Changed templates replace the old one under the same id. Their record is updated, with no
    // new code drawn.
    runPhase(adqPesqDigitalAtu_, kChangedTemplatesText, [&](std::int64_t id) {
        idBio.DeleteTemplate(id);
        const std::int32_t status =
            idBio.SaveTemplate(id, adqPesqDigitalAtu_.fieldByName("DIGICONSUMIDOR").asString());
        if (status >= 0) {
            registerSent(adqPesqDigitalAtu_, false);
        }
        return status;
    });
}

// Binds the till's three keys before each opening, so every pass sees the current rows.
void FingerprintTemplates::reopen(db::Query& rows) {
    rows.close();
    rows.setParam("CDFILIAL", params_.CDFILIAL);
    rows.setParam("CDCAIXA", params_.CDCAIXA);
    rows.setParam("CDLOJA", params_.CDLOJA);
    rows.open();
}

void FingerprintTemplates::runPhase(db::Query& rows, const std::string& text,
                                    const WriteRow& write) {
    reopen(rows);
    if (rows.isEmpty()) {
        return;
    }
    int failures = 0;
    std::int32_t status = -1;
    do {
        // The reader is opened again at every pass. When it fails, the pass is skipped and counts
        // as a failure.
        status = CIDBio::Init();
        ui().showProgress({text, 0.0});
        status = status < 0 ? status : writeAll(rows, text, write);
        if (status < 0) {
            ++failures;
        }
        ui().sleep(kPause);
    } while (status < 0 && failures < kMaxFailures);
    ui().hideProgress();
    // Reached only after kMaxFailures failed passes; a phase that ended well shows no warning.
    if (failures >= kMaxFailures) {
        Aviso(Msg("NCOM_IDBIO"));
    }
}

std::int32_t FingerprintTemplates::writeAll(db::Query& rows, const std::string& text,
                                            const WriteRow& write) {
    // Reopened at every pass: rows written and recorded by an earlier pass are gone from
    // it, so a repeated pass never records a consumer twice.
    reopen(rows);
    const int total = rows.recordCount();
    // Example: 250 rows gives 2, so progress shows every second row; fewer than 100 rows gives 1.
    const int progressEvery = std::max(1, total / 100);
    std::int32_t status = 0;
    // Stops at the first negative status; rows without an id leave the status unchanged.
    for (rows.first(); !rows.eof() && status >= 0; rows.next()) {
        if (const auto id = rowTemplateId(rows)) {
            status = write(*id);
        }
        if ((rows.recNo() + 1) % progressEvery == 0) {
            ui().showProgress({text, static_cast<double>(rows.recNo() + 1) / total});
        }
    }
    return status;
}

std::optional<std::int64_t> FingerprintTemplates::rowTemplateId(const db::Query& rows) const {
    const std::string CDIDCONSUMID = rows.fieldByName("CDIDCONSUMID").asString();
    const auto id = templateIdOf(CDIDCONSUMID);
    if (!id) {
        // One unreadable identifier must not keep every later consumer off the reader.
        GravarLogConsumidor("Biometria não enviada ao leitor: consumidor " +
                            rows.fieldByName("CDCONSUMIDOR").asString() +
                            " com identificador não numérico \"" + CDIDCONSUMID + "\"");
    }
    return id;
}

// firstTime picks the insert command, whose CDCADBIOMETRIA the caller has already set. Otherwise
// the update command is used.
void FingerprintTemplates::registerSent(const db::Query& rows, bool firstTime) {
    db::Query& command = firstTime ? acmInsCadBiometria_ : acmUpdCadBiometria_;
    command.setParam("CDFILIAL", params_.CDFILIAL);
    command.setParam("CDCAIXA", params_.CDCAIXA);
    command.setParam("CDLOJA", params_.CDLOJA);
    command.setParam("CDCONSUMIDOR", rows.fieldByName("CDCONSUMIDOR").asString());
    command.setParam("DTULTATUCADBIO", ui().now());
    command.execSQL();
}

}  // namespace consumidor::devices
