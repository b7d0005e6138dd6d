#pragma once
// The PIN pad behind the SiTef funds-transfer client library (CliSiTef), loaded with dlopen
// by name on the first reading and kept loaded. Two of its public entry points are used:
//   int ConfiguraIntSiTefInterativoEx(char *IPSiTef, char *IdLoja, char *IdTerminal,
//                                     short Reservado, char *ParametrosAdicionais)
//       configures the client for the SiTef server, store and terminal; 0 when configured,
//       else the client's configuration result (1 address, 2 store, 3 terminal, 6 and 7
//       TCP/IP, 8 library, 10 PIN pad configuration, ...). ParametrosAdicionais carries the
//       branch's legal-entity number as "[ParmsClient=1=<number>]".
//   int ObtemDadoPinPadDiretoEx(char *ChaveAcesso, char *Identificador, char *Entrada,
//                               char *Saida)
//       an open-field capture on the PIN pad: Entrada "01071111" asks for one field with
//       message code 07 (CPF), 11 to 11 digits; Identificador is the terminal's
//       funds-transfer type; the digits keyed come back in Saida. 0 when keyed, negative
//       otherwise (-2 cancelled on the PIN pad, -43 PIN pad failure, ...).

#include <memory>
#include <string>

#include "platform/Peripherals.h"

namespace consumidor::platform::peripherals {

class CliSiTefPinPad final : public PinPad {
public:
    // The capture's input: one field, message code 07 (CPF), 11 to 11 digits.
    static constexpr const char* kCpfCapture = "01071111";
    // Room for what the capture hands back.
    static constexpr std::size_t kOutputCapacity = 20000;

    // library: a file name the dynamic loader searches for, or a path.
    explicit CliSiTefPinPad(std::string library);
    ~CliSiTefPinPad() override;
    CliSiTefPinPad(const CliSiTefPinPad&) = delete;
    CliSiTefPinPad& operator=(const CliSiTefPinPad&) = delete;

    // Throws NotConfigured naming the library when it cannot be loaded or lacks an entry
    // point.
    PinPadCpfResult readCpf(const PinPadCpfRequest& request) override;

private:
    struct Library;
    Library& library();

    std::string name_;
    std::unique_ptr<Library> library_;
};

}  // namespace consumidor::platform::peripherals
