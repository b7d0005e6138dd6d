#pragma once
// Identification: the Enter action that turns an entered code into a consumer, the
// validation of that consumer (client, situation, password at sale) with the outputs it
// fills, and the registration at the till of codes the database does not know.

#include <span>
#include <string>

#include "badgeapi/BadgeServices.h"
#include "consumer/ClientSelection.h"
#include "consumer/ConsumerEditor.h"
#include "consumer/Keyboard.h"
#include "db/Query.h"
#include "devices/IdentificationReaders.h"
#include "form/Subsystem.h"
#include "loyalty/Loyalty.h"
#include "loyalty/QuickRegistration.h"

namespace consumidor::consumer {

class Identification : form::Subsystem {
public:
    struct Neighbours {
        Keyboard& keyboard;
        ClientSelection& clients;
        loyalty::Loyalty& loyalty;
        loyalty::QuickRegistration& quickRegistration;
        badgeapi::BadgeServices& badgeServices;
        devices::IdentificationReaders& readers;
    };
    Identification(const form::FormParts& parts, const Neighbours& neighbours);

    void tcbEnterClick();
    void Vd_Consumidor();
    // True when the ordinary insertion wrote the consumer.
    bool InsertConsumidor(const std::string& code);
    // Each call starts with no code under validation and no search pick.
    void startCall();

    // For the consumer edit action: the entered code's consumer source chosen by the
    // identifier, the external code, then the badge window (the identifier lookup once more
    // becoming the source whatever it finds).
    void resolveConsumerForEdit();
    // The next password check at sale is skipped.
    void skipNextPassword() { PulaSenha_ = true; }
    // The consumer registration screen on the consumer on lblInforma.
    void CriaCadConsumidor();
    // After validation: an accepted consumer passes the loyalty check and the form closes;
    // otherwise the entry is cleared for the next code.
    void acceptOrReset();

private:
    // One attempt of a locate: the column and the value it must hold.
    struct LocateAttempt {
        const char* column;
        std::string value;
    };
    // Moves the consumer source to the first attempt's match (within the client when one is
    // given); returns the matching column, or null when none matched.
    const char* locateFirst(std::span<const LocateAttempt> attempts, const std::string* client);
    // Keeps the column a locate found the code in; false when it found none.
    bool locatedBy(const char* column);

    // Enter: the lookups of an entered code, each with the standard bindings.
    bool openLookup(db::Query& query, const std::string& code);
    void bindStandard(db::Query& query, const std::string& code);
    bool findByBadgeWindow();
    void resolveConsumerSource();
    void resolveByBadgeServices();
    void offerEdit();
    void clearAcceptedConsumer();
    void showAfterPassword();

    // Validation steps; each returns false when validation ends there.
    void resolveCode();
    void decodeThroughReaderLibrary();
    void consultOnline();
    bool clientKnownToValidation() const;
    bool locateConsumer();
    bool locateWithoutClient();
    bool locateWithClient(const std::string& client);
    enum class Desfecho { Encerrar, Continuar };
    Desfecho applyNotFoundRules(bool withClient);
    Desfecho offerRegistration(bool withClient);
    Desfecho registerFromBadgeService();
    void showNotFound();
    enum class Estreitamento { Seguir, PularParaSaidas, Encerrar };
    Estreitamento narrowToOneConsumer();
    bool situationAllowsSale();
    bool passwordCheck();
    std::string storedPassword(bool branchRow);
    bool askPasswordUntilRight(const std::string& stored);
    bool writeOutputs();
    bool relocateForClientFirst();
    void copyConsumerOutputs();
    void clearConsumerOutputs();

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

    Neighbours neighbours_;
    ConsumerEditor editor_;
    std::string stConsumidor_;        // the code under validation
    std::string stCampoLocalizado_;   // column the code was found in
    std::string stCrachaDescripto_;   // the badge decoded by the second decoding
    bool PulaSenha_ = false;          // the next password check is skipped
    bool hiddenForPassword_ = false;  // the password entry hid the form
    bool consultingOnline_ = false;   // an Enter runs on a consumer the server brought in
    // The dataset holding the consumer being identified; points at whichever query found it.
    // Null until an Enter chose one.
    core::DataSet* adqConsumidor_ = nullptr;

    db::Query adqVdCons_;
    db::Query adqVdConsCodE_;
    db::Query adqVdConsZero_;
    db::Query adqVdConsTel_;
    db::Query adqBuscaConsumidor_;
    db::Query adqTipoCons_;
    db::Query adqTipoConsFili_;
    db::Query qryClientePrin_;
    db::Query adqPesqCons_;
    db::Query acmInsCons_;
};

}  // namespace consumidor::consumer
