// The HR badge service: a badge number is resolved into the holder's registration number by
// a POST of a small XML document. Every consultation is written to the HR badge log.

#include <chrono>

#include "badgeapi/BadgeAnswers.h"
#include "badgeapi/BadgeServices.h"
#include "core/Text.h"

namespace consumidor::badgeapi {

namespace {

std::string withoutLineBreaks(std::string text) {
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
}

}  // namespace

bool BadgeServices::getConsApiSenior(const std::string& cracha, std::string& matricula) {
    consumidorApi_.MatriculaApi.clear();
    bool sucesso = false;
    LogRev00400(std::string(50, '-'));
    LogRev00400("INICIO Consulta API Senior");
    try {
        const platform::XmlElement root{.name = "root",
                                        .children = {{.name = "NumCra", .text = cracha}}};
        const std::string xml = withoutLineBreaks(services_.peripherals.xml->write(root));
        const std::string url = CDURLAPISENIOR_ + "buscar-cracha-ronda";
        LogRev00400("P_CRACHA  = " + cracha);
        LogRev00400("P_URL     = " + url);
        LogRev00400("P_XML     = " + xml);
        LogRev00400("P_TIMEOUT = 60");
        const std::string resposta =
            services_.peripherals.https
                ->request({.url = url,
                           .method = "POST",
                           .body = xml,
                           .headers = {"Content-Type: application/xml"},
                           .basicCredentials = services_.hrBadgeCredentials.empty()
                                                   ? kCredenciaisApiSenior
                                                   : services_.hrBadgeCredentials,
                           .timeout = std::chrono::seconds(60)})
                .body;
        LogRev00400("RETORNO   = " + withoutLineBreaks(resposta));
        if (resposta.find("\"response_code\":200") != std::string::npos) {
            getResultAPiSenior(seniorAnswerXml(resposta), matricula, sucesso);
        }
        LogRev00400("FIM Consulta API Senior");
    } catch (const std::exception&) {
        // Transport failures and answers that are not XML end without the closing line; the
        // log keeps the request and what came back.
        sucesso = false;
    }
    consumidorApi_.MatriculaApi = matricula;
    return sucesso;
}

void BadgeServices::getResultAPiSenior(const std::string& texto, std::string& matricula,
                                       bool& sucesso) const {
    sucesso = false;
    const std::optional<std::string> numCad = seniorMatricula(*services_.peripherals.xml, texto);
    if (!numCad) {
        return;
    }
    matricula = *numCad;
    sucesso = !core::EmptyString(matricula);
}

}  // namespace consumidor::badgeapi
