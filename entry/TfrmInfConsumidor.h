#pragma once
// The consumer form: the one object that identifies a consumer for the host. Its members
// keep the names the tills' people know (handlers, flags, terminal parameters, controls);
// its methods are defined in the folder of the subsystem they belong to.

#include <array>
#include <string>
#include <string_view>

#include "db/DataSet.h"
#include "db/Query.h"
#include "entry/FormContext.h"
#include "entry/OperationLog.h"
#include "entry/TerminalParameters.h"
#include "platform/ControlModel.h"
#include "platform/Ui.h"

namespace consumidor {

struct ClientTable;

// Panel modes of the quick-registration panel.
enum class TpPanCadRapido { tpNull = 0, tpCons = 1, tpSenhaCons = 2 };

// What one call of the entry point hands the form's set-up.
struct CallArguments {
    std::string mode;
    const ClientTable* clientList = nullptr;
    std::string stConsObrig;
    std::string stOrdemIdent;
    std::string output5;  // incoming: the code looked up in mode "CONSULTA_TEL"
    std::string output8;  // incoming: the client chosen by the host, order "2"
};

inline constexpr int kOutputCount = 28;

class TfrmInfConsumidor : public TerminalParameters, public platform::FormEvents {
public:
    explicit TfrmInfConsumidor(const FormContext& context);
    TfrmInfConsumidor(const TfrmInfConsumidor&) = delete;
    TfrmInfConsumidor& operator=(const TfrmInfConsumidor&) = delete;

    // Entry ---------------------------------------------------------------------------------
    void InicializaForm(const CallArguments& args);
    // Shows the form and runs it until a handler closes it.
    void ShowModal();
    void Close();
    // Output n (1 to 28) as the form holds it.
    std::string& Saida(int n) { return saidas_.at(static_cast<std::size_t>(n - 1)); }
    const std::string& Saida(int n) const { return saidas_.at(static_cast<std::size_t>(n - 1)); }

    // Form events -------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormActivate();
    void InformaConsumidor();

    // Keypad and keyboard ----------------------------------------------------------------
    void AtualizaLabel();
    void MudaPesquisa();
    void sbtCancelarClick();

    // Identification ------------------------------------------------------------------------
    void tcbEnterClick();
    bool getTipoVenda(const std::string& filial, const std::string& caixa,
                      const std::string& loja);

    // Loyalty -------------------------------------------------------------------------------
    bool getValCampanha(const std::string& filial);

    // Badge services ---------------------------------------------------------------------
    void getDadosApiCracha(const std::string& filial);

    // Devices -----------------------------------------------------------------------------
    void Leitor();
    void StartLeitorIdBio();
    void AlterarParams();
    void SalvarDigital();
    void habilitaLeitorMifare();

    // Shared services ---------------------------------------------------------------------
    std::string Msg(std::string_view key) const { return context_.messages.Msg(key); }
    // Error or information notice with the terminal's screen code.
    void Aviso(const std::string& text, platform::MessageKind kind = platform::MessageKind::Error);
    // Yes/no question; true on yes.
    bool Pergunta(const std::string& text);
    void GravarLogConsumidor(std::string_view message) const { log_.consumer(message); }

    // FormEvents: what the event loop delivers.
    platform::ControlModel& controls() override { return controls_; }
    void onShow() override { FormShow(); }
    void onActivate() override { FormActivate(); }
    void click(std::string_view control) override;
    void keyDown(int key, platform::ShiftState shift) override;
    void keyPress(char ch) override;

    // State -------------------------------------------------------------------------------
    // Per call.
    std::string stCodigo;  // entry buffer
    std::string stModo;
    std::string stConsObrig;
    std::string stOrdemIdent;
    std::string stCliInformado;
    std::string stChaveCliente;
    std::string stSitConsumi;
    std::string stConsumidor;       // the code under validation
    std::string stCampoLocalizado;  // column the code was found in
    std::string stCliPesqCons;      // client of the consumer picked in a search
    std::string stSemEdicao;        // "S": no edit offer after this validation
    bool PrimeiraAtivacao = false;
    bool CancelaSolicitado = false;
    bool ConsumidorValidado = false;
    bool FidelidadeVerificada = false;
    bool CadRapidoRealizado = false;
    bool PosPesquisa = false;
    bool PulaSenha = false;
    bool ShiftAtivo = false;
    TpPanCadRapido ModoCadRapido = TpPanCadRapido::tpNull;
    int CampoCadRapido = 0;
    bool BeneContinuar = false;  // the benefit panel was confirmed
    bool BeneFechar = false;     // the benefit panel was closed
    std::string stUltimoCracha;  // raw value of the last badge read

    // Kept across calls.
    int TipoPesquisa = 2;           // 1 client entry, 2 consumer entry
    std::string stLeitorAtivo = "N";  // the reader loop goes on while not "N"
    bool VendaBandeijao = false;

    // Badge services of the branch, and the last answer.
    std::string IDUTLAPICRACHA;
    std::string CDURLAPICRACHA;
    std::string CDAPIKEYCRACHA;
    std::string IDUTLAPISENIOR;
    std::string CDURLAPISENIOR;
    bool ConsumidorViaApi = false;
    std::string EmpresaApi;
    std::string MatriculaApi;
    std::string NomeApi;
    std::string CrachaApi;

    // Smart-card reader: a card's identifier was taken, and that identifier.
    bool CartaoMifareLido = false;
    std::string IdCartaoMifare;

private:
    // Handler of a click on a control, or null when the control has none.
    using Handler = void (TfrmInfConsumidor::*)();
    static Handler clickHandler(std::string_view control);
    // Runs a handler the way the event loop does: a silent abort ends it quietly, any other
    // error is shown as a notice and the form goes on.
    template <typename F>
    void guarded(F&& handler);
    // Whether a click on the control would reach it: enabled and shown inside the form.
    bool reachable(const platform::Control& c) const;
    // Sets the enabled state of the controls named prefix + first .. prefix + last.
    void enableRange(std::string_view prefix, int first, int last, bool on);
    bool keypadsDisabled() const { return IDPERDIGCONS == "S" || IDHABCPFPINPAD == "S"; }
    void loadParameters();
    void resetPerCall(const CallArguments& args);
    void setControlsFromParameters(const std::string& mode);
    void paintCadRapidoFields();

    FormContext context_;
    platform::Ui& ui_;
    OperationLog log_;
    std::array<std::string, kOutputCount> saidas_;

public:
    // Controls -----------------------------------------------------------------------------
    platform::ControlModel controls_;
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

    // Data ---------------------------------------------------------------------------------
    db::Database& adcConsumidor;
    db::DataSet cdsParametrosKvo;  // the parameter file, loaded once
    db::DataSet cdsCliDeb;         // the host's client list, copied once
    db::Query adqVenBandeijao;
    db::Query adqValCampanha;
    db::Query qryClientePrin;
    // The dataset holding the consumer being identified; points at whichever query found it.
    db::DataSet* adqConsumidor = nullptr;
};

}  // namespace consumidor
