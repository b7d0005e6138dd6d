#pragma once
// Ends the current user action without a second message: the refusal was already shown.
// Event dispatch and the entry point swallow it.

#include <exception>

namespace consumidor::form {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

}  // namespace consumidor::form
