#include "db/datapacket/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "db/CoreTypes.h"

namespace consumidor::db {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& target, const char* step, int error) {
    throw DataError(target.string() + ": cannot be saved (" + step +
                    "): " + std::generic_category().message(error));
}

fs::path directoryOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A hidden name beside the target, distinct for every attempt of every process.
fs::path temporaryName(const fs::path& target) {
    static std::atomic<unsigned> attempts{0};
    return directoryOf(target) /
           ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
            std::to_string(++attempts) + ".tmp");
}

// The temporary file: removed on destruction unless it has been renamed onto the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) : target_(target) {
        do {
            path_ = temporaryName(target);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EEXIST);
        if (fd_ < 0) {
            fail(target_, "creating a temporary file", errno);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }

    void write(std::string_view contents) {
        while (!contents.empty()) {
            ssize_t written = ::write(fd_, contents.data(), contents.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written < 0) {
                fail(target_, "writing", errno);
            }
            contents.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // A file replaced by the save keeps the permissions it was given.
    void copyPermissionsOfTarget() {
        struct stat existing {};
        if (::stat(target_.c_str(), &existing) == 0 &&
            ::fchmod(fd_, existing.st_mode & 07777) != 0) {
            fail(target_, "setting permissions", errno);
        }
    }

    // Flushes the contents to disk before the rename, so that the target never names a file
    // whose contents were not yet written.
    void renameOntoTarget() {
        if (::fsync(fd_) != 0) {
            fail(target_, "flushing", errno);
        }
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            fail(target_, "closing", errno);
        }
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            fail(target_, "renaming", errno);
        }
        renamed_ = true;
    }

private:
    fs::path target_;
    fs::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Makes the rename itself durable. The new contents are already in place, so a failure here
// is not reported: the save did happen.
void flushDirectory(const fs::path& target) {
    int fd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void replaceFileContents(const fs::path& target, std::string_view contents) {
    TemporaryFile file(target);
    file.write(contents);
    file.copyPermissionsOfTarget();
    file.renameOntoTarget();
    flushDirectory(target);
}

}  // namespace consumidor::db
