/*
 * Turns GET and probe calls into work that finishes later, under one host policy. get() checks the
 * URL, the file name and the host, registers the request in pending_, then hands it to the backend
 * or queues its refusal in refused_. update() gathers refusals and backend completions, and
 * deliver() writes a download to disk if asked and runs the callback. A completion whose id is no
 * longer in pending_ is dropped, which is how cancel() also works on queued results.
 */
#include "engine/net.hpp"

#include <utility>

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

// Stored and queried hosts both pass through here, so "[::1]" and "::1" give one key, and
// "LocalHost" matches "localhost".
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

// Writes *port only on success, so the caller's default survives a failure. Five digits at most
// keep the value at 99999 or less before the range test: "65536" fails there, "123456" fails on
// length.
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

}  // namespace

std::optional<UrlTarget> parseHttpUrl(const std::string& url, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<UrlTarget> {
        if (error) *error = std::string(why) + ": " + url;
        return std::nullopt;
    };
    // The unsigned type makes bytes from 0x80 up compare as large values, so non-ASCII text is
    // refused along with spaces and control characters.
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
        // First and last '@' must be the same one: "user@host" loses "user@", while "a@b@host" is
        // refused.
        if (authority.find('@') != at) return fail("invalid URL");
        authority.erase(0, at + 1);
    }

    std::string portText;
    bool hasPort = false;
    // An IPv6 address has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:8080" gives host "::1", rest ":8080" and port text "8080".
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

// Read when a request or probe starts; one already under way keeps the policy it started with.
void Network::setOffline(bool offline) { offline_ = offline; }

void Network::allowHost(const std::string& host) { allowed_.insert(hostKey(host)); }

bool Network::hostAllowed(const std::string& host) const {
    return !offline_ || allowed_.count(hostKey(host)) > 0;
}

void Network::probe(const std::string& host, int port, int timeoutMs, std::function<void(bool)> done) {
    std::string name = host;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    // An empty or refused name still goes to the prober, as not allowed, so `done` gets its false
    // from a later update().
    prober_.start(name, port, timeoutMs, !name.empty() && hostAllowed(name), std::move(done));
}

int Network::get(const HttpRequest& original, std::function<void(const HttpResult&)> done) {
    HttpRequest request = original;
    // A full path inside the documents folder names the same file as its name there.
    if (files_ && !files_->documentsDir().empty() && request.toFile.rfind(files_->documentsDir() + "/", 0) == 0)
        request.toFile = request.toFile.substr(files_->documentsDir().size() + 1);
    int id = nextId_++;
    Pending entry{std::move(done), request.toFile, false};
    std::string why;
    std::optional<UrlTarget> target = parseHttpUrl(request.url, &why);
    // On a bad URL, parseHttpUrl has already said why.
    if (target && !request.toFile.empty() && !Files::isSafeName(request.toFile)) {
        target.reset();
        why = "refused file name outside the documents folder: " + request.toFile;
    } else if (target && !request.toFile.empty() && !files_) {
        target.reset();
        why = "no documents folder to write " + request.toFile;
    } else if (target && !hostAllowed(target->host)) {
        why = "offline: host not allowed: " + target->host;
    } else if (target && !backend_) {
        why = "no HTTP backend";
    } else if (target) {
        entry.inBackend = true;
    }
    // Copied out now because the entry is moved into pending_ on the next line.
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
    // A refused request has nothing in the backend; its queued result stays in refused_ and
    // deliver() skips it once the entry is gone.
    if (it->second.inBackend && backend_) backend_->cancel(id);
    pending_.erase(it);
}

void Network::update() {
    if (updating_) return;
    updating_ = true;
    // Take the whole batch first: callbacks may start requests, which then
    // wait for the next update(), and cancel ones still in this batch, which
    // deliver() then skips.
    prober_.update();
    std::vector<HttpBackend::Completion> batch;
    // The swap leaves refused_ empty, so a refusal queued by a callback during delivery lands in
    // the next batch, not the one being walked.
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
    // The entry leaves pending_ before the callback runs, so the callback can start or cancel
    // requests without disturbing an iterator in use, and pending() no longer counts this one.
    Pending entry = std::move(it->second);
    pending_.erase(it);
    if (!entry.toFile.empty()) {
        // files_ is tested again since setDocuments() may have changed it after get(). A failed
        // write turns a 200 into status -1.
        if (result.status == 200 && !(files_ && files_->write(entry.toFile, result.body))) {
            result.status = -1;
            result.error = "cannot write " + entry.toFile;
        }
        // The body is dropped after any outcome, so a 404 page for a download is not passed on
        // either.
        result.body.clear();
    }
    if (entry.done) entry.done(result);
}

}  // namespace eng
