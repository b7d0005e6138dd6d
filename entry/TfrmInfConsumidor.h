#pragma once
// The consumer form: the one object that identifies a consumer for the host. It receives
// the events (clicks, keys, timers) and hands each to the subsystem that does the work; its
// handlers keep the names the tills' people know. The subsystems own their queries and
// flags and reach the form back through form::FormActions.

#include <string>
#include <string_view>

#include "badgeapi/BadgeServices.h"
#include "consumer/ClientSelection.h"
#include "consumer/ConsumerSearch.h"
#include "consumer/Identification.h"
#include "consumer/Keyboard.h"
#include "devices/IdentificationReaders.h"
#include "entry/FormSetup.h"
#include "extras/AuxiliaryActions.h"
#include "form/Subsystem.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyRefresh.h"
#include "loyalty/QuickRegistration.h"
#include "platform/Ui.h"

namespace consumidor {

class TfrmInfConsumidor final : public platform::FormEvents, public form::FormActions {
public:
    explicit TfrmInfConsumidor(const form::FormServices& services);
    TfrmInfConsumidor(const TfrmInfConsumidor&) = delete;
    TfrmInfConsumidor& operator=(const TfrmInfConsumidor&) = delete;

    // Entry -----------------------------------------------------------------------------------
    void InicializaForm(const CallArguments& args) { setup_.InicializaForm(args); }
    // Shows the form and runs it until a handler closes it.
    void ShowModal();
    void Close() override;
    // Output n (1 to 28) as the form holds it.
    std::string& Saida(int n) { return call_.Saida(n); }
    const std::string& Saida(int n) const { return call_.Saida(n); }
    bool ConsumidorValidado() const { return call_.ConsumidorValidado; }

    // Form events -------------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormActivate();

    // Handlers, each run by the subsystem it belongs to ----------------------------------------
    void sbt1Click(std::string_view control) { keyboard_.sbt1Click(control); }
    void tcbCorrigirClick() { keyboard_.tcbCorrigirClick(); }
    void sbtPontoClick() { keyboard_.sbtPontoClick(); }
    void sbtCancelarClick() override { keyboard_.sbtCancelarClick(); }
    void PostText(std::string_view text, bool sendEnter, bool asChar) override;
    void FormKeyPress(char key) { keyboard_.FormKeyPress(key); }
    void FormKeyDown(int key, platform::ShiftState shift) { keyboard_.FormKeyDown(key, shift); }
    void tcbCorrigeConsumidorClick() { keyboard_.tcbCorrigeConsumidorClick(); }
    void tcbEnterClick() override { identification_.tcbEnterClick(); }
    bool InsertConsumidor(const std::string& code) {
        return identification_.InsertConsumidor(code);
    }
    void tcbpesquisaClick() { search_.tcbpesquisaClick(); }
    void btnCPFPinPadClick() { readers_.btnCPFPinPadClick(); }
    bool Vd_GrandeQtdeCons() { return search_.Vd_GrandeQtdeCons(); }
    void sbtContinuarClick() { loyalty_.sbtContinuarClick(); }
    void ExibirCadastroRapido(loyalty::TpPanCadRapido mode) {
        quickRegistration_.ExibirCadastroRapido(mode);
    }
    void HabDesabControleCadRapido(bool close) {
        quickRegistration_.HabDesabControleCadRapido(close);
    }
    void btnEnterFidelidadeClick() { quickRegistration_.btnEnterFidelidadeClick(); }
    void sbtAualizarClick() { refresh_.sbtAualizarClick(); }
    void blbListaPresencaClick() { auxiliary_.blbListaPresencaClick(); }
    void blbImpCatracaClick() { auxiliary_.blbImpCatracaClick(); }
    void spbCredPesClick() { auxiliary_.spbCredPesClick(); }

    // Notices ----------------------------------------------------------------------------------
    void Aviso(const std::string& text,
               platform::MessageKind kind = platform::MessageKind::Error) override;
    bool Pergunta(const std::string& text) override;

    // FormEvents: what the event loop delivers.
    platform::ControlModel& controls() override { return controls_.model; }
    void onShow() override { FormShow(); }
    void onActivate() override { FormActivate(); }
    void click(std::string_view control) override;
    void keyDown(int key, platform::ShiftState shift) override;
    void keyPress(char ch) override;

    // What the form holds, read-only, for tests.
    const form::CallState& callState() const { return call_; }
    const form::PackageState& packageState() const { return package_; }
    const form::TerminalParameters& parameters() const { return params_; }
    const form::FormControls& formControls() const { return controls_; }
    loyalty::TpPanCadRapido ModoCadRapido() const { return quickRegistration_.ModoCadRapido(); }
    badgeapi::BadgeServices& badgeServices() { return badgeServices_; }

private:
    // Handler of a click on a control, given the control's name, or null when it has none.
    using Handler = void (*)(TfrmInfConsumidor& form, std::string_view control);
    static Handler clickHandler(std::string_view control);
    // Runs a handler the way the event loop does: a silent abort ends it quietly, any other
    // error is shown as a notice and the form goes on.
    template <typename F>
    void guarded(F&& handler);

    form::FormServices services_;
    form::OperationLog log_;
    form::TerminalParameters params_;
    form::CallState call_;
    form::PackageState package_;
    form::FormControls controls_;
    form::FormParts parts_;

    devices::IdentificationReaders readers_;
    badgeapi::BadgeServices badgeServices_;
    loyalty::Loyalty loyalty_;
    loyalty::QuickRegistration quickRegistration_;
    loyalty::LoyaltyRefresh refresh_;
    consumer::Keyboard keyboard_;
    consumer::ClientSelection clients_;
    consumer::ConsumerSearch search_;
    consumer::Identification identification_;
    extras::AuxiliaryActions auxiliary_;
    FormSetup setup_;
};

}  // namespace consumidor
