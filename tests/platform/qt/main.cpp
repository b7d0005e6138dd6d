// The Qt tests run in a host that has its own QApplication, as a Qt point-of-sale would; the
// port must use it. Listing the tests makes no application, so listing needs no display.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> host;
    if (!GTEST_FLAG_GET(list_tests)) {
        host = std::make_unique<QApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
