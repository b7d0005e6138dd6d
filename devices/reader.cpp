// Identification devices: the reader loop and the readers started with the form.
//
// Terminals without a fingerprint or card reader identify consumers by keypad, keyboard
// and keyboard-wedge badges only; for them these return at once.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

void TfrmInfConsumidor::Leitor() {}

void TfrmInfConsumidor::StartLeitorIdBio() {}

void TfrmInfConsumidor::AlterarParams() {}

void TfrmInfConsumidor::SalvarDigital() {}

void TfrmInfConsumidor::habilitaLeitorMifare() {}

}  // namespace consumidor
