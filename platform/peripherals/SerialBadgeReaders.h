#pragma once
// Badge readers on serial ports (a USB-serial reader presents the same interface): the
// reader function sets read frames from a port kept open while the set is open; the kind "5"
// reader is opened, read once and closed on every read; the decoding library is loaded with
// dlopen on first use.

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Peripherals.h"

namespace consumidor::platform::peripherals {

class BadgeDecoderLibrary;

class SerialBadgeReaders final : public BadgeReaders {
public:
    // How long one read waits for a badge to start, and the silence that ends a frame sent
    // without a terminator.
    static constexpr std::chrono::milliseconds kReadWait{100};
    static constexpr std::chrono::milliseconds kFrameGap{30};
    // The kind "5" read: up to this many bytes within this time.
    static constexpr std::size_t kSerialReadBytes = 51;
    static constexpr std::chrono::milliseconds kSerialReadTime{1000};

    // decoderLibrary: the reader kind's decoding library; empty when the till has none.
    explicit SerialBadgeReaders(std::filesystem::path decoderLibrary = {});
    ~SerialBadgeReaders() override;
    SerialBadgeReaders(const SerialBadgeReaders&) = delete;
    SerialBadgeReaders& operator=(const SerialBadgeReaders&) = delete;

    void open(const std::string& kind) override;
    void close(const std::string& kind) override;
    std::optional<std::string> readProximity(const std::string& kind, const std::string& port,
                                             int speed) override;
    std::optional<std::string> readSerialPort(const std::string& port, int speed) override;
    std::optional<std::string> decode(const std::string& directory,
                                      const std::string& buffer) override;

private:
    class Line;
    bool lineReady(const std::string& port, int speed);
    void readBurst();

    std::unique_ptr<Line> line_;      // the port of the open function set
    std::deque<std::string> frames_;  // frames received and not yet handed out
    std::filesystem::path decoderPath_;
    std::unique_ptr<BadgeDecoderLibrary> decoder_;
};

}  // namespace consumidor::platform::peripherals
