/*
 * Tests the NotConfigured peripherals. The badge readers read nothing, the pin pad throws
 * NotConfigured, and the central services report failure with a message naming
 * CONSUMIDOR_CENTRAL_URL.
 */
#include "platform/peripherals/NotConfigured.h"

#include <gtest/gtest.h>

namespace consumidor::platform {
namespace {

TEST(NotConfiguredTest, BadgeReadersReadNothing) {
    NotConfiguredBadgeReaders readers;
    readers.open("1");
    std::string value = "unchanged";
    EXPECT_FALSE(readers.readProximity("1", "/dev/ttyS0", "9600", value));
    EXPECT_FALSE(readers.decode(value, "/opt", "buffer"));
    // Neither failing call wrote to value.
    EXPECT_EQ(value, "unchanged");
    readers.close("1");
}

TEST(NotConfiguredTest, PinPadSaysItIsNotConfigured) {
    NotConfiguredPinPad pinPad;
    EXPECT_THROW(pinPad.readCpf({}), NotConfigured);
}

TEST(NotConfiguredTest, CentralServicesFailWithAMessageNamingTheSetting) {
    NotConfiguredCentralServices central;
    std::vector<core::Value> result;
    EXPECT_FALSE(central.consumerPassword({"X", "1", "1"}, "BUSCA_SENHA", result));
    EXPECT_FALSE(central.consultConsumer({}, result));
    // Both failed calls leave result untouched.
    EXPECT_TRUE(result.empty());
    const std::string message =
        central.runMethod("setAlteraSenhaConsumidor", "Cli_Rev00400", "", "");
    EXPECT_NE(message.find("CONSUMIDOR_CENTRAL_URL"), std::string::npos) << message;
}

}  // namespace
}  // namespace consumidor::platform
