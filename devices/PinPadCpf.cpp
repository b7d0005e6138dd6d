#include "devices/PinPadCpf.h"

#include <future>
#include <string>
#include <utility>

namespace consumidor::devices {

namespace {

constexpr int kCpfKeyed = 0;
constexpr int kPinPadFailure = -43;

// The waiting window, on screen for the life of this object.
class WaitingWindow {
public:
    WaitingWindow(platform::Ui& ui, std::string text) : ui_(ui) {
        ui_.showProgress({std::move(text), std::nullopt});
    }
    ~WaitingWindow() { ui_.hideProgress(); }
    WaitingWindow(const WaitingWindow&) = delete;
    WaitingWindow& operator=(const WaitingWindow&) = delete;

private:
    platform::Ui& ui_;
};

}  // namespace

std::optional<std::string_view> configurationMessageKey(int code) {
    switch (code) {
        case 1:
            return "IP_INV";
        case 2:
        case 3:
            return "LOJA_INV";
        case 6:
        case 7:
            return "ERRO_INI";
        case 8:
            return "NAO_TEF";
        case 10:
            return "NAO_CLISITEF";
        default:
            return std::nullopt;
    }
}

void PinPadCpf::btnCPFPinPadClick() {
    if (params_.IDINFOCPFPINPAD != "S" || params_.IDUTILTEF != "T") {
        notice("NAO_CPF_PINPAD");
        return;
    }
    const platform::PinPadCpfResult result = DigitaCpfPinpad();
    if (result.configurationResult != 0) {
        if (const auto key = configurationMessageKey(result.configurationResult)) {
            notice(*key);
        }
        return;
    }
    if (result.readingStatus == kCpfKeyed) {
        call_.stCodigo = result.cpf;
        controls_.lblInforma.setCaption(call_.stCodigo);  // the entry label shows the code
        form_.tcbEnterClick();
    } else if (result.readingStatus == kPinPadFailure) {
        notice("ERRO_INI");
    }
}

// Reads the CPF with the waiting window on screen. The funds-transfer client blocks until the
// consumer has keyed it, so it runs on a thread of its own while the form keeps the waiting
// window painted; no input reaches the form meanwhile.
platform::PinPadCpfResult PinPadCpf::DigitaCpfPinpad() {
    const platform::PinPadCpfRequest request{
        .sitefAddress = params_.DSENDIPSITEF,
        .storeCode = params_.CDLOJATEF,
        .terminalCode = params_.CDTERTEF,
        .tefType = params_.IDTPTEF,
        .branchTaxId = params_.NRINSJURFILI,
    };
    platform::PinPad& pinPad = *services_.peripherals.pinPad;
    std::future<platform::PinPadCpfResult> reading;
    {
        const WaitingWindow waiting(ui(), std::string(8, ' ') + Msg("AGUAR_CPF"));
        reading =
            std::async(std::launch::async, [&pinPad, request] { return pinPad.readCpf(request); });
        while (reading.wait_for(kRepaintInterval) != std::future_status::ready) {
            ui().repaint();
        }
    }
    return reading.get();
}

void PinPadCpf::notice(std::string_view key) {
    ui().message({Msg(key), false, platform::MessageKind::Error, ""});
}

}  // namespace consumidor::devices
