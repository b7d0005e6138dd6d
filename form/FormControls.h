#pragma once
// The form's controls: the control model built from the form description, and the controls
// the behaviour names, found once by name.

#include <string_view>

#include "platform/ControlModel.h"

namespace consumidor::form {

struct FormControls {
    FormControls();
    FormControls(const FormControls&) = delete;
    FormControls& operator=(const FormControls&) = delete;

    // Sets the enabled state of the controls named prefix + first .. prefix + last.
    void enableRange(std::string_view prefix, int first, int last, bool on);
    // Whether the quick-registration panel is open (it is never hidden, only moved).
    bool cadRapidoAberto() const;
    // Whether a click on the control would reach it: enabled and shown inside the form.
    bool reachable(const platform::Control& c) const;

    platform::ControlModel model;
    platform::Control& frm;
    platform::Control& lblCabec;
    platform::Control& lblTexto;
    platform::Control& lblInforma;
    platform::Control& lblValidaCons;
    platform::Control& lblCodCli;
    platform::Control& lblCodCliente;
    platform::Control& lblNomeFant;
    platform::Control& lblCliente;
    platform::Control& lblRazSoc;
    platform::Control& lblRazSocCli;
    platform::Control& lblCodTela;
    platform::Control& lblQuantidade;
    platform::Control& tcbPesquisa;
    platform::Control& tcbCorrigeConsumidor;
    platform::Control& tcbCadCons;
    platform::Control& spbCredPes;
    platform::Control& blbListaPresenca;
    platform::Control& blbImpCatraca;
    platform::Control& sbtAualizar;
    platform::Control& btnCPFPinPad;
    platform::Control& sbtcancelar;
    platform::Control& sbtCorrigir;
    platform::Control& sbtEnter;
    platform::Control& sbtPonto;
    platform::Control& sbtVirgula;
    platform::Control& pnlCadRapido;
    platform::Control& lblCodCons;
    platform::Control& lblCpf;
    platform::Control& bdsCodCons;
    platform::Control& bdsCpf;
    platform::Control& pnlMecanicaBen;
    platform::Control& tmrDigitaCracha;
};

}  // namespace consumidor::form
