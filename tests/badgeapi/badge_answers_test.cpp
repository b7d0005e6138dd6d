// The badge services' answers read from their text alone: the cases the fuzzers of these
// readers found or guard.

#include <gtest/gtest.h>

#include "badgeapi/BadgeAnswers.h"
#include "platform/xml/PugiXml.h"

namespace consumidor::badgeapi {
namespace {

TEST(BadgeAnswersTest, HrRegistrationNumberIsValidUtf8WhateverTheAnswerHolds) {
    const platform::xml::PugiXml xml;
    // The XML parser passes bytes that are not UTF-8 through; the number goes into lookups.
    EXPECT_EQ(seniorMatricula(xml,
                              "<root><crachaInfo/><NumCad>12\xFF"
                              "34</NumCad></root>"),
              "12\xEF\xBF\xBD"
              "34");
    EXPECT_EQ(seniorMatricula(xml, "<root><crachaInfo/><NumCad>Jos\xC3\xA9</NumCad></root>"),
              "Jos\xC3\xA9");
    EXPECT_EQ(seniorMatricula(xml, "<root><NumCad>1234</NumCad></root>"), std::nullopt);
    EXPECT_THROW(seniorMatricula(xml, "<root><crachaInfo/>"), std::runtime_error);
}

TEST(BadgeAnswersTest, HrAnswerIsCutAfterItsFirstCommaWithoutBrackets) {
    EXPECT_EQ(seniorAnswerXml("{\"response_code\":200,\"data\":[<root><a>1,2</a></root>]}"),
              "\"data\":<root><a>1,2</a></root>}");
    EXPECT_EQ(seniorAnswerXml("[<root/>]"), "<root/>");
}

TEST(BadgeAnswersTest, LookupFieldsAreReadOnlyFromAJsonObject) {
    const nlohmann::json answer =
        lookupAnswer(R"({"response_code":200,"nome":"Ana","tipoPessoa":1,"empresa":null})");
    EXPECT_EQ(lookupStatus(R"({"response_code":200})"), LookupStatus::Found);
    EXPECT_EQ(lookupStatus(R"({"response_code":400})"), LookupStatus::UnknownBadge);
    EXPECT_EQ(lookupStatus(""), LookupStatus::Failed);
    EXPECT_EQ(campoJSON(answer, "nome"), "Ana");
    EXPECT_EQ(campoJSON(answer, "tipoPessoa"), "1");
    EXPECT_EQ(campoJSON(answer, "empresa"), "");
    EXPECT_EQ(campoJSON(lookupAnswer("[\"nome\"]"), "nome"), "");
    EXPECT_EQ(campoJSON(lookupAnswer("\"response_code\":200 <html>"), "nome"), "");
}

}  // namespace
}  // namespace consumidor::badgeapi
