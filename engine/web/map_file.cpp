// The C library's message catalogs in the browser build. gettext in
// Emscripten's libc (3.1.6, from musl) maps a catalog through an internal
// helper whose file-status call is not wired up there: it hands back an
// invalid mapping instead of "not found", and the first lookup reads out of
// bounds. This is that helper as musl means it (open, fstat, map the file
// read-only, or null), built from calls that work in Emscripten; the libc's
// own dcngettext then reads the .mo files and their plural rules unchanged.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

extern "C" const unsigned char* __map_file(const char* pathname, size_t* size) {
    const int fd = open(pathname, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* map = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        *size = static_cast<size_t>(st.st_size);
    }
    close(fd);
    return map == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(map);
}
