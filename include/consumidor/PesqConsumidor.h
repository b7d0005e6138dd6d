#pragma once
// The consumer-identification plug-in's public interface.
//
// A point-of-sale host loads libconsumidor.so with dlopen and calls PesqConsumidor whenever
// a sale, a card load, a balance enquiry or a card-load cancellation needs a consumer. The
// call shows the module's full-screen form (or, in mode "CONSULTA_TEL", looks up output 5's
// incoming value without showing it), lets the operator identify a consumer, validates it
// against the central database and writes the consumer's and client's data into the 28
// outputs. It never throws: any error is shown to the operator and the call returns false.
// Texts are UTF-8: an ill-formed sequence in a text handed in (the mode, the orders, outputs 5
// and 8, the client list) becomes U+FFFD, and the outputs handed back are always UTF-8.
//
// The host is expected to be a C++ program built with the same standard library (the texts
// are std::string). The call must come from the host's user-interface thread; the module is
// not re-entrant.

#include <string>
#include <vector>

namespace consumidor {

// The number of text outputs the entry point hands back.
inline constexpr int kOutputCount = 28;

// The host's table of the clients this terminal may sell to: named text columns (at least
// CDCLIENTE, CDEXCLIENTE, IDUTCRIPTCRACHA, NMRAZSOCCLIE, NMFANTCLIE, NRINSJURCLIE and
// IDTPIJURCLIE) and rows of texts in the same column order. Only the first call's list is
// kept; later calls reuse it.
struct ClientTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

}  // namespace consumidor

// Outputs, in order (each the text of the accepted row's column):
//   1 "S" when identified by fingerprint and reported so, else "N"
//   2 IDIMPCPFCUPOM   3 NRINSJURCLIE formatted   4 quantity typed after F3
//   5 CDCONSUMIDOR    6 NMCONSUMIDOR             7 CDCCUSCLIE
//   8 CDCLIENTE       9 NMRAZSOCCLIE            10 NMFANTCLIE
//  11 IDVERSALDCON   12 VRAVIDEBCONS            13 VRLIMDEBCONS
//  14 CDIDCONSUMID   15 CDTIPOCONS              16 VRMAXDEBCONS
//  17 VRAVICREDCONS  18 VRLIMCREDCONS           19 VRMAXCREDCONS
//  20 IDTPVENDACONS  21 NRCPFRESPCON            22 DSENDECONS
//  23 CDRESERVAPH    24 DTCHECKINPH             25 DTCHECKOUTPH
//  26 CDEXCONSUMID   27 DSOBSHOSPEDEPH          28 "S" typed by hand, "N" read as a badge burst
// Output 5 is also read in mode "CONSULTA_TEL" (the code to look up) and output 8 when
// stOrdemIdent is "2" (the client chosen by the host).
//
// mode: "RECARGADUZIRUZAV" (no form, returns true), "CONSULTA_TEL", "CONSULTA",
//       "Passe o crachá", "Carga de cartão", "Saldo e Extrato",
//       "Consulta Saldo do Consumidor", "Cancelamento de carga de cartão." or any other word
//       for an ordinary identification.
// stConsObrig: "A" when a consumer is mandatory.
// stOrdemIdent: "1" consumer first, "2" client first (the client in output 8).
// Returns true when a consumer was validated.
extern "C" bool PesqConsumidor(const std::string& mode, const std::string& reserved,
                               std::string& out1, std::string& out2, std::string& out3,
                               std::string& out4, std::string& out5, std::string& out6,
                               std::string& out7, std::string& out8, std::string& out9,
                               std::string& out10, std::string& out11, std::string& out12,
                               std::string& out13, std::string& out14, std::string& out15,
                               std::string& out16, std::string& out17, std::string& out18,
                               std::string& out19, std::string& out20, std::string& out21,
                               std::string& out22, std::string& out23, std::string& out24,
                               std::string& out25, std::string& out26, std::string& out27,
                               std::string& out28, const consumidor::ClientTable& clientList,
                               const std::string& stConsObrig, const std::string& stOrdemIdent);

// True when the terminal has a customer display (set once the parameters are loaded).
extern "C" bool Rev_DisplayOK;

// The form of the module; null until the first call that needs it. Opaque to hosts.
namespace consumidor {
class TfrmInfConsumidor;
}
extern "C" consumidor::TfrmInfConsumidor* frmInfConsumidor;
