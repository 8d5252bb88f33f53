/*
 * Reads and writes files by names relative to a resource folder or a documents folder. path()
 * joins folder and name, or returns an empty string for a name that could lead elsewhere, and its
 * callers here give up on that empty string. Writing fills a temporary file beside the target and
 * renames it into place, so a reader finds the old contents or the new, not a mixture. A temporary
 * left by an interrupted write is later known by the form of its name and its age. readPath() and
 * writePathAtomic() take a path as given, without the name check.
 */
#include "engine/files.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log.hpp"

namespace eng {

namespace {

// Reads errno when called, so it must run before close() or another call can change it.
std::string why() { return std::strerror(errno); }

// A temporary name nobody can guess ahead of time; it is created with
// O_EXCL anyway, so a guess only costs a retry.
std::string tempName(const std::string& base) {
    // The counter keeps two names apart even when one process asks twice within the same clock
    // tick.
    static std::atomic<unsigned long long> counter{0};
    const unsigned long long mix =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull ^
        (static_cast<unsigned long long>(::getpid()) << 32) ^ counter.fetch_add(1) * 0xBF58476D1CE4E5B9ull;
    // Sixteen digits and the terminator. isTemporaryName() expects exactly this many, in lower
    // case, so the two must change together.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", mix);
    return "." + base + ".tmp-" + hex;
}

// write() may take only part of the data, so each round goes on from what is done. A call
// interrupted by a signal is repeated, and empty data succeeds without any write.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Files::Files(std::string resourceDir, std::string documentsDir)
    : resourceDir_(std::move(resourceDir)), documentsDir_(std::move(documentsDir)) {
    // The error is dropped here; if the folder could not be made, a later write fails and logs it.
    std::error_code ec;
    if (!documentsDir_.empty()) std::filesystem::create_directories(documentsDir_, ec);
}

bool Files::isSafeName(const std::string& name) {
    // The test for an empty name comes first, since name[0] and the back() below need a character.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(name);
    std::string part;
    // Whole parts are compared, so "a/../b" and "a//b" are refused while "..a" passes.
    while (std::getline(ss, part, '/'))
        if (part == ".." || part.empty()) return false;
    // getline gives no empty part after a final slash: "saves/" yields just "saves", so this case
    // needs its own test.
    return name.back() != '/';
}

std::string Files::path(BaseDir base, const std::string& name) const {
    if (!isSafeName(name)) return "";
    const std::string& dir = base == BaseDir::Resource ? resourceDir_ : documentsDir_;
    // With no folder set, the name is taken relative to the working directory.
    return dir.empty() ? name : dir + "/" + name;
}

bool Files::exists(BaseDir base, const std::string& name) const {
    const std::string p = path(base, name);
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

FileState Files::state(BaseDir base, const std::string& name) const {
    const std::string p = path(base, name);
    if (p.empty()) return FileState::Unreadable;
    struct stat st {};
    // lstat looks at the name itself. stat would report ENOENT for a link whose target is gone as
    // well, and that must count as Unreadable, not Missing, because the name is taken.
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    if (S_ISLNK(st.st_mode) && ::stat(p.c_str(), &st) != 0) return FileState::Unreadable;
    if (!S_ISREG(st.st_mode) || ::access(p.c_str(), R_OK) != 0) return FileState::Unreadable;
    return FileState::Readable;
}

std::optional<std::string> Files::readPath(const std::string& p, size_t maxBytes, std::string* reason) {
    auto refuse = [reason](std::string because) -> std::optional<std::string> {
        if (reason) *reason = std::move(because);
        return std::nullopt;
    };
    // Non-blocking, so that opening a FIFO returns at once; the file is then
    // checked on the descriptor itself, so nothing can swap it in between.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refuse(errno == ENOENT ? "does not exist" : why());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so after a failed fstat this is false and the reason is the general
        // one.
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return refuse(folder ? "is a folder" : "is not a regular file");
    }
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    std::string data;
    // Memory is set aside only for a size within the cap, so a huge file is refused without a huge
    // allocation first.
    if (static_cast<unsigned long long>(st.st_size) <= maxBytes) data.reserve(static_cast<size_t>(st.st_size));
    // Read to the end, not to the size seen: the file may grow meanwhile, never past the cap.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Taken before close(), which may overwrite errno.
            const std::string because = why();
            ::close(fd);
            return refuse(because);
        }
        if (n == 0) break;
        // Tested before appending: with a cap of 100, a file of 100 bytes passes and one of 101 is
        // refused.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return refuse(tooLarge);
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

std::optional<std::string> Files::read(BaseDir base, const std::string& name, size_t maxBytes, std::string* reason) const {
    const std::string p = path(base, name);
    if (p.empty()) {
        if (reason) *reason = "is not a name inside the folder";
        return std::nullopt;
    }
    return readPath(p, maxBytes, reason);
}

bool Files::writePathAtomic(const std::string& p, const std::string& data) {
    const size_t slash = p.rfind('/');
    // "a.txt" gives the folder ".", "/a.txt" gives "/", and "saves/a.txt" gives "saves".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    const std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    if (base.empty()) {
        logLine("cannot write " + p + ": not a file name");
        return false;
    }
    // The folder stays open to the end, so the temporary file, the rename and the final sync all
    // act on the same folder even if its path changes meanwhile.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        logLine("cannot write " + p + ": " + why());
        return false;
    }
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = tempName(base);
        fd = ::openat(dirFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already in use is worth another try; any other error would come back.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        logLine("cannot write " + p + ": " + why());
        ::close(dirFd);
        return false;
    }
    // The data must be on disk before the rename, or a power cut could leave the final name on an
    // incomplete file.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Kept now because close() and unlinkat() may change errno; the first failure is the one
    // logged.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::renameat(dirFd, tmp.c_str(), dirFd, base.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    // The old file is still untouched at this point, so only the temporary one has to go.
    if (!ok) {
        ::unlinkat(dirFd, tmp.c_str(), 0);
        ::close(dirFd);
        logLine("could not replace " + p + ": " + std::strerror(err));
        return false;
    }
    // The rename is only durable once the folder itself is on disk.
    ::fsync(dirFd);
    ::close(dirFd);
    return true;
}

bool Files::write(const std::string& name, const std::string& data) const {
    const std::string p = path(BaseDir::Documents, name);
    if (p.empty()) {
        logLine("refused to write a file outside the documents folder: " + name);
        return false;
    }
    // A failure here is not reported, since writePathAtomic() then cannot open the folder and logs
    // that.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    return writePathAtomic(p, data);
}

bool Files::moveAside(const std::string& from, const std::string& to) const {
    const std::string a = path(BaseDir::Documents, from), b = path(BaseDir::Documents, to);
    if (a.empty() || b.empty()) return false;
    // A hard link cannot replace anything; where links are not supported,
    // a rename onto a name checked free just before is the next best thing.
    if (::link(a.c_str(), b.c_str()) == 0) {
        // For a moment the file has both names. If the old one cannot be removed, the new one is
        // taken back, so a failed move leaves the file where it was.
        if (::unlink(a.c_str()) == 0) return true;
        ::unlink(b.c_str());
        return false;
    }
    if (errno == EEXIST) return false;
    struct stat st {};
    return ::lstat(b.c_str(), &st) != 0 && errno == ENOENT && std::rename(a.c_str(), b.c_str()) == 0;
}

// Unlike moveAside(), this replaces a file that already has the new name.
bool Files::rename(const std::string& from, const std::string& to) const {
    const std::string a = path(BaseDir::Documents, from), b = path(BaseDir::Documents, to);
    return !a.empty() && !b.empty() && std::rename(a.c_str(), b.c_str()) == 0;
}

bool Files::remove(const std::string& name) const {
    const std::string p = path(BaseDir::Documents, name);
    return !p.empty() && std::remove(p.c_str()) == 0;
}

namespace {
bool isTemporaryName(const std::string& name) {
    const size_t mark = name.rfind(".tmp-");
    // Matches what tempName() builds: a dot, at least one character of the file's name, ".tmp-"
    // and 16 digits. In ".save.json.tmp-0123456789abcdef" mark is 10 and the length 31, which
    // leaves the required 21.
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2 || name.size() - mark != 5 + 16) return false;
    for (size_t i = mark + 5; i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}  // namespace

int Files::removeStaleTemporaries(const std::string& subfolder, long minAgeSeconds) const {
    if (documentsDir_.empty()) return 0;
    int removed = 0;
    const auto now = std::chrono::system_clock::now();
    // Looks in these two folders without going deeper. One that does not exist sets ec and gives
    // an empty loop.
    for (const std::string& dir : {documentsDir_, documentsDir_ + "/" + subfolder}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            struct stat st {};
            if (!isTemporaryName(name) || ::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // A young file may belong to a save still under way: with a limit of 3600, one written
            // ten minutes ago stays.
            if (now - std::chrono::system_clock::from_time_t(st.st_mtime) < std::chrono::seconds(minAgeSeconds)) continue;
            if (::unlink(e.path().c_str()) == 0) ++removed;
        }
    }
    if (removed > 0) logLine("removed " + std::to_string(removed) + " temporary files that an interrupted save left");
    return removed;
}

bool Files::copyResource(const std::string& name, const std::string& toName) const {
    auto data = read(BaseDir::Resource, name);
    // Tests whether the read succeeded, not whether it found any bytes, so an empty resource is
    // copied too.
    return data && write(toName, *data);
}

}  // namespace eng
