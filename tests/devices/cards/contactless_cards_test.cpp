// Contactless cards end to end: the system's PC/SC service (pcscd) with the virtual reader of
// vsmartcard, a fake card that connects to it (simulators/card/fake_card.py), the PC/SC
// adapter and the form. The test starts and stops pcscd and the cards by process id. pcscd
// listens on the system's one socket, so these tests run one at a time.

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/pcsc/PcscReaders.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

extern char** environ;

namespace consumidor {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kNotFound =
    "message: Número do cartão ou CPF do cliente não foram encontrados: Consumidor/cartão não "
    "encontrados. Verifique os dados informados e tente novamente.";

// Whether a listener could bind the port now, with the same options as the virtual reader's.
bool portIsFree(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return bound;
}

// A port for the virtual reader. It is taken below the range the kernel hands out to outgoing
// connections: a port inside it may be held by any connection of a test running beside this
// one, and pcscd would then start without its reader.
int readerPort() {
    int lowestOutgoing = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> lowestOutgoing;
    const int first = std::max(1024, std::min(lowestOutgoing, 32768) - 2000);
    for (int port = first; port < first + 1000; ++port) {
        if (portIsFree(port)) {
            return port;
        }
    }
    throw std::runtime_error("no free port for the virtual reader");
}

// A program started with posix_spawn and ended by its process id.
class Process {
public:
    explicit Process(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (std::string& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }
    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

class ContactlessCardsTest : public test::FormFixture {
protected:
    ContactlessCardsTest() {
        sql(test::testDataText("identification.sql"));
        sql("UPDATE CONSUMIDOR SET CDCARTAOMIFARE = '04A1B2C3' WHERE CDIDCONSUMID = '1234';");
        std::filesystem::create_directory(home.path() / "reader.conf.d");
        std::ofstream(home.path() / "reader.conf.d" / "vpcd")
            << "FRIENDLYNAME \"Virtual PCD\"\n"
            << "DEVICENAME /dev/null:0x" << std::hex << vpcdPort << "\n"
            << "LIBPATH /usr/lib/pcsc/drivers/serial/libifdvpcd.so\n"
            << "CHANNELID 0x" << vpcdPort << "\n";
        params.IDTIPOPROX = "7";
        smartCards = &readers;
        startService();
    }

    void startService() {
        service = std::make_unique<Process>(std::vector<std::string>{
            "pcscd", "-f", "-c", (home.path() / "reader.conf.d").string()});
        std::this_thread::sleep_for(1s);  // the reader is listed once the daemon is up
    }

    // Puts a card on the reader; it leaves when the process ends.
    std::unique_ptr<Process> present(const std::string& uid, const std::string& status = "") {
        std::vector<std::string> argv{"python3", FAKE_CARD, uid, "--port",
                                      std::to_string(vpcdPort)};
        if (!status.empty()) {
            argv.insert(argv.end(), {"--status", status});
        }
        return std::make_unique<Process>(argv);
    }

    const int vpcdPort = readerPort();  // the virtual reader's port in this test's reader.conf
    std::unique_ptr<Process> service;
    platform::pcsc::PcscReaders readers{
        [this](std::function<void()> call) { ui->post(std::move(call)); }};
};

TEST_F(ContactlessCardsTest, ACardOnTheReaderIdentifiesItsConsumer) {
    const auto card = present("04A1B2C3");
    start("devices 10000\nclick sbtcancelar");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_THAT(dialogs(), IsEmpty());
    EXPECT_TRUE(form->formControls().lblInforma.caption().empty() ||
                form->formControls().lblInforma.caption() == "1234");
}

TEST_F(ContactlessCardsTest, AnUnknownCardIsSaidAndTheNextCardIsReadAtOnce) {
    auto unknown = present("DEADBEEF");
    std::thread swap([&] {
        std::this_thread::sleep_for(2s);
        unknown->stop();
        std::this_thread::sleep_for(500ms);
        unknown = present("04A1B2C3");
    });
    start("devices 15000\nclick sbtcancelar");
    const test::CallResult r = call();
    swap.join();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_THAT(dialogs(), ElementsAre(kNotFound));
}

struct HeldCard {
    std::string name;
    std::string uid;
    std::string status;
    std::string notice;  // part of the one notice it gets
};

void PrintTo(const HeldCard& c, std::ostream* os) {
    *os << c.name;
}

class HeldCardTest : public ContactlessCardsTest, public ::testing::WithParamInterface<HeldCard> {};

// Whatever a card answers, it is read once while it stays on the reader.
TEST_P(HeldCardTest, ACardKeptOnTheReaderIsReadOnce) {
    const auto card = present(GetParam().uid, GetParam().status);
    start("devices 4000\nclick sbtcancelar");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], HasSubstr(GetParam().notice));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HeldCardTest,
    ::testing::Values(HeldCard{"Unknown", "DEADBEEF", "", "Consumidor/cartão não encontrados"},
                      HeldCard{"ErrorStatus", "04A1B2C3", "6A82", "status 6A82"},
                      HeldCard{"KilobyteUid", std::string(2048, 'A'), "",
                               "Consumidor/cartão não encontrados"}),
    [](const auto& row) { return row.param.name; });

TEST_F(ContactlessCardsTest, EventsResumeWhenTheServiceComesBack) {
    std::unique_ptr<Process> card;
    std::thread restart([&] {
        std::this_thread::sleep_for(1s);
        service->stop();
        std::this_thread::sleep_for(1s);
        startService();
        card = present("04A1B2C3");
    });
    start("devices 15000\nclick sbtcancelar");
    const test::CallResult r = call();
    restart.join();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
}

TEST_F(ContactlessCardsTest, WithoutTheServiceTheFormWorks) {
    service->stop();
    start("devices 500\ntype 1234\nkey Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
}

}  // namespace
}  // namespace consumidor
