/*
 * Connects to smart cards through PC/SC. The user-interface thread uses one context to list
 * readers, connect and transmit APDUs. A watcher thread started by Open owns a second context and
 * blocks in SCardGetStatusChange, turning changes in the reader's present state into inserted and
 * removed events. Events reach the user-interface thread only through post_, wrapped so they are
 * dropped once Close has cleared the shared Delivery flag. Until Init has listed the readers, Open
 * and Connect return false; Close stops the watcher by setting stop_, cancelling its context and
 * waking its pauses, then joins it.
 */
#include "platform/pcsc/PcscReaders.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace consumidor::platform::pcsc {

namespace {

using namespace std::chrono_literals;

// How long one wait for a change lasts, and the pause before trying a service that is down.
constexpr DWORD kWatchTimeoutMs = 1000;
// Also the longest time Close waits for a pausing watcher to notice stop_.
constexpr auto kServicePause = 250ms;

std::string failure(const char* what, LONG rv) {
    return std::string(what) + ": " + pcsc_stringify_error(rv);
}

bool serviceLost(LONG rv) {
    // These codes mean the context can no longer be used: Connect rebuilds its context once, and
    // the watcher rebuilds its own.
    return rv == SCARD_E_NO_SERVICE || rv == SCARD_E_SERVICE_STOPPED ||
           rv == SCARD_E_INVALID_HANDLE;
}

std::vector<std::string> readerNames(SCARDCONTEXT context) {
    // Two calls: the first asks for the size, the second fills a list of NUL-terminated names
    // ended by an extra NUL. Any failure, including having no readers, gives an empty list.
    DWORD length = 0;
    if (SCardListReaders(context, nullptr, nullptr, &length) != SCARD_S_SUCCESS) {
        return {};
    }
    std::string list(length, '\0');
    if (SCardListReaders(context, nullptr, list.data(), &length) != SCARD_S_SUCCESS) {
        return {};
    }
    std::vector<std::string> names;
    for (const char* name = list.c_str(); *name != '\0'; name += std::strlen(name) + 1) {
        names.emplace_back(name);
    }
    return names;
}

// What the events' queued calls share with the connector: they run only while it is open.
// Both sides live on the user-interface thread, so the flag needs no lock.
struct Delivery {
    // Held through a shared_ptr copied into each posted call, so it outlives the connector when
    // such a call runs after destruction.
    CardEvents events;
    bool open = false;
};

class PcscConnector final : public SmartCardConnector {
public:
    PcscConnector(PostToUi post, CardEvents events)
        : post_(std::move(post)), delivery_(std::make_shared<Delivery>()) {
        delivery_->events = std::move(events);
    }
    ~PcscConnector() override {
        Close();
        Disconnect();
        releaseContext();
    }

    bool Init() override {
        if (!ensureContext()) {
            return false;
        }
        readers_ = readerNames(context_);
        return true;
    }
    int NumReaders() const override { return static_cast<int>(readers_.size()); }
    void SetReaderNum(int reader) override { readerNum_ = reader; }

    bool Open() override {
        // An out-of-range reader or a watcher already running returns whether one runs, so a
        // second Open returns true without starting another thread.
        if (readerNum_ < 0 || readerNum_ >= NumReaders() || watcher_.joinable()) {
            return watcher_.joinable();
        }
        stop_ = false;
        // Opened before the thread starts, so the watcher's first event is delivered.
        delivery_->open = true;
        // The reader's name is copied into the thread, so a later Init that rebuilds readers_ does
        // not affect it.
        watcher_ = std::thread([this, reader = readers_[readerNum_]] { watch(reader); });
        return true;
    }
    bool IsReaderOpen() const override { return watcher_.joinable(); }

    bool Connect() override {
        if (readerNum_ < 0 || readerNum_ >= NumReaders()) {
            return false;
        }
        LONG rv = connectCard();
        if (serviceLost(rv)) {  // the service was restarted since Init
            releaseContext();
            // Retries only once; active is posted only when a connection succeeds.
            rv = ensureContext() ? connectCard() : rv;
        }
        if (rv != SCARD_S_SUCCESS) {
            return false;
        }
        deliver(&CardEvents::active);
        return true;
    }
    bool IsCardConnected() const override { return card_ != 0; }

    CardResponse GetResponseFromCard(const Bytes& command) override {
        if (card_ == 0) {
            throw std::runtime_error("Nenhum cartão conectado ao leitor.");
        }
        // Uses the protocol connectCard agreed on, and a buffer of the largest extended APDU size.
        const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
        std::vector<BYTE> answer(MAX_BUFFER_SIZE_EXTENDED);
        DWORD length = static_cast<DWORD>(answer.size());
        const LONG rv =
            SCardTransmit(card_, pci, command.data(), static_cast<DWORD>(command.size()), nullptr,
                          answer.data(), &length);
        if (rv != SCARD_S_SUCCESS) {
            throw std::runtime_error(failure("Falha ao ler o cartão", rv));
        }
        if (length < 2) {
            throw std::runtime_error("O cartão respondeu sem status.");
        }
        CardResponse response;
        // The last two bytes are the status words: an answer ending in 90 00 gives status 0x9000
        // and data without those two bytes.
        response.data.assign(answer.begin(), answer.begin() + (length - 2));
        response.status =
            static_cast<std::uint16_t>((answer[length - 2] << 8) | answer[length - 1]);
        return response;
    }

    void Disconnect() override {
        if (card_ != 0) {
            // SCARD_LEAVE_CARD leaves the card as it is; card_ set to 0 is what IsCardConnected
            // tests.
            SCardDisconnect(card_, SCARD_LEAVE_CARD);
            card_ = 0;
        }
    }

    void Close() override {
        // Cleared first, so events already queued are dropped even when no watcher is running.
        delivery_->open = false;
        if (!watcher_.joinable()) {
            return;
        }
        {
            const std::lock_guard lock(watchMutex_);
            stop_ = true;
            if (watchContext_ != 0) {
                // Cancelled under the lock; the watcher clears watchContext_ under the same lock
                // before releasing it, so a released context is never cancelled.
                SCardCancel(watchContext_);
            }
        }
        // Wakes a watcher pausing in pause() so the join does not wait out the pause.
        wake_.notify_all();
        watcher_.join();
    }

private:
    bool ensureContext() {
        // An existing context is reused; after a failure context_ is set back to 0.
        if (context_ == 0 && SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr,
                                                   &context_) != SCARD_S_SUCCESS) {
            context_ = 0;
        }
        return context_ != 0;
    }
    void releaseContext() {
        if (context_ != 0) {
            SCardReleaseContext(context_);
            context_ = 0;
            // card_ is cleared with the context, so IsCardConnected reports false after a rebuild.
            card_ = 0;
        }
    }
    LONG connectCard() {
        // Any earlier card is disconnected first. Shared access allows T0 or T1, and protocol_
        // records the one chosen.
        Disconnect();
        return SCardConnect(context_, readers_[readerNum_].c_str(), SCARD_SHARE_SHARED,
                            SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card_, &protocol_);
    }

    // Queues an event for the user-interface thread; it runs only if the connector is still
    // open by then.
    void deliver(std::function<void()> CardEvents::*event) {
        // Captures the shared Delivery and not this, so the posted call never touches the
        // connector; an unset handler is skipped.
        post_([delivery = delivery_, event] {
            if (delivery->open && delivery->events.*event) {
                (delivery->events.*event)();
            }
        });
    }

    // The watch: a context of its own, re-established while the service is down; a change
    // of the reader's presence state is a card inserted or removed.
    void watch(const std::string& reader) {
        // Kept across contexts, so after a service loss a card found again is reported as
        // inserted.
        bool present = false;
        while (!stopping()) {
            SCARDCONTEXT context = 0;
            if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) !=
                SCARD_S_SUCCESS) {
                pause();
                continue;
            }
            {
                const std::lock_guard lock(watchMutex_);
                watchContext_ = context;
            }
            watchWith(context, reader, present);
            {
                const std::lock_guard lock(watchMutex_);
                watchContext_ = 0;
            }
            SCardReleaseContext(context);
            // A stop ends watchWith through cancellation with stopping() true, so it is not
            // reported as a removal; a service loss is.
            if (present && !stopping()) {
                present = false;  // the service went away: the card is not known to be there
                deliver(&CardEvents::removed);
            }
        }
    }

    void watchWith(SCARDCONTEXT context, const std::string& reader, bool& present) {
        SCARD_READERSTATE state{};
        state.szReader = reader.c_str();
        // An UNAWARE state makes the first call return at once with the current state, so a card
        // already in the reader is reported as inserted.
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        while (!stopping()) {
            const LONG rv = SCardGetStatusChange(context, kWatchTimeoutMs, &state, 1);
            // A timeout only loops, so stop_ is checked at least once a second.
            if (rv == SCARD_E_TIMEOUT) {
                continue;
            }
            if (rv == SCARD_E_CANCELLED || serviceLost(rv)) {
                return;
            }
            if (rv != SCARD_S_SUCCESS) {  // the reader is gone for now: look again shortly
                pause();
                state.dwCurrentState = SCARD_STATE_UNAWARE;
                continue;
            }
            const bool now = (state.dwEventState & SCARD_STATE_PRESENT) != 0;
            if (now != present) {
                present = now;
                deliver(now ? &CardEvents::inserted : &CardEvents::removed);
            }
            // The next call compares against this state without the changed bit, so it blocks
            // until something really differs.
            state.dwCurrentState = state.dwEventState & ~static_cast<DWORD>(SCARD_STATE_CHANGED);
        }
    }

    bool stopping() {
        const std::lock_guard lock(watchMutex_);
        return stop_;
    }
    void pause() {
        std::unique_lock lock(watchMutex_);
        // Returns after 250 ms, or sooner once stop_ is set.
        wake_.wait_for(lock, kServicePause, [this] { return stop_; });
    }

    PostToUi post_;
    std::shared_ptr<Delivery> delivery_;
    SCARDCONTEXT context_ = 0;  // the user-interface thread's: connect and transmit
    std::vector<std::string> readers_;
    // Reader 0 is used unless SetReaderNum chooses another.
    int readerNum_ = 0;
    SCARDHANDLE card_ = 0;
    DWORD protocol_ = 0;

    std::thread watcher_;
    std::mutex watchMutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    SCARDCONTEXT watchContext_ = 0;  // the watch's, cancelled to stop it
};

}  // namespace

std::unique_ptr<SmartCardConnector> PcscReaders::create(CardEvents events) {
    // Each connector gets its own copy of post_.
    return std::make_unique<PcscConnector>(post_, std::move(events));
}

}  // namespace consumidor::platform::pcsc
