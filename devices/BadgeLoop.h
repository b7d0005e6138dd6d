#pragma once
// The badge reader on a port: a reader loop that waits for one badge, turns it into a
// consumer code and runs code resolution, again and again until a consumer is accepted, the
// operator cancels or switches to client entry.

#include <optional>
#include <string>
#include <string_view>

#include "form/Subsystem.h"

namespace consumidor::devices {

class BadgeLoop : form::Subsystem {
public:
    explicit BadgeLoop(const form::FormParts& parts) : Subsystem(parts) {}

    // True when the terminal's device is a badge reader on a port: any kind but none ("0")
    // and the fingerprint readers ("6", "8"), with the port and its speed set.
    static bool readsBadges(const form::TerminalParameters& params);

    // The loop; returns once a consumer is accepted, the operator cancels or client entry
    // begins. Throws std::invalid_argument when NRVELOCPROX is not a speed.
    void run();
    // One read of the kind "5" serial reader: the bytes read up to the first zero byte, also
    // left in stCodigo; empty when nothing was read.
    std::string GetProximidadeReaderValue(int speed);
    // The raw value of the latest read; empty when nothing was read.
    const std::string& lastBadgeRead() const { return lastBadgeRead_; }

private:
    bool keepsWaiting() const;
    void waitForOneBadge(int speed);
    std::string readOnce(int speed);

    std::string lastBadgeRead_;
};

// The consumer code a reader of this kind sent as value: kind "5" drops the first six and the
// last character; other kinds drop a trailing CR LF 0x12, CR LF or CR.
std::string badgeCode(std::string_view kind, std::string_view value);

}  // namespace consumidor::devices
