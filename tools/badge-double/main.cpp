// badge-service-double: answers as the badge lookup service and the HR badge service would,
// for the badge holders of a JSON file, over HTTPS on loopback.
//
//   badge-service-double --cert FILE --key FILE --holders FILE [--port N]
//
// The holders file maps badge codes to holders:
//   {"70000100": {"empresa": "1", "matricula": "0000100", "tipoPessoa": 1,
//                 "nome": "Ana", "numeroFisico": "70000100"}}
// GET  /<any path>/<code>             the badge lookup answer: response_code 200 and the
//                                     holder's fields, or response_code 400 for an unknown code
// POST /<any path>/buscar-cracha-ronda the HR answer for <root><NumCra>code</NumCra></root>:
//                                     crachaInfo and NumCad (the holder's matricula)
// It prints "listening on https://127.0.0.1:PORT" and stops on SIGTERM or SIGINT.

#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

namespace {

using Json = nlohmann::json;

std::string option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == "--" + name) {
            return argv[i + 1];
        }
    }
    return fallback;
}

void lookup(const Json& holders, const httplib::Request& request, httplib::Response& response) {
    const std::string code = request.matches[1];  // the path arrives decoded
    Json answer = {{"response_code", 400}};
    if (holders.contains(code)) {
        answer = holders[code];
        answer["response_code"] = 200;
    }
    response.set_content(answer.dump(), "application/json");
}

void hr(const Json& holders, const httplib::Request& request, httplib::Response& response) {
    std::smatch found;
    const std::regex numCra("<NumCra>([^<]*)</NumCra>");
    if (!std::regex_search(request.body, found, numCra) || !holders.contains(found[1].str())) {
        response.set_content(R"({"response_code":404,"data":[]})", "application/json");
        return;
    }
    const std::string code = found[1].str();
    response.set_content(R"({"response_code":200,"data":[<root><crachaInfo>)" + code +
                             "</crachaInfo><NumCad>" +
                             holders[code].value("matricula", std::string()) + "</NumCad></root>]}",
                         "application/json");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cert = option(argc, argv, "cert", "");
    const std::string key = option(argc, argv, "key", "");
    const std::string holdersFile = option(argc, argv, "holders", "");
    if (cert.empty() || key.empty() || holdersFile.empty()) {
        std::cerr << "usage: badge-service-double --cert FILE --key FILE --holders FILE "
                     "[--port N]\n";
        return 2;
    }
    std::ifstream in(holdersFile);
    const Json holders = Json::parse(in, nullptr, false);
    if (!holders.is_object()) {
        std::cerr << "badge-service-double: " << holdersFile << " is not a JSON object\n";
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::SSLServer server(cert.c_str(), key.c_str());
    server.Post(R"(/.*buscar-cracha-ronda)",
                [&](const httplib::Request& q, httplib::Response& a) { hr(holders, q, a); });
    server.Get(R"(/.*/([^/]+))",
               [&](const httplib::Request& q, httplib::Response& a) { lookup(holders, q, a); });
    const int wanted = std::stoi(option(argc, argv, "port", "0"));
    const int port = wanted == 0 ? server.bind_to_any_port("127.0.0.1")
                                 : (server.bind_to_port("127.0.0.1", wanted) ? wanted : -1);
    if (port <= 0) {
        std::cerr << "badge-service-double: cannot listen\n";
        return 2;
    }
    std::thread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    }).detach();
    std::cout << "listening on https://127.0.0.1:" << port << std::endl;
    server.listen_after_bind();
    return 0;
}
