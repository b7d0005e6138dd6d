#pragma once
// The consumer registration screen's behaviour: finds the consumer the form names, opens the
// screen on the part of its row the screen edits (name, telephones, e-mail, address and
// postcode) and stores what the operator confirms, marking the row changed for the tills
// that copy consumers.
//
// The consumer is the client's consumer whose code (CDCONSUMIDOR) or identifier
// (CDIDCONSUMID) is the code the form shows, the code taking precedence. The form's client
// key may carry the "C" some fiscal printers put before client codes; when the key as given
// finds no consumer, it is tried without that letter.
//
// What the operator confirms is stored with leading and trailing blanks removed, an emptied
// field as null. A consumer not found, or a database error while reading it, is a notice
// and nothing is opened. A save the database refuses opens the screen again on what was
// typed, with the database's message, until it is stored or the operator cancels; a consumer
// that is gone by the time of the save is the not-found notice.

#include <string>

#include "db/Database.h"
#include "platform/Ui.h"

namespace consumidor::consumer {

// What the form shows before and after the registration screen.
struct EditTarget {
    std::string code;       // the code on the form: the consumer's code or identifier
    std::string clientKey;  // the client's code, possibly with the fiscal printer's "C"
};

class ConsumerEditor {
public:
    ConsumerEditor(db::Database& database, platform::Ui& ui);

    // Opens the registration screen on the consumer the target names and saves what the
    // operator confirms; returns true when saved. The screen changes neither the consumer's
    // code nor its client, so the target is left as it is.
    bool edit(EditTarget& target);

private:
    db::Database& database_;
    platform::Ui& ui_;
};

}  // namespace consumidor::consumer
