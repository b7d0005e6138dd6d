#pragma once
// The terminal's parameters, one member per column of the parameter file, named after the
// column. Loaded once per process into the form.

#include <string>
#include <string_view>

#include "core/DataSet.h"

namespace consumidor::form {

// The parameter file's name in the executable directory.
inline constexpr const char* kParameterFileName = "PARAMETROSKVO.CDS";

struct TerminalParameters {
    std::string IDESQUEMA;         // screen code handed to every notice
    int IDTIPOIMPFIS = 0;          // fiscal printer type; 16 and 30 prefix client codes "C"
    int NRPOSINICONS = 0;          // first position of the consumer code inside a badge
    int NRPOSFINCONS = 0;          // last position of that code
    std::string DSDIRCAD;          // data directory of validation and quick registration
    std::string IDTIPOPROX;        // identification device kind
    std::string CDPORTAPROX;       // badge reader port
    std::string NRVELOCPROX;       // badge reader port speed
    std::string IDCRIPTOCONS;      // badge decoding: "1" reader library, "2" second decoding
    std::string IDPERDIGCONS;      // "S": device identification only, keypads disabled
    std::string IDIMPMERCBOCA;     // "N": typed letters are kept as typed
    std::string CDFILIAL;          // branch
    std::string CDCAIXA;           // till
    std::string CDLOJA;            // store
    std::string CDOPERADORLOGIN;   // operator logged in
    std::string IDPERCADCONSFCXA;  // "N": unknown codes cannot be registered at the till
    std::string IDEXIBTNIMPCTFS;   // turnstile import button
    std::string IDEXIBTNLISPRFS;   // presence list button
    bool DISPLAYOK = false;        // customer display present
    bool SISTEMASIMPLESALE = false;
    bool SISTEMAKVONFCE = false;
    bool UTILIZAIMPFIS = false;    // fiscal printer present
    std::string IDHABCAIXAVENDA;   // "TOT": consumer typing disabled
    std::string IDEXCONSATFIL;     // with IDEXCONSATGER: only active consumers
    std::string IDEXCONSATGER;     //
    std::string IDCONSCAMPFIDEL;   // "S": loyalty cards and campaigns consulted
    std::string IDPERVENCONINAT;   // "S": blocked consumers may be accepted on request
    std::string IDCONFBIO;         // "S": fingerprint identification reported to the host
    std::string IDPEREDTCONSFCXA;  // "S": consumer editing at the till
    std::string IDTPTELAVE;        // sale screen type of the till
    std::string IDUTICONSONLINE;   // "S": unknown codes consulted at the central server
    std::string CDURLCONSONLINE;   // address of that consultation
    std::string IDHABCPFPINPAD;    // "S": the CPF is keyed on the PIN pad
    std::string IDINFOCPFPINPAD;   // must be "S" for the PIN pad CPF
    std::string IDUTILTEF;         // must be "T" for the PIN pad CPF
    std::string DSENDIPSITEF;      // funds-transfer server address
    std::string CDLOJATEF;         // funds-transfer store
    std::string CDTERTEF;          // funds-transfer terminal
    std::string IDTPTEF;           // funds-transfer type
    std::string NRINSJURFILI;      // branch legal-entity number
    std::string IDSENCONSCENTRAL;  // "S": consumer passwords kept at the central server

    // Identification by devices only: the keypads and the keyboard are off.
    bool keypadsDisabled() const { return IDPERDIGCONS == "S" || IDHABCPFPINPAD == "S"; }
    // The key of a client code in the host's client list: fiscal printers 16 and 30 put a
    // "C" before client codes.
    std::string clientKey(std::string_view code) const {
        return (IDTIPOIMPFIS == 16 || IDTIPOIMPFIS == 30 ? "C" : "") + std::string(code);
    }
};

// Reads every column of the current record by name, in the file's column order; a null
// reads as empty, 0 or false. Throws core::DataError naming the column when one is missing or
// holds a value of the wrong kind, and when the dataset is closed.
void readTerminalParameters(const core::DataSet& file, TerminalParameters& into);

// A parameter file holding these values in one record: texts as "string", numbers as "i4",
// flags as "boolean" columns.
core::DataSet toParameterFile(const TerminalParameters& values);

}  // namespace consumidor::form
