#pragma once
// The contactless smart-card reader port: the PC/SC connector of the peripherals package
// (TPCSCConnector). A connector watches one reader on a thread of its own and delivers the
// card events on the user-interface thread, through the queued call it was given.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace consumidor::platform {

using Bytes = std::vector<std::uint8_t>;

// What a card answered to a command: its data and the status word (0x9000 when done).
struct CardResponse {
    Bytes data;
    std::uint16_t status = 0;
};

// The handlers of a connector's card events; each runs on the user-interface thread.
struct CardEvents {
    std::function<void()> inserted;  // a card came onto the reader
    std::function<void()> active;    // Connect reached the card
    std::function<void()> removed;   // the card left the reader
};

class SmartCardConnector {
public:
    virtual ~SmartCardConnector() = default;
    // Finds the system's readers; false when the smart-card service cannot be reached.
    virtual bool Init() = 0;
    // How many readers Init found.
    virtual int NumReaders() const = 0;
    virtual void SetReaderNum(int reader) = 0;
    // Starts watching the chosen reader for cards; a card already there is reported as
    // inserted. False when the reader cannot be watched.
    virtual bool Open() = 0;
    virtual bool IsReaderOpen() const = 0;
    // Connects to the card on the reader; true, and an active event queued, when it answered.
    virtual bool Connect() = 0;
    virtual bool IsCardConnected() const = 0;
    // Sends a command to the connected card; throws std::runtime_error naming the failure
    // when the card cannot be reached.
    virtual CardResponse GetResponseFromCard(const Bytes& command) = 0;
    virtual void Disconnect() = 0;
    // Stops watching the reader; no event of this connector runs afterwards.
    virtual void Close() = 0;
};

// Makes connectors: one per enabling of the reader, its events wired to the given handlers.
class SmartCardReaders {
public:
    virtual ~SmartCardReaders() = default;
    virtual std::unique_ptr<SmartCardConnector> create(CardEvents events) = 0;
};

}  // namespace consumidor::platform
