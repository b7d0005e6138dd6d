// The fingerprint reader loops: the IdBio reader (kind "8"), which identifies the finger
// against the templates it holds, and the NBioBSP component (kind "6"), whose captures the
// form matches against every template in the database. An identified finger becomes the
// entry buffer and runs Enter, as a typed code would.

#include <cstdint>

#include "devices/CIDBio.h"
#include "devices/IdentificationReaders.h"
#include "devices/ResponsiveCapture.h"
#include "platform/IdBioEntryPoints.h"
#include "platform/NBioBsp.h"

namespace consumidor::devices {

namespace {

// Where the fingerprint confirmation panel stands while the reader reads.
constexpr platform::Bounds kPanConfDigiPlace{776, 47, 340, 84};

// The reader opened for one piece of work and closed however it ends.
class ReaderSession {
public:
    // Init runs on construction, and its status is kept so the caller can test it. Negative means
    // failure.
    ReaderSession() : status_(CIDBio::Init()) {}
    // Terminate runs even after a failed Init. A std::exception it raises, such as
    // UnboundEntryPoint, is swallowed so the destructor cannot throw.
    ~ReaderSession() {
        try {
            CIDBio::Terminate();
        } catch (const std::exception&) {
            // Nothing more to close.
        }
    }
    // Not copyable, so each Init is matched by exactly one Terminate.
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;
    std::int32_t status() const { return status_; }

private:
    std::int32_t status_;
};

// What the identifying capture hands back: the library status and, on success, the identified
// template id.
struct Identified {
    std::int32_t status = 0;
    std::int64_t id = 0;
};

}  // namespace

void IdentificationReaders::StartLeitorIdBio() {
    services_.peripherals.idBioLibrary->StartLeitorIdBio();
}

// Only an unbound entry point is logged and absorbed; any other exception reaches the caller.
void IdentificationReaders::AlterarParams() {
    try {
        templates_.AlterarParams();
    } catch (const UnboundEntryPoint& e) {
        GravarLogConsumidor(std::string("Parâmetros do leitor biométrico não gravados: ") +
                            e.what());
    }
}

// Same handling as AlterarParams: a missing library entry point is logged, everything else
// propagates.
void IdentificationReaders::SalvarDigital() {
    try {
        templates_.SalvarDigital();
    } catch (const UnboundEntryPoint& e) {
        GravarLogConsumidor(std::string("Biometrias não sincronizadas: ") + e.what());
    }
}

void IdentificationReaders::LeitorIdBio() {
    StartLeitorIdBio();
    package_.stLeitorAtivo = "S";
    try {
        // The outer loop re-checks validation and stLeitorAtivo after each inner pass, letting
        // pending events run between passes.
        while (!call_.ConsumidorValidado && package_.stLeitorAtivo != "N" &&
               aguardandoConsumidor()) {
            while (aguardandoConsumidor()) {
                ui().processMessages();
                std::string id;
                RetornarDigital(id);
                // Kept even when empty, so it reflects the latest capture attempt.
                ultimaDigitalIdBio_ = id;
                // The panel may be absent from the model, in which case nothing moves.
                if (platform::Control* panel = controls_.model.find("panConfDigi")) {
                    panel->setBounds(kPanConfDigiPlace);
                }
                if (package_.stLeitorAtivo == "N") {
                    break;
                }
                if (!id.empty()) {
                    call_.stCodigo = id;
                    // Set to "N" before Enter, so an identified finger ends both loops whether or
                    // not Enter validates the consumer: the check below breaks the inner loop, and
                    // the outer condition fails.
                    package_.stLeitorAtivo = "N";
                    controls_.lblInforma.setCaption(call_.stCodigo);
                    form_.tcbEnterClick();
                    if (call_.ConsumidorValidado) {
                        digitalConfirmada();
                        break;
                    }
                }
                if (package_.stLeitorAtivo == "N") {
                    break;
                }
            }
            ui().processMessages();
        }
    } catch (const std::exception& e) {
        // The reader failing ends its loop; the form goes on by keypad.
        GravarLogConsumidor(std::string("Leitor biométrico encerrado: ") + e.what());
    }
    // Runs after the loops and also after a logged failure, so queued events are handled before
    // returning.
    ui().processMessages();
}

// Opens a reader session for this one capture; the session closes when the method returns or
// throws.
void IdentificationReaders::RetornarDigital(std::string& id) {
    id.clear();
    const ReaderSession session;
    // A failed Init leaves id empty with no notice.
    if (session.status() < 0) {
        return;
    }
    ui().processMessages();
    ResponsiveCapture<Identified> capture(
        [] {
            Identified found;
            std::int32_t score = 0;
            std::int32_t quality = 0;
            // The capture runs through ResponsiveCapture with CancelCapture as its cancel action,
            // and wait is given capturaDispensada as its dismiss test.
            found.status = CIDBio().CaptureAndIdentify(found.id, score, quality);
            return found;
        },
        [] { CIDBio().CancelCapture(); });
    const Identified found = capture.wait(ui(), [this] { return capturaDispensada(); });
    // Status 0 yields the id as decimal text. −18 and −21 show the DIGI_NCAD and DIGI_N_DET
    // notices. Any other status leaves id empty silently.
    if (found.status == 0) {
        id = std::to_string(found.id);
    } else if (found.status == -18) {
        Aviso(Msg("DIGI_NCAD"));
    } else if (found.status == -21) {
        Aviso(Msg("DIGI_N_DET"));
    }
}

bool IdentificationReaders::ValidarDigital(const std::string& template1,
                                           const std::string& template2) {
    // A failed Init is reported to the operator with the library's text for its status.
    const ReaderSession session;
    if (session.status() < 0) {
        ui().message({.text = "Erro no leitor: " + CIDBio::GetErrorMessage(session.status()),
                      .kind = platform::MessageKind::Error});
        return false;
    }
    std::int32_t score = 0;
    // Only status 0 counts as a match; the score is not consulted.
    return CIDBio().MatchTemplates(template1, template2, score) == 0;
}

// Opens and closes the reader at once, giving Init's status as the check.
std::int32_t IdentificationReaders::VerificaLeitor() {
    const ReaderSession session;
    return session.status();
}

void IdentificationReaders::LeitorNBioBsp() {
    platform::NBioBsp& component = *services_.peripherals.nbioBsp;
    try {
        component.create();
        package_.stLeitorAtivo = "S";
        // Unlike the IdBio loop, a match does not set stLeitorAtivo to "N". This flag ends the
        // outer loop once a consumer is validated, and a match that Enter rejects lets reading go
        // on.
        bool identified = false;
        while (!identified && !call_.ConsumidorValidado && package_.stLeitorAtivo != "N" &&
               aguardandoConsumidor()) {
            while (aguardandoConsumidor()) {
                ui().processMessages();
                ResponsiveCapture<std::string> capture(
                    [&component] { return component.LeitorDigital(); },
                    [&component] { component.cancelCapture(); });
                const std::string captured =
                    capture.wait(ui(), [this] { return capturaDispensada(); });
                if (package_.stLeitorAtivo == "N") {
                    break;
                }
                if (!captured.empty()) {
                    const std::string result = procurarDigital(captured);
                    // "0" means no row matched and "1" means one did; either notice or Enter is
                    // skipped once the operator has switched the reader off. An empty result (no
                    // rows) does nothing.
                    if (result == "0" && package_.stLeitorAtivo != "N") {
                        Aviso(Msg("Consumidor_n_Digi"));
                    } else if (result == "1" && package_.stLeitorAtivo != "N") {
                        call_.stCodigo = fingerprintConsumer();
                        form_.tcbEnterClick();
                        if (call_.ConsumidorValidado) {
                            digitalConfirmada();
                            identified = true;
                            break;
                        }
                    }
                    if (package_.stLeitorAtivo == "N") {
                        break;
                    }
                }
                ui().processMessages();
            }
        }
    } catch (const std::exception& e) {
        // The component failing ends its loop; the form goes on by keypad.
        GravarLogConsumidor(std::string("Leitor biométrico encerrado: ") + e.what());
    }
}

std::string IdentificationReaders::procurarDigital(std::string captured) {
    platform::NBioBsp& component = *services_.peripherals.nbioBsp;
    // Closed and reopened so that every capture is compared against the current rows.
    adqPesqDigital_.close();
    adqPesqDigital_.open();
    std::string result;
    // Stops at the first row that matches, leaving the query positioned on that row.
    for (adqPesqDigital_.first(); !adqPesqDigital_.eof(); adqPesqDigital_.next()) {
        std::string stored = adqPesqDigital_.fieldByName("DIGICONSUMIDOR").asString();
        component.VerifyMatch(captured, stored);
        result = component.MatchingResult();
        if (result == "1") {
            break;
        }
    }
    // The last MatchingResult seen, or an empty string when the query has no rows.
    return result;
}

}  // namespace consumidor::devices
