/*
 * Prepares the form for each call of the entry point, working on the call state, package state,
 * parameters and controls shared through form::Subsystem. InicializaForm runs the steps in order:
 * start the quick registration, copy the host's client list and load the parameters only while
 * their datasets are empty, reset the outputs and flags, set the controls from the parameters, and
 * in telephone mode press Enter at once. FormActivate then sets the keys on the first activation
 * of the call, shows the first prompt through InformaConsumidor and starts the reader loop.
 */
#include "entry/FormSetup.h"

#include <filesystem>

#include "core/Footer.h"
#include "entry/ClientList.h"
#include "form/FormDescription.h"

namespace consumidor {

FormSetup::FormSetup(const form::FormParts& parts, form::TerminalParameters& params,
                     const Subsystems& subsystems)
    : Subsystem(parts),
      writableParams_(params),
      subsystems_(subsystems),
      adqVenBandeijao_(parts.services.database, "adqVenBandeijao") {}

// loadParameters may throw, which ends the call before outputs and flags are reset;
// setControlsFromParameters needs the loaded parameters, so it must stay after that load.
void FormSetup::InicializaForm(const CallArguments& args) {
    call_.PrimeiraAtivacao = true;
    subsystems_.quickRegistration.startCall();
    if (params_.keypadsDisabled()) {
        controls_.enableRange("scd", 0, 10, false);
    }
    call_.stCodigo.clear();
    // The list is copied only while the package dataset is empty: after the first call that brings
    // rows, lists from later calls are ignored; an empty list is rebuilt at the next call.
    if (package_.cdsCliDeb.isEmpty() && args.clientList != nullptr) {
        package_.cdsCliDeb = toDataSet(*args.clientList);
    }
    resetPerCall(args);
    if (package_.cdsParametrosKvo.isEmpty()) {
        loadParameters();
    }
    // Output 1 and the flags are reset here; setControlsFromParameters clears outputs 2 to 27.
    call_.Saida(1) = "N";
    call_.ConsumidorValidado = false;
    call_.CancelaSolicitado = false;
    call_.CadRapidoRealizado = false;
    call_.PosPesquisa = false;
    setControlsFromParameters(args.mode);
    // tcbEnterClick runs inside InicializaForm, before any window is shown, with output 5 as the
    // typed code.
    if (call_.stModo == "CONSULTA_TEL") {
        // The telephone enquiry looks the code up at once, without showing the form.
        call_.stCodigo = args.output5;
        subsystems_.keyboard.AtualizaLabel();
        form_.tcbEnterClick();
    }
}

// Identification and badge services drop the previous consumer before the new call's arguments are
// copied.
void FormSetup::resetPerCall(const CallArguments& args) {
    subsystems_.identification.startCall();
    subsystems_.badgeServices.startCall();
    call_.stConsObrig = args.stConsObrig;
    call_.stOrdemIdent = args.stOrdemIdent;
    call_.stCliInformado = args.output8;
    call_.stModo = args.mode;
    controls_.frm.setCaption(services_.applicationTitle);
}

// First load of the process, repeated while the file yields no record: a missing file leaves
// the parameter set closed, so the call ends with the error and the next call tries again.
void FormSetup::loadParameters() {
    const std::filesystem::path file = services_.home / form::kParameterFileName;
    core::DataSet& loaded = package_.cdsParametrosKvo;
    loaded = services_.parameterSource.load(file);
    // active() is false when the source yielded nothing, so the throw leaves cdsParametrosKvo
    // empty and the next call loads again.
    if (!loaded.active()) {
        throw core::DataError("Arquivo de parâmetros não encontrado: " + file.string());
    }
    try {
        form::readTerminalParameters(loaded, writableParams_);
    } catch (...) {
        // A file that loads but cannot be read whole (a column missing, a bad value) must
        // not count as loaded: later calls would run on half a parameter set.
        loaded.close();
        throw;
    }
    // The package-wide display flag comes from the parameters only here, at each successful load.
    services_.displayOk = params_.DISPLAYOK;
    package_.VendaBandeijao = getTipoVenda(params_.CDFILIAL, params_.CDCAIXA, params_.CDLOJA);
    // The tray-service sale screen never edits consumers at the till.
    package_.consumerEditAllowed = params_.IDPEREDTCONSFCXA == "S" && params_.IDTPTELAVE != "7";
    // The badge API data of the branch is fetched once per successful load, not per call.
    subsystems_.badgeServices.getDadosApiCracha(params_.CDFILIAL);
}

// A missing till row or any database error answers false: the quantity dialog then stays
// available.
bool FormSetup::getTipoVenda(const std::string& filial, const std::string& caixa,
                             const std::string& loja) {
    // The query is closed before its parameters change so that open runs it again with them.
    // Example: a till row with IDTPTELAVE "7" gives true; no row gives false.
    try {
        adqVenBandeijao_.close();
        adqVenBandeijao_.setParam("P_FILIAL", filial);
        adqVenBandeijao_.setParam("P_CAIXA", caixa);
        adqVenBandeijao_.setParam("P_LOJA", loja);
        adqVenBandeijao_.open();
        return !adqVenBandeijao_.isEmpty() &&
               adqVenBandeijao_.fieldByName("IDTPTELAVE").asString() == "7";
    } catch (const std::exception&) {
        return false;
    }
}

void FormSetup::setControlsFromParameters(const std::string& mode) {
    form::FormControls& c = controls_;
    // The mode is compared with the message text for PASSE_CRACHA, so the turnstile and attendance
    // buttons need that exact text.
    const bool badgeMode = mode == Msg("PASSE_CRACHA");
    c.blbImpCatraca.setEnabled(params_.IDEXIBTNIMPCTFS == "S" && badgeMode);
    c.blbListaPresenca.setEnabled(params_.IDEXIBTNLISPRFS == "S" && badgeMode);
    c.sbtAualizar.setVisible(params_.IDCONSCAMPFIDEL == "S");
    // "1" only when both parameters are "S"; any other pair gives "T".
    call_.stSitConsumi = params_.IDEXCONSATFIL == "S" && params_.IDEXCONSATGER == "S" ? "1" : "T";
    for (int n = 2; n <= 27; ++n) {
        call_.Saida(n).clear();
    }
    c.lblQuantidade.setVisible(false);  // output 4, the quantity, was just cleared
    c.lblCliente.setCaption("");
    c.lblCodCliente.setCaption("");
    c.lblRazSocCli.setCaption("");
    c.lblCodTela.setCaption(core::MontaRodapeGeral(params_.UTILIZAIMPFIS, "REV00400", "S"));
    // Quick registration needs a loyalty campaign for the branch and is never offered in mode
    // "CONSULTA".
    c.tcbCadCons.setEnabled(subsystems_.loyalty.getValCampanha(params_.CDFILIAL) &&
                            mode != "CONSULTA");
    if (params_.keypadsDisabled()) {
        c.enableRange("scd", 0, 10, false);
    }
    const bool cpfOnPinPad = params_.IDHABCPFPINPAD == "S";
    c.btnCPFPinPad.setVisible(cpfOnPinPad);
    c.btnCPFPinPad.setEnabled(cpfOnPinPad);
    subsystems_.quickRegistration.paintCadRapidoFields();
    c.spbCredPes.setVisible(package_.consumerEditAllowed);
    c.spbCredPes.setEnabled(package_.consumerEditAllowed);
    subsystems_.quickRegistration.resetMode();
    devices::IdentificationReaders& readers = subsystems_.readers;
    // IDTIPOPROX "8" starts the biometric reader and applies its settings; "7" and "9" enable the
    // Mifare reader instead.
    if (params_.IDTIPOPROX == "8") {
        readers.StartLeitorIdBio();
        readers.AlterarParams();
        readers.SalvarDigital();
    }
    if (params_.IDTIPOPROX == "7" || params_.IDTIPOPROX == "9") {
        readers.habilitaLeitorMifare();
    }
}

void FormSetup::enableMainKeys(bool on) {
    form::FormControls& c = controls_;
    for (platform::Control* control : {&c.sbtCorrigir, &c.sbtEnter, &c.tcbPesquisa, &c.lblCodCli,
                                       &c.lblNomeFant, &c.lblRazSoc, &c.tcbCorrigeConsumidor}) {
        control->setEnabled(on);
    }
}

void FormSetup::FormActivate() {
    if (!call_.PrimeiraAtivacao) {
        return;
    }
    form::FormControls& c = controls_;
    c.enableRange("sbt", 0, 9, true);
    enableMainKeys(true);
    c.lblCabec.setCaption("Consumidor");
    if (params_.keypadsDisabled()) {
        c.enableRange("sbt", 0, 9, false);
        c.enableRange("scd", 0, 10, false);
        enableMainKeys(false);
    }
    // Applied after the keypad rule, so on a total-only till these keys end disabled whatever that
    // rule chose.
    if (params_.IDHABCAIXAVENDA == "TOT") {
        // Sales by total only: no consumer typing, but Enter stays for device readings.
        c.enableRange("sbt", 0, 9, false);
        for (platform::Control* control :
             {&c.sbtCorrigir, &c.tcbPesquisa, &c.sbtPonto, &c.sbtVirgula, &c.blbImpCatraca,
              &c.blbListaPresenca, &c.tcbCorrigeConsumidor}) {
            control->setEnabled(false);
        }
    }
    InformaConsumidor();
    subsystems_.readers.Leitor();
    call_.PrimeiraAtivacao = false;
}

// Order "1" starts with outputs 5 and 8 empty; order "2" locates the host's chosen client in the
// client list. A lookup error or a missing client shows a warning, switches the search and returns
// before the prompt labels and typed code are reset.
void FormSetup::InformaConsumidor() {
    form::FormControls& c = controls_;
    call_.CancelaSolicitado = false;
    if (call_.stOrdemIdent == "1") {
        call_.Saida(5).clear();
        call_.Saida(8).clear();
        if (params_.IDPERDIGCONS == "N" && params_.IDHABCPFPINPAD == "N" &&
            params_.IDHABCAIXAVENDA != "TOT") {
            c.tcbPesquisa.setEnabled(true);
            c.tcbCorrigeConsumidor.setEnabled(true);
        }
    }
    if (call_.stOrdemIdent == "2") {
        call_.stChaveCliente = params_.clientKey(call_.stCliInformado);
        bool found = false;
        try {
            found = package_.cdsCliDeb.locate("CDCLIENTE", call_.stChaveCliente);
        } catch (const std::exception& e) {
            subsystems_.keyboard.MudaPesquisa();
            Aviso(e.what());
            return;
        }
        if (!found) {
            Aviso(Msg("ClieNcad"));
            subsystems_.keyboard.MudaPesquisa();
            return;
        }
        subsystems_.clients.copyClientOutputs();
        if (!params_.keypadsDisabled()) {
            c.tcbPesquisa.setEnabled(true);
        }
    }
    // Reached for orders "1", "2" with a client found, and any other order: the prompt and the
    // typed code start blank.
    c.tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CONS"));
    c.lblTexto.setCaption(Msg("CodCons"));
    c.lblInforma.setCaption("");
    call_.stCodigo.clear();
}

}  // namespace consumidor
