/*
 * Sets the form up for each call and prepares its first prompt, using the form's own members as
 * call state. InicializaForm copies the host's client list and loads the parameter file only while
 * their datasets are empty, resets outputs, flags and badge-API data, then sets controls from the
 * parameters and, in telephone mode, presses Enter at once. setControlsFromParameters can rewrite
 * IDPEREDTCONSFCXA and resets the Mifare card state before enabling that reader.
 * InformaConsumidor, run from FormActivate, builds the client key for order "2" and locates it in
 * cdsCliDeb.
 */
#include <filesystem>

#include "db/datapacket/DataPacket.h"
#include "entry/ClientList.h"
#include "entry/FormDescription.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Footer.h"

namespace consumidor {

using core::MontaRodapeGeral;

void TfrmInfConsumidor::InicializaForm(const CallArguments& args) {
    PrimeiraAtivacao = true;
    CampoCadRapido = 0;
    if (keypadsDisabled()) {
        enableRange("scd", 0, 10, false);
    }
    // The quick-registration panel goes back to its closed position and its fields are blanked, so
    // a previous call's entry is not shown.
    pnlCadRapido.moveTo(kCadRapidoClosedLeft, kCadRapidoClosedTop);
    stCodigo.clear();
    lblCodCons.setCaption("");
    lblCpf.setCaption("");
    // Only the first call bringing a non-empty list fills cdsCliDeb; later lists are ignored.
    if (cdsCliDeb.isEmpty() && args.clientList != nullptr) {
        cdsCliDeb = toDataSet(*args.clientList);
    }
    resetPerCall(args);
    // On failure loadParameters throws before outputs are reset and the controls are set.
    if (cdsParametrosKvo.isEmpty()) {
        loadParameters();
    }
    Saida(1) = "N";
    ConsumidorValidado = false;
    CancelaSolicitado = false;
    CadRapidoRealizado = false;
    PosPesquisa = false;
    setControlsFromParameters(args.mode);
    // Enter is pressed during set-up, with output 5 as the typed code, before any window appears.
    if (stModo == "CONSULTA_TEL") {
        // The telephone enquiry looks the code up at once, without showing the form.
        stCodigo = args.output5;
        AtualizaLabel();
        tcbEnterClick();
    }
}

// The consumer and badge-API results of the previous call are cleared so that they cannot be
// handed back again.
void TfrmInfConsumidor::resetPerCall(const CallArguments& args) {
    stConsumidor.clear();
    stCliPesqCons.clear();
    NomeApi.clear();
    CrachaApi.clear();
    ConsumidorViaApi = false;
    stConsObrig = args.stConsObrig;
    stOrdemIdent = args.stOrdemIdent;
    stCliInformado = args.output8;
    stModo = args.mode;
    frm.setCaption(context_.applicationTitle);
}

// First load of the process, repeated while the file yields no record: a missing file leaves
// the parameter set closed, so reading its first column raises and the call ends with the
// error; the next call tries again.
void TfrmInfConsumidor::loadParameters() {
    const std::filesystem::path file = context_.home / kParameterFileName;
    // Without the file nothing is loaded, cdsParametrosKvo stays inactive and the DataError below
    // ends the call.
    if (std::filesystem::exists(file)) {
        cdsParametrosKvo = db::loadDataPacket(file);
    }
    if (!cdsParametrosKvo.active()) {
        throw core::DataError("Arquivo de parâmetros não encontrado: " + file.string());
    }
    try {
        readTerminalParameters(cdsParametrosKvo, *this);
    } catch (...) {
        // A file that loads but cannot be read whole (a column missing, a bad value) must
        // not count as loaded: later calls would run on half a parameter set.
        cdsParametrosKvo.close();
        throw;
    }
    context_.displayOk = DISPLAYOK;
    VendaBandeijao = getTipoVenda(CDFILIAL, CDCAIXA, CDLOJA);
    getDadosApiCracha(CDFILIAL);
}

void TfrmInfConsumidor::setControlsFromParameters(const std::string& mode) {
    const bool badgeMode = mode == Msg("PASSE_CRACHA");
    blbImpCatraca.setEnabled(IDEXIBTNIMPCTFS == "S" && badgeMode);
    blbListaPresenca.setEnabled(IDEXIBTNLISPRFS == "S" && badgeMode);
    sbtAualizar.setVisible(IDCONSCAMPFIDEL == "S");
    stSitConsumi = IDEXCONSATFIL == "S" && IDEXCONSATGER == "S" ? "1" : "T";
    for (int n = 2; n <= 27; ++n) {
        Saida(n).clear();
    }
    lblCliente.setCaption("");
    lblCodCliente.setCaption("");
    lblRazSocCli.setCaption("");
    lblCodTela.setCaption(MontaRodapeGeral(UTILIZAIMPFIS, "REV00400", "S"));
    tcbCadCons.setEnabled(getValCampanha(CDFILIAL) && mode != "CONSULTA");
    if (keypadsDisabled()) {
        enableRange("scd", 0, 10, false);
    }
    btnCPFPinPad.setVisible(IDHABCPFPINPAD == "S");
    btnCPFPinPad.setEnabled(IDHABCPFPINPAD == "S");
    paintCadRapidoFields();
    // The parameter itself is rewritten, so on a tray-service screen spbCredPes stays hidden for
    // every later call too, the parameters being loaded once.
    if (IDTPTELAVE == "7") {
        IDPEREDTCONSFCXA = "N";
    }
    spbCredPes.setVisible(IDPEREDTCONSFCXA == "S");
    spbCredPes.setEnabled(IDPEREDTCONSFCXA == "S");
    ModoCadRapido = TpPanCadRapido::tpNull;
    if (IDTIPOPROX == "8") {
        StartLeitorIdBio();
        AlterarParams();
        SalvarDigital();
    }
    // The last card read is forgotten before the Mifare reader is enabled, so an earlier call's
    // card is not taken as a new reading.
    if (IDTIPOPROX == "7" || IDTIPOPROX == "9") {
        CartaoMifareLido = false;
        IdCartaoMifare.clear();
        habilitaLeitorMifare();
    }
}

// The card field is drawn as the active one.
void TfrmInfConsumidor::paintCadRapidoFields() {
    bdsCodCons.setColour(kGrey);
    lblCodCons.setFontColour(kBlack);
    lblCpf.setFontColour(kGrey);
    bdsCpf.setColour(kWhite);
}

void TfrmInfConsumidor::InformaConsumidor() {
    stCampoLocalizado.clear();
    CancelaSolicitado = false;
    if (stOrdemIdent == "1") {
        Saida(5).clear();
        Saida(8).clear();
        if (IDPERDIGCONS == "N" && IDHABCPFPINPAD == "N" && IDHABCAIXAVENDA != "TOT") {
            tcbPesquisa.setEnabled(true);
            tcbCorrigeConsumidor.setEnabled(true);
        }
    }
    if (stOrdemIdent == "2") {
        // Example: stCliInformado "123" gives "C123" when IDTIPOIMPFIS is 16 or 30, and "123"
        // otherwise.
        stChaveCliente =
            (IDTIPOIMPFIS == 16 || IDTIPOIMPFIS == 30 ? "C" : "") + stCliInformado;
        bool found = false;
        try {
            found = cdsCliDeb.locate("CDCLIENTE", stChaveCliente);
        } catch (const std::exception& e) {
            MudaPesquisa();
            Aviso(e.what());
            return;
        }
        if (!found) {
            Aviso(Msg("ClieNcad"));
            MudaPesquisa();
            return;
        }
        copyClientOutputs();
        if (!keypadsDisabled()) {
            tcbPesquisa.setEnabled(true);
        }
    }
    tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CONS"));
    lblTexto.setCaption(Msg("CodCons"));
    lblInforma.setCaption("");
    stCodigo.clear();
    // A badge read in the previous prompt is not treated as a repeat of the next one.
    stUltimoCracha.clear();
}

}  // namespace consumidor
