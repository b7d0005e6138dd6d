#include "platform/peripherals/NotConfigured.h"

#include <gtest/gtest.h>

namespace consumidor::platform::peripherals {
namespace {

TEST(NotConfiguredTest, BadgeReadersReadNothing) {
    NotConfiguredBadgeReaders readers;
    readers.open("1");
    EXPECT_FALSE(readers.readProximity("1", "/dev/ttyS0", 9600));
    EXPECT_FALSE(readers.readSerialPort("/dev/ttyS0", 9600));
    EXPECT_FALSE(readers.decode("/opt", "buffer"));
    readers.close("1");
}

TEST(NotConfiguredTest, PinPadSaysItIsNotConfigured) {
    NotConfiguredPinPad pinPad;
    EXPECT_THROW(pinPad.readCpf({}), NotConfigured);
}

TEST(NotConfiguredTest, CentralServicesFailWithAMessageNamingTheSetting) {
    NotConfiguredCentralServices central;
    EXPECT_FALSE(central.readPassword({"0001", "000001", "1"}));
    EXPECT_FALSE(central.updatePassword({"0001", "000001", "1"}, "v1:x"));
    EXPECT_FALSE(central.consultConsumer({}));
    const std::string message =
        central.runMethod("setAlteraSenhaConsumidor", "Cli_Rev00400", "", "");
    EXPECT_NE(message.find("CONSUMIDOR_CENTRAL_URL"), std::string::npos) << message;
}

TEST(NotConfiguredTest, HttpsSendsNothing) {
    NotConfiguredHttps https;
    EXPECT_THROW(https.request({.url = "https://127.0.0.1/", .method = "GET"}), NotConfigured);
}

}  // namespace
}  // namespace consumidor::platform::peripherals
