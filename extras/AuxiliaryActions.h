#pragma once
// The form's auxiliary actions: the presence list and the turnstile import of the dialogs
// package, and the consumer edit, which validates the entered consumer and opens its
// registration screen.

#include <vector>

#include "consumer/ClientSelection.h"
#include "consumer/Identification.h"
#include "form/Subsystem.h"

namespace consumidor::extras {

class AuxiliaryActions : form::Subsystem {
public:
    AuxiliaryActions(const form::FormParts& parts, consumer::Identification& identification,
                     consumer::ClientSelection& clients);

    void blbListaPresencaClick();
    void blbImpCatracaClick();
    void spbCredPesClick();

private:
    // Opens one of the two screens with a fresh work array, the customer display cleared
    // around it; an error of the screen is shown and the form goes on.
    void openScreen(void (platform::Ui::*screen)(std::vector<std::string>&));
    void validateForEdit();

    consumer::Identification& identification_;
    consumer::ClientSelection& clients_;
};

}  // namespace consumidor::extras
