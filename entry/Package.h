#pragma once
// The package behind the exported entry point: the one form, created on the first call that
// needs it and kept for the life of the process, and the call's steps around the modal form.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

class Package {
public:
    // Creates the form on demand. formSlot and displayOk are the package-wide variables the
    // host sees (frmInfConsumidor, Rev_DisplayOK); the package keeps them current.
    using FormFactory = std::function<std::unique_ptr<TfrmInfConsumidor>()>;

    Package(FormFactory factory, platform::Ui& ui, platform::CustomerDisplay& display,
            const form::TMessages& messages, TfrmInfConsumidor*& formSlot, bool& displayOk);

    // One call of the entry point. Never throws: any error is shown with screen code "002"
    // and the result is false; outputs not yet copied keep the host's values. Texts handed in
    // (the mode, the orders, outputs 5 and 8, the client list) and the outputs handed back
    // are made valid UTF-8: an ill-formed sequence becomes U+FFFD.
    bool PesqConsumidor(const CallArguments& args,
                        const std::array<std::string*, kOutputCount>& outputs);

    TfrmInfConsumidor* form() const { return form_.get(); }

    // The customer display is an accessory: its fault is logged once, where a host's operator
    // support looks, and consumers are identified without it.
    void logDisplayFault(const std::string& text) noexcept;

private:
    void showCallDisplay(const std::string& mode);
    void showClosingDisplay(const std::string& mode);
    void reportError(const std::string& text) noexcept;

    FormFactory factory_;
    platform::Ui& ui_;
    platform::CustomerDisplay& display_;
    const form::TMessages& messages_;
    TfrmInfConsumidor*& formSlot_;
    bool& displayOk_;
    std::unique_ptr<TfrmInfConsumidor> form_;
    bool displayFaultLogged_ = false;
};

}  // namespace consumidor
