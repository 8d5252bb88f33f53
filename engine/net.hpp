#pragma once
// The network: a connectivity probe and HTTP GETs, both asynchronous, whose
// answers and completions run on the event thread, from update(), once per
// frame. Nothing here blocks the event thread.
//
// A policy sits in front of every request so that headless runs and tests
// never reach off the machine: when offline, only hosts allowed by name are
// contacted. The transfer itself is done by an HttpBackend chosen at
// start-up (libcurl in engine/sdl/, a fake in tests).
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/files.hpp"
#include "engine/net_probe.hpp"

namespace eng {

struct HttpRequest {
    HttpRequest() = default;
    // Not explicit, so `net.get({url}, done)` reads plainly (and, unlike a
    // partial aggregate, without a -Wextra warning).
    HttpRequest(std::string u) : url(std::move(u)) {}

    std::string url;
    // Whole-transfer limit; <= 0 means none.
    int timeoutMs = 10000;
    // A longer body fails the request with "body too large"; <= 0 means no limit.
    long maxBytes = 4 * 1024 * 1024;
    // When set, a documents-folder file name (checked like every other file
    // name: nothing absolute, no ".."; a full path that starts with the
    // documents folder is taken as the name after it): on status 200 the body is written
    // there atomically (see Files::write); on any other outcome the file is
    // left as it was and no temp file remains.
    std::string toFile;
};

struct HttpResult {
    // The HTTP status, or -1 when there is no complete response (refused,
    // unreachable, timed out, body too large, file not written).
    int status = -1;
    // Empty when the request named toFile.
    std::string body;
    // "" when a complete response arrived, whatever its status.
    std::string error;
    bool timedOut = false;
};

// The host and port a URL would contact. Parsed strictly: a URL whose host
// another parser could read differently is rejected rather than guessed at.
struct UrlTarget {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; an IPv6 address without its brackets
    int port = 0;        // explicit, or 80 / 443
};
// Accepts only http:// and https:// URLs with a host made of letters, digits,
// '-', '.', '_' (or a bracketed IPv6 address), optional userinfo and port.
// On failure returns nullopt and, if `error` is given, says why.
std::optional<UrlTarget> parseHttpUrl(const std::string& url, std::string* error = nullptr);

class HttpBackend {
public:
    struct Completion {
        int id = 0;
        HttpResult result;
    };
    virtual ~HttpBackend() = default;
    // Starts a GET under `id` (unique among live requests). The backend
    // honours url, timeoutMs and maxBytes and ignores toFile: the body always
    // comes back in memory. When `directOnly`, it contacts only the URL's own
    // host: no redirect is followed and no proxy is used. It never completes
    // inside start(); a request that cannot start is reported by a later poll().
    virtual void start(int id, const HttpRequest& request, bool directOnly) = 0;
    // Returns the requests finished since the last call. Never waits.
    virtual std::vector<Completion> poll() = 0;
    // Drops `id`; its completion is never reported. Unknown ids are ignored.
    virtual void cancel(int id) = 0;
};

class Network {
public:
    // A null backend makes every request fail (still asynchronously).
    explicit Network(std::unique_ptr<HttpBackend> backend);
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Offline: probe() answers false and get() fails for every host not
    // allowed by allowHost(); allowed hosts are contacted directly (no
    // redirect, no proxy). Online (the default) every http(s) host is allowed.
    void setOffline(bool offline);
    bool offline() const { return offline_; }
    // Matched case-insensitively against the URL's host exactly as written
    // ("127.0.0.1" does not allow "localhost"). Brackets around IPv6 are optional.
    void allowHost(const std::string& host);

    // Where downloads with toFile go; without it such a request fails.
    void setDocuments(const Files* files) { files_ = files; }

    // Tries a TCP connection to host:port and closes it, without blocking:
    // `done` gets true when it connected within timeoutMs (name lookup
    // included), false otherwise (refused, unreachable, offline, too slow).
    // It runs exactly once, from a later update(), never inside this call.
    void probe(const std::string& host, int port, int timeoutMs, std::function<void(bool connected)> done);
    // Replaces the name lookup (tests: one that hangs).
    void setResolver(ProbeResolver resolver) { prober_.setResolver(std::move(resolver)); }
    // Replaces the connection itself (a platform without sockets; see Prober).
    void setProbeAnswer(ProbeAnswer answer) { prober_.setAnswer(std::move(answer)); }

    // Starts a GET and returns its id (> 0). `done` runs exactly once from a
    // later update(), unless cancelled first. A request that is refused (bad
    // URL, policy, no backend) completes on the next update() with status -1
    // and an error; never inside get().
    int get(const HttpRequest& request, std::function<void(const HttpResult&)> done);
    // `done` of `id` never runs. Stale or unknown ids are ignored.
    void cancel(int id);
    // Delivers finished requests. Callbacks may call get() and cancel(); a
    // request they start completes in a later update() at the soonest. A
    // nested update() from inside a callback does nothing.
    void update();
    // Requests started and not yet delivered or cancelled.
    int pending() const { return static_cast<int>(pending_.size()); }
    // Probes started whose answer has not run yet.
    int probing() const { return prober_.pending(); }

private:
    struct Pending {
        std::function<void(const HttpResult&)> done;
        std::string toFile;
        bool inBackend = false;
    };
    bool hostAllowed(const std::string& host) const;
    void deliver(int id, HttpResult result);

    std::unique_ptr<HttpBackend> backend_;
    const Files* files_ = nullptr;
    Prober prober_;
    bool offline_ = false;
    std::set<std::string> allowed_;
    std::unordered_map<int, Pending> pending_;
    std::vector<HttpBackend::Completion> refused_;  // delivered by the next update()
    int nextId_ = 1;
    bool updating_ = false;
};

}  // namespace eng
