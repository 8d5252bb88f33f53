#include "engine/files.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/log.hpp"

namespace eng {

JsonResult parseJson(const std::string& text) {
    JsonResult r;
    r.value = nlohmann::json::parse(text, nullptr, false);
    if (r.value.is_discarded()) {
        r.value = nullptr;
        r.error = "not valid JSON";
        return r;
    }
    r.ok = true;
    return r;
}

Files::Files(std::string resourceDir, std::string documentsDir)
    : resourceDir_(std::move(resourceDir)), documentsDir_(std::move(documentsDir)) {
    std::error_code ec;
    if (!documentsDir_.empty()) std::filesystem::create_directories(documentsDir_, ec);
}

bool Files::isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(name);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == ".." || part.empty()) return false;
    return true;
}

std::string Files::path(BaseDir base, const std::string& name) const {
    if (!isSafeName(name)) return "";
    const std::string& dir = base == BaseDir::Resource ? resourceDir_ : documentsDir_;
    return dir.empty() ? name : dir + "/" + name;
}

bool Files::exists(BaseDir base, const std::string& name) const {
    const std::string p = path(base, name);
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::optional<std::string> Files::readPath(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Files::read(BaseDir base, const std::string& name) const {
    const std::string p = path(base, name);
    if (p.empty()) return std::nullopt;
    return readPath(p);
}

bool Files::writePathAtomic(const std::string& p, const std::string& data) {
    const std::string tmp = p + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        logLine("cannot write " + tmp);
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            ::close(fd);
            std::remove(tmp.c_str());
            logLine("write failed: " + tmp);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(tmp.c_str(), p.c_str()) != 0) {
        std::remove(tmp.c_str());
        logLine("could not replace " + p);
        return false;
    }
    return true;
}

bool Files::write(const std::string& name, const std::string& data) const {
    const std::string p = path(BaseDir::Documents, name);
    if (p.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    return writePathAtomic(p, data);
}

bool Files::rename(const std::string& from, const std::string& to) const {
    const std::string a = path(BaseDir::Documents, from), b = path(BaseDir::Documents, to);
    return !a.empty() && !b.empty() && std::rename(a.c_str(), b.c_str()) == 0;
}

bool Files::remove(const std::string& name) const {
    const std::string p = path(BaseDir::Documents, name);
    return !p.empty() && std::remove(p.c_str()) == 0;
}

bool Files::copyResource(const std::string& name, const std::string& toName) const {
    auto data = read(BaseDir::Resource, name);
    return data && write(toName, *data);
}

}  // namespace eng
