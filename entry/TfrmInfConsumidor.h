#pragma once
// The consumer form: the one object that identifies a consumer for the host. Its members
// keep the names the tills' people know (handlers, flags, terminal parameters, controls);
// its methods are defined in the folder of the subsystem they belong to.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/DataSet.h"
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
    void sbt1Click(std::string_view control);
    void tcbCorrigirClick();
    void sbtPontoClick();
    void sbtCancelarClick();
    // Sends each byte of text to the form as a character (asChar) or a key-down, then
    // Enter when asked; each is handled before the next, as a window message would be.
    void PostText(std::string_view text, bool sendEnter, bool asChar);
    void FormKeyPress(char key);
    void FormKeyDown(int key, platform::ShiftState shift);
    void tmrDigitaCrachaTimer();
    void AtualizaLabel();
    void MudaPesquisa();

    // Client --------------------------------------------------------------------------------
    void Vd_Cliente();
    void tcbCorrigeConsumidorClick();

    // Identification ------------------------------------------------------------------------
    void tcbEnterClick();
    void Vd_Consumidor();
    bool getTipoVenda(const std::string& filial, const std::string& caixa,
                      const std::string& loja);
    bool InsertConsumidor(const std::string& code);

    // Search -------------------------------------------------------------------------------
    void tcbpesquisaClick();
    bool Vd_GrandeQtdeCons();

    // Loyalty and the quick-registration panel ------------------------------------------------
    bool getValCampanha(const std::string& filial);
    bool Vd_Fidelity();
    void sbtContinuarClick();
    void ExibirCadastroRapido(TpPanCadRapido mode);
    void HabDesabControleCadRapido(bool close);
    void AtualizaCadRapido();
    void btnEnterFidelidadeClick();
    void Vd_Cpf();
    void CadastarSenhaConsumidor();
    // Whether the quick-registration panel is open (it is never hidden, only moved).
    bool cadRapidoAberto() const;

    // Badge services ---------------------------------------------------------------------
    void getDadosApiCracha(const std::string& filial);
    // What the badge lookup service's answer means for the Enter that asked.
    enum class RespostaApi { EncerrarEnter, ConsumidorDaApi };
    RespostaApi ConsultaCrachaApi();
    bool getConsApiSenior(const std::string& cracha, std::string& matricula);

    // Badge decoding ------------------------------------------------------------------------
    std::string DescriptografaRUD(const std::string& badge) const;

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
    std::string CriptoPlus(std::string_view plain) const {
        return context_.scrambler.scramble(plain);
    }
    std::string UncriptoPlus(std::string_view scrambled) const {
        return context_.scrambler.unscramble(scrambled);
    }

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
    std::string stCrachaDescripto;  // the badge decoded by the second decoding
    std::string SenhaNova;          // password entry on the panel: the new password
    std::string SenhaConfirmacao;   // and its confirmation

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
    // Handler of a click on a control, given the control's name, or null when it has none.
    using Handler = void (*)(TfrmInfConsumidor& form, std::string_view control);
    static Handler clickHandler(std::string_view control);
    // Runs a handler the way the event loop does: a silent abort ends it quietly, any other
    // error is shown as a notice and the form goes on.
    void guarded(const std::function<void()>& handler);
    // Whether a click on the control would reach it: enabled and shown inside the form.
    bool reachable(const platform::Control& c) const;
    // Sets the enabled state of the controls named prefix + first .. prefix + last.
    void enableRange(std::string_view prefix, int first, int last, bool on);
    bool keypadsDisabled() const { return IDPERDIGCONS == "S" || IDHABCPFPINPAD == "S"; }
    // Enter: the lookups of an entered code, each with the standard bindings.
    bool openLookup(db::Query& query, const std::string& code);
    void bindStandard(db::Query& query, const std::string& code);
    bool findByBadgeWindow();
    void resolveConsumerSource();
    void offerEdit();
    void acceptOrReset();
    void clearAcceptedConsumer();
    void showAfterPassword();
    // Validation steps; each returns false when validation ends there.
    void resolveCode();
    void consultOnline();
    bool locateConsumer();
    bool locateWithoutClient();
    bool locateWithClient(const std::string& client);
    enum class Desfecho { Encerrar, Continuar };
    Desfecho applyNotFoundRules(bool withClient);
    void showNotFound();
    enum class Estreitamento { Seguir, PularParaSaidas, Encerrar };
    Estreitamento narrowToOneConsumer();
    bool situationAllowsSale();
    bool passwordCheck();
    std::string storedPassword(bool branchRow);
    bool askPasswordUntilRight(const std::string& stored);
    bool writeOutputs();
    bool relocateForClientFirst();
    bool locateClientRow(const std::string& key);
    void copyClientOutputs();
    void copyConsumerOutputs();
    void clearConsumerOutputs();
    std::string chosenClient() const { return Saida(8); }
    // Search.
    void searchClient();
    void searchConsumer();
    db::Query* openConsumerList();
    // Insertion: what differs between a consumer registered from a typed code and one the
    // badge service described.
    struct NovoConsumidor {
        std::string CDIDCONSUMID;
        std::string CDEXCONSUMID;
        std::string NMCONSUMIDOR;
        std::string CDTIPOCONS;
        std::string IDVERSALDCON;
        std::string NRTELECONS;
        std::string IDTPVENDACONS;
        std::string login;  // NMLOGINCONS, and scrambled, CDSENHASITE
    };
    bool branchDefaultsPresent();
    NovoConsumidor ordinaryRow(const std::string& code);
    NovoConsumidor badgeServiceRow(const std::string& code);
    void insertConsumer(const std::string& consumerCode, const NovoConsumidor& row);
    bool clientKnown() const;
    void loadParameters();
    void resetPerCall(const CallArguments& args);
    void setControlsFromParameters(const std::string& mode);
    void paintCadRapidoFields();

    FormContext context_;
    platform::Ui& ui_;
    // The running typed-badge timer, when tmrDigitaCracha is enabled.
    std::optional<platform::TimerId> digitaCrachaTimer_;
    // The password entry hid the form; it is shown again when the form stays open.
    bool hiddenForPassword_ = false;
    void setDigitaCracha(bool on);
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
    platform::Control& tmrDigitaCracha;

    // Data ---------------------------------------------------------------------------------
    db::Database& adcConsumidor;
    core::DataSet cdsParametrosKvo;  // the parameter file, loaded once
    core::DataSet cdsCliDeb;         // the host's client list, copied once
    core::DataSet cdsPesqCliente;    // the client list the search dialog shows
    db::Query adqVenBandeijao;
    db::Query adqValCampanha;
    db::Query qryClientePrin;
    db::Query adqVdCons;
    db::Query adqVdConsCodE;
    db::Query adqVdConsZero;
    db::Query adqVdConsTel;
    db::Query adqBuscaConsumidor;
    db::Query adqConsApiCracha;
    db::Query adqPesqDigital;
    db::Query adqTipoCons;
    db::Query adqTipoConsFili;
    db::Query adqQtdeCons;
    db::Query adqCons;
    db::Query adqConsAt;
    db::Query adqConsIniciais;
    db::Query adqPesqCons;
    db::Query acmInsCons;
    // The dataset holding the consumer being identified; points at whichever query found it.
    // Null until an Enter chose one.
    core::DataSet* adqConsumidor = nullptr;
    // The dataset the search dialog browses and validation narrows with a filter.
    core::DataSet* adqPesqConsumidor = nullptr;
    // The last identifier the fingerprint reader returned.
    std::string UltimaDigitalIdBio;
};

}  // namespace consumidor
