#pragma once
// Hostile conditions for tests of what the game does when the machine says no:
// a full disk, and a user who may not write (or read) where the game keeps its files.
#include <functional>
#include <string>

namespace testing_support {

// While alive, no file may grow past `bytes` (writes fail as on a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long old_soft_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// Runs `body` in a child process as a user without rights over files this
// process made (as "nobody" when the tests run as root, since root may write
// anywhere); returns what `body` returned, or -1 when the child did not exit.
// Folders `body` must enter need mode 0755. Gtest assertions inside do not
// count: return non-zero and print why.
int runUnprivileged(const std::function<int()>& body);

}  // namespace testing_support
