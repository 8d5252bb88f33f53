#include "engine/net.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string hostKey(const std::string& host) {
    std::string h = lower(host);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    return h;
}

// The policy is only as good as the agreement between this parser and the
// backend's. Percent-escapes, backslashes and stray '@' are read differently
// by different parsers, so they are refused instead of interpreted.
bool validRegName(const std::string& host) {
    if (host.empty()) return false;
    for (char c : host) {
        if (!isAlnum(c) && c != '-' && c != '.' && c != '_') return false;
    }
    return true;
}
bool validIpv6(const std::string& host) {
    if (host.find(':') == std::string::npos) return false;
    for (char c : host) {
        if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
}

bool parsePort(const std::string& text, int* port) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    *port = value;
    return true;
}

// Writes to a unique temp file beside `path`, then renames it over `path`, so
// a reader never sees a half-written file and a failure leaves the old one.
bool writeFileAtomically(const std::string& path, const std::string& data, std::string* error) {
    std::string tmp = path + ".part-XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    fchmod(fd, 0644);  // mkstemp's 0600 would hide the file from other readers
    const char* p = data.data();
    size_t left = data.size();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        *error = "cannot write " + path + ": " + std::strerror(savedErrno);
    }
    return ok;
}

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool connectBefore(const addrinfo& ai, Clock::time_point deadline) {
    int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) return false;
    bool ok = false;
    if (::connect(fd, ai.ai_addr, ai.ai_addrlen) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int n;
        do {
            n = ::poll(&p, 1, msLeft(deadline));
        } while (n < 0 && errno == EINTR);
        if (n == 1) {
            int soError = 0;
            socklen_t len = sizeof soError;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::optional<UrlTarget> parseHttpUrl(const std::string& url, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<UrlTarget> {
        if (error) *error = std::string(why) + ": " + url;
        return std::nullopt;
    };
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) return fail("invalid URL");
    }
    size_t sep = url.find("://");
    if (sep == std::string::npos) return fail("not an http or https URL");
    UrlTarget target;
    target.scheme = lower(url.substr(0, sep));
    if (target.scheme != "http" && target.scheme != "https") return fail("unsupported URL scheme");
    target.port = target.scheme == "https" ? 443 : 80;

    size_t begin = sep + 3;
    size_t end = url.find_first_of("/?#", begin);
    std::string authority = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (authority.find('\\') != std::string::npos) return fail("invalid URL");
    size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        if (authority.find('@') != at) return fail("invalid URL");
        authority.erase(0, at + 1);
    }

    std::string portText;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return fail("invalid URL host");
        target.host = authority.substr(1, close - 1);
        if (!validIpv6(target.host)) return fail("invalid URL host");
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return fail("invalid URL host");
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        size_t colon = authority.find(':');
        target.host = authority.substr(0, colon);
        if (!validRegName(target.host)) return fail("invalid URL host");
        if (colon != std::string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    // "host:" with nothing after the colon means the default port.
    if (hasPort && !portText.empty() && !parsePort(portText, &target.port)) return fail("invalid URL port");
    target.host = lower(target.host);
    return target;
}

Network::Network(std::unique_ptr<HttpBackend> backend) : backend_(std::move(backend)) {}

Network::~Network() = default;

void Network::setOffline(bool offline) { offline_ = offline; }

void Network::allowHost(const std::string& host) { allowed_.insert(hostKey(host)); }

bool Network::hostAllowed(const std::string& host) const {
    return !offline_ || allowed_.count(hostKey(host)) > 0;
}

bool Network::probe(const std::string& host, int port, int timeoutMs) {
    std::string name = host;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name.empty() || port < 1 || port > 65535 || !hostAllowed(name)) return false;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return false;
    // One deadline for all addresses, so a host with several still answers in time.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    bool ok = false;
    for (addrinfo* ai = list; ai && !ok && msLeft(deadline) > 0; ai = ai->ai_next) {
        ok = connectBefore(*ai, deadline);
    }
    ::freeaddrinfo(list);
    return ok;
}

int Network::get(const HttpRequest& request, std::function<void(const HttpResult&)> done) {
    int id = nextId_++;
    Pending entry{std::move(done), request.toFile, false};
    std::string why;
    std::optional<UrlTarget> target = parseHttpUrl(request.url, &why);
    // On a bad URL, parseHttpUrl has already said why.
    if (target && !hostAllowed(target->host)) {
        why = "offline: host not allowed: " + target->host;
    } else if (target && !backend_) {
        why = "no HTTP backend";
    } else if (target) {
        entry.inBackend = true;
    }
    bool toBackend = entry.inBackend;
    pending_.emplace(id, std::move(entry));
    if (toBackend) {
        // Offline runs reach only allowed hosts, so a redirect or a proxy
        // must not carry the request anywhere else.
        backend_->start(id, request, offline_);
    } else {
        HttpResult result;
        result.error = why;
        refused_.push_back({id, std::move(result)});
    }
    return id;
}

void Network::cancel(int id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    if (it->second.inBackend && backend_) backend_->cancel(id);
    pending_.erase(it);
}

void Network::update() {
    if (updating_) return;
    updating_ = true;
    // Take the whole batch first: callbacks may start requests, which then
    // wait for the next update(), and cancel ones still in this batch, which
    // deliver() then skips.
    std::vector<HttpBackend::Completion> batch;
    batch.swap(refused_);
    if (backend_) {
        for (auto& c : backend_->poll()) batch.push_back(std::move(c));
    }
    for (auto& c : batch) deliver(c.id, std::move(c.result));
    updating_ = false;
}

void Network::deliver(int id, HttpResult result) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending entry = std::move(it->second);
    pending_.erase(it);
    if (!entry.toFile.empty()) {
        if (result.status == 200) {
            std::string error;
            if (!writeFileAtomically(entry.toFile, result.body, &error)) {
                result.status = -1;
                result.error = error;
            }
        }
        result.body.clear();
    }
    if (entry.done) entry.done(result);
}

}  // namespace eng
