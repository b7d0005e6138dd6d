#pragma once
// Client validation: the operator may name the client company first, so the consumer is
// looked up within it. Clients come only from the host's client list.

#include <string>

#include "consumer/Keyboard.h"
#include "form/Subsystem.h"

namespace consumidor::consumer {

class ClientSelection : form::Subsystem {
public:
    ClientSelection(const form::FormParts& parts, Keyboard& keyboard)
        : Subsystem(parts), keyboard_(keyboard) {}

    void Vd_Cliente();
    // Moves the host's client list to the client of the key; a notice when it has none.
    bool locateClientRow(const std::string& key);
    // The client outputs and captions from the client list's current row.
    void copyClientOutputs();

private:
    Keyboard& keyboard_;
};

}  // namespace consumidor::consumer
