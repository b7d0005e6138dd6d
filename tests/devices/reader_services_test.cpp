// The three services over the IdBio reader, each opening and closing the reader around its
// work: one identification, a comparison of two templates, and a look for the reader.

#include <gtest/gtest.h>

#include "devices/IdentificationReaders.h"
#include "support/ReaderSimulator.h"
#include "support/SubsystemFixture.h"

namespace consumidor {
namespace {

class ReaderServices : public test::SubsystemFixture {
protected:
    ReaderServices() {
        services.peripherals.idBioLibrary = &reader.library;
        readers.StartLeitorIdBio();
    }

    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& r : ui.records()) {
            texts.push_back(r.text);
        }
        return texts;
    }

    test::ReaderSimulator reader{home.path()};
    devices::IdentificationReaders readers{parts};
};

TEST_F(ReaderServices, VerificaLeitorTellsWhetherTheReaderAnswers) {
    EXPECT_EQ(readers.VerificaLeitor(), 0);
    reader << "plugged no";
    EXPECT_LT(readers.VerificaLeitor(), 0);
}

TEST_F(ReaderServices, ValidarDigitalComparesTwoTemplatesOnTheReader) {
    EXPECT_TRUE(readers.ValidarDigital("TPL-A", "TPL-A"));
    EXPECT_FALSE(readers.ValidarDigital("TPL-A", "TPL-B"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(ReaderServices, ValidarDigitalWithoutTheReaderSaysWhyAndAnswersNo) {
    reader << "plugged no";
    EXPECT_FALSE(readers.ValidarDigital("TPL-A", "TPL-A"));
    EXPECT_EQ(shown(), std::vector<std::string>{"Erro no leitor: Leitor não conectado"});
}

TEST_F(ReaderServices, RetornarDigitalGivesTheIdOfTheFingerOnTheReader) {
    reader << "finger 42";
    {
        // A template for finger 42 sits in the reader.
        std::ofstream store(reader.control.file().string() + ".templates");
        store << "42\tTPL-42\n";
    }
    package.stLeitorAtivo = "S";
    std::string id = "stale";
    readers.RetornarDigital(id);
    EXPECT_EQ(id, "42");
    EXPECT_EQ(reader.allocations(), reader.releases());
}

}  // namespace
}  // namespace consumidor
