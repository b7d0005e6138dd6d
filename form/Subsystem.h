#pragma once
// The base of the form's subsystems: each owns its queries and flags and reaches the rest of
// the form through the parts every subsystem shares.

#include <string>
#include <string_view>

#include "form/FormActions.h"
#include "form/FormControls.h"
#include "form/FormServices.h"
#include "form/FormState.h"
#include "form/OperationLog.h"
#include "form/TerminalParameters.h"

namespace consumidor::form {

// The parts of the form every subsystem works with.
struct FormParts {
    FormActions& form;
    const TerminalParameters& params;  // read-only after loading
    CallState& call;
    PackageState& package;
    FormControls& controls;
    const FormServices& services;
    const OperationLog& log;
};

class Subsystem {
protected:
    explicit Subsystem(const FormParts& parts)
        : form_(parts.form),
          params_(parts.params),
          call_(parts.call),
          package_(parts.package),
          controls_(parts.controls),
          services_(parts.services),
          log_(parts.log) {}
    ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    std::string Msg(std::string_view key) const { return services_.messages.Msg(key); }
    void Aviso(const std::string& text, platform::MessageKind kind = platform::MessageKind::Error) {
        form_.Aviso(text, kind);
    }
    bool Pergunta(const std::string& text) { return form_.Pergunta(text); }
    void GravarLogConsumidor(std::string_view message) const { log_.consumer(message); }
    platform::Ui& ui() const { return services_.ui; }
    db::Database& database() const { return services_.database; }

    FormActions& form_;
    const TerminalParameters& params_;
    CallState& call_;
    PackageState& package_;
    FormControls& controls_;
    const FormServices& services_;
    const OperationLog& log_;
};

}  // namespace consumidor::form
