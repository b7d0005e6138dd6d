#pragma once
// The code generator: the next code of a sequence kept in the database (CODIGOSEQ), drawn
// inside a transaction so that tills drawing codes at once never receive the same one.

#include <functional>
#include <string>

#include "db/Database.h"
#include "db/Query.h"

namespace consumidor::devices {

class TdtmKvoProxCodigo {
public:
    explicit TdtmKvoProxCodigo(db::Database& database);

    // The next fingerprint registration code of a branch (CADBIOMETRIA.CDCADBIOMETRIA).
    std::string PrxBiometria(const std::string& CDFILIAL);
    // The same, handed to record inside the drawing transaction: one commit for both, and a
    // code whose record fails is drawn again rather than lost.
    void PrxBiometria(const std::string& CDFILIAL,
                      const std::function<void(const std::string& code)>& record);

private:
    void draw(const std::string& sequence, const std::string& CDFILIAL,
              const std::function<void(const std::string& code)>& record);

    db::Database& database_;
    db::Query acmPrxCodigoSeq_;
    db::Query acmInsCodigoSeq_;
    db::Query adqCodigoSeq_;
    db::Query adqMaxCadBiometria_;
};

}  // namespace consumidor::devices
