// The plug-in's exported names: what a point-of-sale host resolves after dlopen.

#include <cstdio>
#include <memory>

#include "include/consumidor/PesqConsumidor.h"
#include "platform/fingerprint/DlopenIdBioLibrary.h"
#include "plugin/Runtime.h"

#define CONSUMIDOR_EXPORT __attribute__((visibility("default")))

extern "C" {
CONSUMIDOR_EXPORT bool Rev_DisplayOK = false;
CONSUMIDOR_EXPORT consumidor::TfrmInfConsumidor* frmInfConsumidor = nullptr;
}

namespace {

// Built on the first call and kept for the life of the process, like the form it owns. A
// set-up that failed is tried again on the next call.
consumidor::Runtime* runtime() {
    static std::unique_ptr<consumidor::Runtime> instance;
    if (!instance) {
        instance = std::make_unique<consumidor::Runtime>(frmInfConsumidor, Rev_DisplayOK);
    }
    return instance.get();
}

}  // namespace

extern "C" CONSUMIDOR_EXPORT bool PesqConsumidor(
    const std::string& mode, const std::string& /*reserved*/, std::string& out1, std::string& out2,
    std::string& out3, std::string& out4, std::string& out5, std::string& out6, std::string& out7,
    std::string& out8, std::string& out9, std::string& out10, std::string& out11,
    std::string& out12, std::string& out13, std::string& out14, std::string& out15,
    std::string& out16, std::string& out17, std::string& out18, std::string& out19,
    std::string& out20, std::string& out21, std::string& out22, std::string& out23,
    std::string& out24, std::string& out25, std::string& out26, std::string& out27,
    std::string& out28, const consumidor::ClientTable& clientList, const std::string& stConsObrig,
    const std::string& stOrdemIdent) {
    const std::array<std::string*, consumidor::kOutputCount> outputs = {
        &out1,  &out2,  &out3,  &out4,  &out5,  &out6,  &out7,  &out8,  &out9,  &out10,
        &out11, &out12, &out13, &out14, &out15, &out16, &out17, &out18, &out19, &out20,
        &out21, &out22, &out23, &out24, &out25, &out26, &out27, &out28};
    const consumidor::CallArguments args{mode, &clientList, stConsObrig, stOrdemIdent, out5, out8};
    try {
        return runtime()->PesqConsumidor(args, outputs);
    } catch (const std::exception& e) {
        // The module could not be set up: there is no screen to say so on.
        std::fprintf(stderr, "consumidor: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "consumidor: erro desconhecido\n");
    }
    return mode == "RECARGADUZIRUZAV";
}

// Loads the fingerprint reader library named by the configuration and binds the exported
// CIDBIO_* variables; false when it cannot be loaded.
extern "C" CONSUMIDOR_EXPORT bool StartLeitorIdBio() {
    try {
        return consumidor::platform::fingerprint::StartLeitorIdBio(
            consumidor::idBioLibraryName(consumidor::platform::Environment::discover().config));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "consumidor: %s\n", e.what());
    }
    return false;
}
