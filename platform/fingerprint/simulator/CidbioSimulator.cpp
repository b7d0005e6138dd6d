/*
 * Implements the simulated reader's exported C entry points over one process-wide Reader and one
 * Buffers registry. Every capture-style entry point goes through Reader::capture, which holds the
 * reader's mutex, takes the first queued finger, status or hang line from the control file, and
 * waits on a condition variable in 2 ms steps until an outcome, a cancel or the time limit.
 * Templates live in a map keyed by id; Init loads them from "<control file>.templates" when it
 * sees a new control file name, and Terminate writes them back. Each buffer given to a caller is
 * allocated through Buffers and is meant to come back through one of the Free entry points, which
 * the counters report. Most calls answer kNotConnected until Init has opened a plugged reader.
 */
#include "platform/fingerprint/simulator/CidbioSimulator.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>

#define CONSUMIDOR_CIDBIO_TYPES_ONLY
#include "platform/IdBioEntryPoints.h"
#include "platform/fingerprint/SimulatorControl.h"

// Gives each entry point C linkage and default visibility, so it is exported under its plain
// unmangled name.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace consumidor::platform::fingerprint;
using namespace consumidor::platform::fingerprint::simulated;
using Clock = std::chrono::steady_clock;

// timeLimit reads this parameter number as milliseconds; a positive value set through SetParameter
// replaces kDefaultTimeLimit.
constexpr std::int32_t kTimeLimitParameter = 7;
constexpr auto kDefaultTimeLimit = std::chrono::milliseconds(1000);
// How often a waiting capture looks at the control file again; cancel and terminate wake it sooner
// through woken_.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// What one capture ends with.
struct Outcome {
    // An outcome made only from a status leaves finger at 0.
    std::int32_t status = kTimeout;
    std::int64_t finger = 0;
};

// Every public method locks mutex_ itself; identify calls capture and then locks again, so the
// lock is not held between the capture and the template lookup.
class Reader {
public:
    // Opens the reader: re-reads the control file's name and the stored templates.
    std::int32_t init() {
        std::unique_lock lock(mutex_);
        // The environment variable is read again at each Init, so a test can point a later Init at
        // another control file.
        followControlFile();
        if (!plugged()) {
            open_ = false;
            return kNotConnected;
        }
        open_ = true;
        // Clears a cancel left behind by terminate or an earlier CancelCapture.
        cancelled_ = false;
        return kOk;
    }

    // Setting cancelled_ and notifying ends a capture waiting on another thread with kCancelled;
    // templates are written out only if something changed.
    std::int32_t terminate() {
        std::unique_lock lock(mutex_);
        open_ = false;
        cancelled_ = true;
        saveTemplates();
        woken_.notify_all();
        return kOk;
    }

    std::int32_t cancel() {
        std::unique_lock lock(mutex_);
        cancelled_ = true;
        woken_.notify_all();
        return kOk;
    }

    // Waits for the next queued outcome, a cancel, or the time limit.
    Outcome capture() {
        std::unique_lock lock(mutex_);
        // ready() checks plugged() each time, which reads the control file again.
        if (!ready()) {
            return {kNotConnected};
        }
        // Resets the flag, so a CancelCapture that arrives before this point has no effect on this
        // capture.
        cancelled_ = false;
        bool hanging = false;
        const auto deadline = Clock::now() + timeLimit();
        while (!cancelled_) {
            if (!hanging) {
                // Each take removes the line it returns. Once a hang line is taken, no further
                // lines are taken and the deadline no longer applies, so only a cancel or
                // terminate ends the capture.
                if (const auto line = takeOutcome()) {
                    if (controlKeyword(*line) != "hang") {
                        return parseOutcome(*line);
                    }
                    hanging = true;
                } else if (Clock::now() >= deadline) {
                    return {kTimeout};
                }
            }
            // wait_for releases mutex_ while waiting, which lets cancel and terminate take it and
            // notify; the 2 ms limit makes the loop pick up lines the driver appends.
            woken_.wait_for(lock, kPollInterval);
        }
        return {kCancelled};
    }

    std::int32_t identify(std::int64_t* id) {
        const Outcome outcome = capture();
        if (outcome.status != kOk) {
            return outcome.status;
        }
        std::unique_lock lock(mutex_);
        // A finger that was captured but never saved gives kNotRegistered; *id is written only on
        // success.
        if (templates_.count(outcome.finger) == 0) {
            return kNotRegistered;
        }
        *id = outcome.finger;
        return kOk;
    }

    std::int32_t save(std::int64_t id, const char* text) {
        std::unique_lock lock(mutex_);
        if (!ready()) {
            return kNotConnected;
        }
        // Null and empty text are refused before rejectThisSave runs, so those saves do not count
        // down a reject-save line.
        if (text == nullptr || *text == '\0' || rejectThisSave()) {
            return kRejected;
        }
        // Saving to an existing id replaces its text; dirty_ tells saveTemplates there is
        // something to write.
        templates_[id] = text;
        dirty_ = true;
        return kOk;
    }

    std::int32_t remove(std::optional<std::int64_t> id) {
        std::unique_lock lock(mutex_);
        if (!ready()) {
            return kNotConnected;
        }
        // dirty_ is set even when the id turns out to be unknown.
        dirty_ = true;
        if (!id) {
            templates_.clear();
            return kOk;
        }
        return templates_.erase(*id) == 1 ? kOk : kUnknownTemplate;
    }

    // Answers even while the reader is closed; entry points that need an open reader check
    // opened() first.
    std::optional<std::string> stored(std::int64_t id) {
        std::unique_lock lock(mutex_);
        const auto it = templates_.find(id);
        return it == templates_.end() ? std::nullopt : std::optional(it->second);
    }

    std::map<std::int64_t, std::string> all() {
        std::unique_lock lock(mutex_);
        return templates_;
    }

    bool opened() {
        std::unique_lock lock(mutex_);
        return ready();
    }

    std::int32_t setParameter(std::int32_t number, const char* value) {
        std::unique_lock lock(mutex_);
        if (!ready()) {
            return kNotConnected;
        }
        if (value == nullptr) {
            return kBadArgument;
        }
        // Parameters are kept across Init and Terminate and are cleared only by reset.
        parameters_[number] = value;
        return kOk;
    }

    std::optional<std::string> parameter(std::int32_t number) {
        std::unique_lock lock(mutex_);
        const auto it = parameters_.find(number);
        return it == parameters_.end() ? std::nullopt : std::optional(it->second);
    }

    void reset() {
        std::unique_lock lock(mutex_);
        templates_.clear();
        parameters_.clear();
        open_ = false;
        dirty_ = false;
        // Dropping the control file makes the next Init reload templates from the store file;
        // templates in memory are not written out first.
        controlFile_.reset();
        loadedFor_.clear();
    }

private:
    bool ready() const { return open_ && plugged(); }

    bool plugged() const {
        // With no control file the reader is always plugged. With one, only the last "plugged"
        // line counts, and any word other than "no" means plugged.
        return !controlFile_ || controlFile_->setting("plugged").value_or("yes") != "no";
    }

    std::chrono::milliseconds timeLimit() const {
        const auto it = parameters_.find(kTimeLimitParameter);
        if (it != parameters_.end()) {
            // Example: "250" gives 250 ms; "0", "-5" or "abc" make strtol return zero or less, so
            // 1000 ms is used.
            const long ms = std::strtol(it->second.c_str(), nullptr, 10);
            if (ms > 0) {
                return std::chrono::milliseconds(ms);
            }
        }
        return kDefaultTimeLimit;
    }

    std::optional<std::string> takeOutcome() const {
        return controlFile_ ? controlFile_->take({"finger", "status", "hang"}) : std::nullopt;
    }

    static Outcome parseOutcome(const std::string& line) {
        const std::string argument(controlArgument(line));
        // Examples: "finger 42" gives {kOk, 42}; "status -18" gives {-18}; "status 0" or "status
        // 5" becomes kTimeout, so a status line can never report success.
        const long long value = std::strtoll(argument.c_str(), nullptr, 10);
        if (controlKeyword(line) == "finger") {
            return {kOk, value};
        }
        return {static_cast<std::int32_t>(value < 0 ? value : kTimeout)};
    }

    // "reject-save N": counts down with every save and rejects the one that reaches 1.
    bool rejectThisSave() const {
        if (!controlFile_) {
            return false;
        }
        bool reject = false;
        controlFile_->update([&](std::vector<std::string>& lines) {
            for (auto it = lines.begin(); it != lines.end(); ++it) {
                if (controlKeyword(*it) != "reject-save") {
                    continue;
                }
                // Only the first reject-save line is used per save. "reject-save 3" becomes 2,
                // then 1; the third save sees 1, removes the line and is rejected. A value of 0 or
                // a non-number rejects the very next save.
                const long n = std::strtol(std::string(controlArgument(*it)).c_str(), nullptr, 10);
                if (n <= 1) {
                    reject = true;
                    lines.erase(it);
                } else {
                    *it = "reject-save " + std::to_string(n - 1);
                }
                // Returning true makes update write the changed lines back; when no reject-save
                // line exists, nothing is written.
                return true;
            }
            return false;
        });
        return reject;
    }

    // The reader's memory belongs to its control file: a new file is another reader.
    void followControlFile() {
        const auto control = SimulatorControl::fromEnvironment();
        const std::string name = control ? control->file().string() : std::string();
        // When the variable is unset, name is empty and controlFile_ stays null, so every such
        // Init falls through and clears the templates: they then live only in memory until the
        // next Init.
        if (controlFile_ && name == loadedFor_) {
            return;
        }
        // Runs while controlFile_ still names the old file, so pending changes go to the old
        // file's store.
        saveTemplates();
        controlFile_ = control;
        loadedFor_ = name;
        templates_.clear();
        dirty_ = false;
        if (!controlFile_) {
            return;
        }
        // Store format: one "id<TAB>text" line per template; lines without a tab are skipped, and
        // a missing file leaves the map empty.
        std::ifstream in(storeFile());
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos) {
                templates_[std::strtoll(line.c_str(), nullptr, 10)] = line.substr(tab + 1);
            }
        }
    }

    // Precondition: controlFile_ is set.
    std::string storeFile() const { return controlFile_->file().string() + ".templates"; }

    void saveTemplates() {
        if (!controlFile_ || !dirty_) {
            return;
        }
        // Rewrites the whole store in ascending id order, because the map is ordered.
        std::ofstream out(storeFile(), std::ios::trunc);
        for (const auto& [id, text] : templates_) {
            out << id << '\t' << text << '\n';
        }
        dirty_ = false;
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    std::optional<SimulatorControl> controlFile_;
    std::string loadedFor_;
    std::map<std::int64_t, std::string> templates_;
    std::map<std::int32_t, std::string> parameters_;
    bool open_ = false;
    bool cancelled_ = false;
    bool dirty_ = false;
};

Reader& reader() {
    // Function-local static: built on first use, with initialisation that is thread-safe under
    // C++11.
    static Reader instance;
    return instance;
}

// Every buffer handed out, so that each is released once and only once.
class Buffers {
public:
    // Allocates one extra element and zeroes it, so text buffers are C strings and an empty list
    // still returns a buffer to free; for example, text("abc") allocates 4 chars.
    template <typename T>
    T* hand(const T* data, std::size_t count) {
        auto* copy = static_cast<T*>(std::malloc(sizeof(T) * (count + 1)));
        if (count > 0) {
            std::memcpy(copy, data, sizeof(T) * count);
        }
        copy[count] = T{};
        std::lock_guard lock(mutex_);
        live_.insert(copy);
        ++allocations_;
        return copy;
    }

    char* text(const std::string& s) { return hand(s.c_str(), s.size()); }

    void release(void* buffer) {
        // A null release is ignored and is not counted.
        if (buffer == nullptr) {
            return;
        }
        std::lock_guard lock(mutex_);
        // A pointer that is not live (never handed out, or already released) is counted and never
        // passed to free.
        if (live_.erase(buffer) == 0) {
            ++badReleases_;
            return;
        }
        ++releases_;
        std::free(buffer);
    }

    std::int64_t allocations() {
        std::lock_guard lock(mutex_);
        return allocations_;
    }
    std::int64_t releases() {
        std::lock_guard lock(mutex_);
        return releases_;
    }
    std::int64_t badReleases() {
        std::lock_guard lock(mutex_);
        return badReleases_;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        // live_ is kept, so buffers handed out before a reset can still be released and then count
        // as releases.
        allocations_ = releases_ = badReleases_ = 0;
    }

private:
    std::mutex mutex_;
    std::set<void*> live_;
    std::int64_t allocations_ = 0;
    std::int64_t releases_ = 0;
    std::int64_t badReleases_ = 0;
};

Buffers& buffers() {
    static Buffers instance;
    return instance;
}

// A small grey image of a finger: its id in every pixel.
constexpr std::int32_t kImageSide = 8;

std::int32_t captureImage(std::uint8_t** image, std::int32_t* width, std::int32_t* height,
                          std::int64_t* finger = nullptr) {
    // Output pointers are checked before capturing, so a bad argument does not use up a queued
    // outcome.
    if (image == nullptr || width == nullptr || height == nullptr) {
        return kBadArgument;
    }
    const Outcome outcome = reader().capture();
    if (outcome.status != kOk) {
        return outcome.status;
    }
    // Only the low byte of the id goes into the pixels: finger 300 fills all 64 pixels with 44.
    const std::string pixels(kImageSide * kImageSide, static_cast<char>(outcome.finger & 0xff));
    *image = buffers().hand(reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size());
    *width = *height = kImageSide;
    if (finger != nullptr) {
        *finger = outcome.finger;
    }
    return kOk;
}

std::string templateOfFinger(std::int64_t finger) {
    // Example: finger 42 gives "SIMTPL-42". Enroll and the capture templates use the same text, so
    // templates of the same finger compare equal.
    return "SIMTPL-" + std::to_string(finger);
}

const std::map<std::int32_t, std::string>& errorMessages() {
    // Codes with no entry, kOk among them, make GetErrorMessage return kBadArgument.
    static const std::map<std::int32_t, std::string> messages = {
        {kNotConnected, "Leitor não conectado"},
        {kTimeout, "Tempo de captura esgotado"},
        {kCancelled, "Captura cancelada"},
        {kRejected, "Template rejeitado pelo leitor"},
        {kUnknownTemplate, "Template não encontrado no leitor"},
        {kBadArgument, "Parâmetro inválido"},
        {kNoMatch, "As digitais não correspondem"},
        {kNotRegistered, "Digital não cadastrada"},
        {kNotDetected, "Digital não detectada"},
    };
    return messages;
}

}  // namespace

SIM_EXPORT std::int32_t CIDBIO_SetSerialCommPort(const char* port) {
    // The port is only checked for null; it is not recorded.
    return port == nullptr ? kBadArgument : kOk;
}

SIM_EXPORT std::int32_t CIDBIO_Init() {
    return reader().init();
}

SIM_EXPORT std::int32_t CIDBIO_Terminate() {
    return reader().terminate();
}

SIM_EXPORT std::int32_t CIDBIO_CaptureImage(std::uint8_t** image, std::int32_t* width,
                                            std::int32_t* height) {
    return captureImage(image, width, height);
}

SIM_EXPORT std::int32_t CIDBIO_CaptureImageAndTemplate(char** templ, std::uint8_t** image,
                                                       std::int32_t* width, std::int32_t* height,
                                                       std::int32_t* quality) {
    // Checked before capturing so that no queued outcome is used. The template comes from the full
    // id, while the image holds only its low byte.
    if (templ == nullptr || quality == nullptr) {
        return kBadArgument;
    }
    std::int64_t finger = 0;
    const std::int32_t status = captureImage(image, width, height, &finger);
    if (status == kOk) {
        *templ = buffers().text(templateOfFinger(finger));
        *quality = 90;
    }
    return status;
}

SIM_EXPORT std::int32_t CIDBIO_CaptureAndEnroll(std::int64_t id) {
    const Outcome outcome = reader().capture();
    if (outcome.status != kOk) {
        return outcome.status;
    }
    // The id is not checked; the save can still be rejected by a reject-save line.
    return reader().save(id, templateOfFinger(outcome.finger).c_str());
}

SIM_EXPORT std::int32_t CIDBIO_CaptureAndIdentify(std::int64_t* id, std::int32_t* score,
                                                  std::int32_t* quality) {
    if (id == nullptr || score == nullptr || quality == nullptr) {
        return kBadArgument;
    }
    // On failure score and quality are set to 0, and *id is left as it was.
    const std::int32_t status = reader().identify(id);
    *score = status == kOk ? 100 : 0;
    *quality = status == kOk ? 90 : 0;
    return status;
}

SIM_EXPORT std::int32_t CIDBIO_CaptureAndMatch(std::int64_t id, std::int32_t* score,
                                               std::int32_t* quality) {
    if (score == nullptr || quality == nullptr) {
        return kBadArgument;
    }
    // The captured finger is compared with id directly; stored templates are not consulted.
    const Outcome outcome = reader().capture();
    if (outcome.status != kOk) {
        return outcome.status;
    }
    const bool match = outcome.finger == id;
    *score = match ? 100 : 0;
    *quality = 90;
    return match ? kOk : kNoMatch;
}

SIM_EXPORT std::int32_t CIDBIO_CheckFingerprint(std::uint8_t** image, std::int32_t* width,
                                                std::int32_t* height) {
    // Behaves exactly like CaptureImage.
    return captureImage(image, width, height);
}

SIM_EXPORT std::int32_t CIDBIO_CancelCapture() {
    return reader().cancel();
}

// Needs no open reader. Only the first pixel is read, so an image of finger 300 gives "SIMTPL-44",
// which differs from the capture template "SIMTPL-300"; the two agree only for ids 0 to 255.
SIM_EXPORT std::int32_t CIDBIO_ExtractTemplateFromImage(std::int32_t width, std::int32_t height,
                                                        const std::uint8_t* image, char** templ,
                                                        std::int32_t* quality) {
    if (image == nullptr || templ == nullptr || quality == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    *templ = buffers().text(templateOfFinger(image[0]));
    *quality = 90;
    return kOk;
}

SIM_EXPORT std::int32_t CIDBIO_MergeTemplates(const char* t1, const char* t2, const char* t3,
                                              char** merged) {
    if (t1 == nullptr || t2 == nullptr || t3 == nullptr || merged == nullptr) {
        return kBadArgument;
    }
    *merged = buffers().text(std::string(t1) + "+" + t2 + "+" + t3);
    return kOk;
}

SIM_EXPORT std::int32_t CIDBIO_MatchTemplates(const char* t1, const char* t2, std::int32_t* score) {
    if (score == nullptr) {
        return kBadArgument;
    }
    if (!reader().opened()) {
        return kNotConnected;
    }
    // A null template counts as a mismatch, not as a bad argument.
    const bool match = t1 != nullptr && t2 != nullptr && std::strcmp(t1, t2) == 0;
    *score = match ? 100 : 0;
    return match ? kOk : kNoMatch;
}

SIM_EXPORT std::int32_t CIDBIO_MatchTemplateByID(std::int64_t id, const char* templ,
                                                 std::int32_t* score) {
    if (score == nullptr) {
        return kBadArgument;
    }
    // No open-reader check here; an unknown id gives kUnknownTemplate before the text is compared.
    const auto stored = reader().stored(id);
    if (!stored) {
        return kUnknownTemplate;
    }
    const bool match = templ != nullptr && *stored == templ;
    *score = match ? 100 : 0;
    return match ? kOk : kNoMatch;
}

SIM_EXPORT std::int32_t CIDBIO_GetTemplateIDs(std::int64_t** ids, std::int32_t* count) {
    if (ids == nullptr || count == nullptr) {
        return kBadArgument;
    }
    if (!reader().opened()) {
        return kNotConnected;
    }
    std::vector<std::int64_t> list;
    // Ids come in ascending order from the map. With no templates, count is 0 but *ids still
    // points to a buffer that must be freed.
    for (const auto& entry : reader().all()) {
        list.push_back(entry.first);
    }
    *ids = buffers().hand(list.data(), list.size());
    *count = static_cast<std::int32_t>(list.size());
    return kOk;
}

SIM_EXPORT std::int32_t CIDBIO_GetTemplate(std::int64_t id, char** templ) {
    if (templ == nullptr) {
        return kBadArgument;
    }
    if (!reader().opened()) {
        return kNotConnected;
    }
    const auto stored = reader().stored(id);
    if (!stored) {
        return kUnknownTemplate;
    }
    *templ = buffers().text(*stored);
    return kOk;
}

SIM_EXPORT std::int32_t CIDBIO_SaveTemplate(std::int64_t id, const char* templ) {
    // Goes through the same reject-save countdown as CaptureAndEnroll.
    return reader().save(id, templ);
}

SIM_EXPORT std::int32_t CIDBIO_DeleteTemplate(std::int64_t id) {
    return reader().remove(id);
}

SIM_EXPORT std::int32_t CIDBIO_DeleteAllTemplates() {
    return reader().remove(std::nullopt);
}

SIM_EXPORT std::int32_t CIDBIO_SetParameter(std::int32_t param, const char* value) {
    return reader().setParameter(param, value);
}

SIM_EXPORT std::int32_t CIDBIO_GetParameter(std::int32_t param, char** value) {
    if (value == nullptr) {
        return kBadArgument;
    }
    if (!reader().opened()) {
        return kNotConnected;
    }
    // A parameter never set gives kBadArgument; this includes parameter 7, whose 1000 ms default
    // is not reported.
    const auto stored = reader().parameter(param);
    if (!stored) {
        return kBadArgument;
    }
    *value = buffers().text(*stored);
    return kOk;
}

SIM_EXPORT std::int32_t CIDBIO_GetDeviceInfo(char** version, char** serialNumber, char** model) {
    if (version == nullptr || serialNumber == nullptr || model == nullptr) {
        return kBadArgument;
    }
    if (!reader().opened()) {
        return kNotConnected;
    }
    *version = buffers().text("1.0-sim");
    *serialNumber = buffers().text("SIM0001");
    *model = buffers().text("iDBio (simulado)");
    return kOk;
}

SIM_EXPORT std::int32_t CIDBIO_UpdateFirmware(const char* path) {
    // The path is checked for readability before the reader's state; nothing is read from the
    // file.
    if (path == nullptr || !std::ifstream(path)) {
        return kBadArgument;
    }
    return reader().opened() ? kOk : kNotConnected;
}

SIM_EXPORT std::int32_t CIDBIO_GetErrorMessage(std::int32_t code, char** message) {
    if (message == nullptr) {
        return kBadArgument;
    }
    const auto it = errorMessages().find(code);
    if (it == errorMessages().end()) {
        return kBadArgument;
    }
    *message = buffers().text(it->second);
    return kOk;
}

SIM_EXPORT void CIDBIO_FreeByteArray(std::uint8_t* buffer) {
    // All three Free entry points share one registry, so a buffer from any entry point can be
    // released through any of them.
    buffers().release(buffer);
}

SIM_EXPORT void CIDBIO_FreeString(char* text) {
    buffers().release(text);
}

SIM_EXPORT void CIDBIO_FreeIDArray(std::int64_t* ids) {
    buffers().release(ids);
}

SIM_EXPORT std::int64_t CidbioSim_Allocations() {
    return buffers().allocations();
}

SIM_EXPORT std::int64_t CidbioSim_Releases() {
    return buffers().releases();
}

SIM_EXPORT std::int64_t CidbioSim_BadReleases() {
    return buffers().badReleases();
}

SIM_EXPORT void CidbioSim_Reset() {
    // Templates and parameters are dropped without being written, and the counters go back to
    // zero.
    reader().reset();
    buffers().reset();
}

// Every entry point has the vendor's signature.
#define CIDBIO_SIM_SIGNATURE(result, name, args)                               \
    static_assert(std::is_same_v<decltype(&CIDBIO_##name), CIDBIO_##name##_t>, \
                  "CIDBIO_" #name " differs from the vendor's signature");
// Applies CIDBIO_SIM_SIGNATURE to every listed entry point; any exported function whose type
// differs from the vendor's typedef stops the build.
CONSUMIDOR_CIDBIO_ENTRY_POINTS(CIDBIO_SIM_SIGNATURE)
#undef CIDBIO_SIM_SIGNATURE
