// The HR badge service through the whole form over real TLS: the XML request with Basic
// authorisation, the registration number read from the answer, and the HR badge log's lines
// on each path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "BadgeServiceFixture.h"

namespace consumidor {
namespace {

using ::testing::ElementsAreArray;

class HrBadgeTest : public test::BadgeServiceFixture {
protected:
    HrBadgeTest() {
        // Stored without its final "/": one is added before the endpoint.
        sql("UPDATE PARAVEND SET IDUTLAPISENIOR = 'S', CDURLAPISENIOR = '" + server.url("/rh") +
            "';");
    }

    // The HR badge log's messages, without their date and time.
    std::vector<std::string> logMessages() const {
        std::vector<std::string> lines;
        for (const auto& f :
             std::filesystem::recursive_directory_iterator(home.path() / "Dados" / "LogRev00400")) {
            if (!f.is_regular_file()) {
                continue;
            }
            std::ifstream in(f.path(), std::ios::binary);
            for (std::string line; std::getline(in, line);) {
                const std::size_t start = line.find(" - ") + 3;
                lines.push_back(line.substr(start, line.size() - 1 - start));  // without CR
            }
        }
        return lines;
    }

    std::vector<std::string> expectedLog(const std::optional<std::string>& retorno, bool fim) {
        std::vector<std::string> lines = {std::string(50, '-'),
                                          "INICIO Consulta API Senior",
                                          "P_CRACHA  = CR55",
                                          "P_URL     = " + server.url("/rh/buscar-cracha-ronda"),
                                          "P_XML     = <root><NumCra>CR55</NumCra></root>",
                                          "P_TIMEOUT = 60"};
        if (retorno) {
            lines.push_back("RETORNO   = " + *retorno);
        }
        if (fim) {
            lines.push_back("FIM Consulta API Senior");
        }
        return lines;
    }
};

TEST_F(HrBadgeTest, RegistrationNumberIdentifiesTheConsumer) {
    const std::string reply =
        "{\"response_code\":200,\"data\":[<root><crachaInfo>CR55</crachaInfo>"
        "<NumCad>1234</NumCad></root>]}";
    answerWith(200, reply);
    start("type CR55\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_EQ(r.output(6), "Ana Souza");
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].method, "POST");
    EXPECT_EQ(requests()[0].path, "/rh/buscar-cracha-ronda");
    EXPECT_EQ(requests()[0].headerValue, "Basic dnVyYXZvZDp2dXJhdm9k");
    EXPECT_EQ(requests()[0].body, "<root><NumCra>CR55</NumCra></root>");
    EXPECT_THAT(logMessages(), ElementsAreArray(expectedLog(reply, true)));
}

// A site whose HR service takes other credentials names them in the configuration.
TEST_F(HrBadgeTest, ConfiguredCredentialsReplaceTheBuiltInPair) {
    hrBadgeCredentials = "site:s3cret";
    answerWith(200, "{\"response_code\":200,<root><crachaInfo/><NumCad>1234</NumCad></root>}");
    start("type CR55\n+10 key Enter");
    EXPECT_TRUE(call().result);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].headerValue, "Basic c2l0ZTpzM2NyZXQ=");
}

struct HrFailure {
    std::string name;
    std::optional<std::string> answer;  // none: the service is down
    bool fim;                           // whether the closing line is written
};

void PrintTo(const HrFailure& c, std::ostream* os) {
    *os << c.name;
}

class HrBadgeFailure : public HrBadgeTest, public ::testing::WithParamInterface<HrFailure> {};

// Each failure is "Erro_Api"; the log keeps the request and what came back, and closes only
// when the answer was read to its end.
TEST_P(HrBadgeFailure, IsAnErrorWithTheLogOfItsPath) {
    const HrFailure& c = GetParam();
    if (c.answer) {
        answerWith(200, *c.answer);
    } else {
        server.stop();
    }
    start("type CR55\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(shown(), ::testing::ElementsAre("message: Erro ao pesquisar crachá. Tente "
                                                "novamente ou utilize a pesquisa de consumidor."));
    EXPECT_THAT(logMessages(), ElementsAreArray(expectedLog(c.answer, c.fim)));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HrBadgeFailure,
    ::testing::Values(
        HrFailure{"without_code_200", "{\"response_code\":404,\"msg\":\"x\"}", true},
        HrFailure{"not_xml_after_the_comma", "{\"response_code\":200,\"data\":{\"a\":1}}", false},
        HrFailure{"blank_registration",
                  "{\"response_code\":200,<root><crachaInfo/><NumCad>   </NumCad></root>}", true},
        HrFailure{"without_badge_info",
                  "{\"response_code\":200,<root><NumCad>1234</NumCad></root>}", true},
        HrFailure{"service_down", std::nullopt, false}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace consumidor
