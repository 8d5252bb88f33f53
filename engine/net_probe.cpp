/*
 * Runs each probe as a small state machine that update() moves along without waiting. start()
 * settles what it can at once, takes a numeric address as it is, or hands a name to a detached
 * thread; step() then tries the addresses in turn until one connects, none is left or the deadline
 * passes. Probe and thread share only a Lookup, guarded by its mutex, and a process-wide count
 * limits the threads.
 */
#include "engine/net_probe.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace eng {

namespace {
using Clock = std::chrono::steady_clock;

// Lookups under way, over every Prober: each holds a thread.
std::atomic<int> lookupsRunning{0};

// Copies each address out, so the caller can free the list. An entry too large for
// sockaddr_storage is skipped, which bounds the memcpy.
std::vector<ProbeAddress> fromAddrinfo(const addrinfo* list) {
    std::vector<ProbeAddress> out;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
        ProbeAddress a;
        std::memcpy(&a.addr, ai->ai_addr, ai->ai_addrlen);
        a.len = static_cast<socklen_t>(ai->ai_addrlen);
        a.family = ai->ai_family;
        out.push_back(a);
    }
    return out;
}

std::vector<ProbeAddress> lookup(const std::string& host, int port, bool numericOnly) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return {};
    std::vector<ProbeAddress> out = fromAddrinfo(list);
    ::freeaddrinfo(list);
    return out;
}
}  // namespace

std::vector<ProbeAddress> resolveWithSystem(const std::string& host, int port) { return lookup(host, port, false); }

// Shared between a probe and its lookup thread; whichever lets go last frees it.
struct Prober::Lookup {
    std::mutex mutex;
    bool done = false;
    std::vector<ProbeAddress> addresses;
};

struct Prober::Probe {
    std::function<void(bool)> done;
    Clock::time_point deadline;
    std::shared_ptr<Lookup> lookup;  // set while a name is being looked up
    std::vector<ProbeAddress> addresses;
    size_t next = 0;
    int fd = -1;
    bool answer = false;
    bool answered = false;
    // Closes a connection still in progress when the deadline ends the probe.
    ~Probe() {
        if (fd >= 0) ::close(fd);
    }
};

Prober::Prober() : resolver_(resolveWithSystem) {}

Prober::~Prober() = default;

void Prober::start(const std::string& host, int port, int timeoutMs, bool allowed, std::function<void(bool)> done) {
    auto p = std::make_unique<Probe>();
    p->done = std::move(done);
    // Zero or negative puts the deadline at now, so the next update() ends a probe that has no
    // answer yet with false.
    p->deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    std::string name = host;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (!allowed || name.empty() || port < 1 || port > 65535) {
        p->answered = true;
    } else if (answer_) {
        p->answer = answer_(name, port);
        p->answered = true;
    } else if (auto numeric = lookup(name, port, true); !numeric.empty()) {
        p->addresses = std::move(numeric);
    } else if (lookupsRunning.load() >= kMaxLookups) {
        p->answered = true;  // lookups are hanging already; another would only pile up
    } else {
        p->lookup = std::make_shared<Lookup>();
        ++lookupsRunning;
        // The thread gets copies and a share of the Lookup, not the probe or the Prober, so it can
        // finish after both are gone.
        std::thread([lk = p->lookup, resolver = resolver_, name, port] {
            // Resolved outside the lock; otherwise step() would wait on the mutex for as long as
            // the lookup hangs.
            std::vector<ProbeAddress> found = resolver(name, port);
            {
                std::lock_guard<std::mutex> hold(lk->mutex);
                lk->addresses = std::move(found);
                lk->done = true;
            }
            --lookupsRunning;
        }).detach();
    }
    probes_.push_back(std::move(p));
}

// Tries addresses from p.next on. True means the probe is over, with p.answer saying how; false
// means p.fd holds a connection in progress.
bool Prober::nextConnection(Probe& p) {
    while (p.next < p.addresses.size()) {
        const ProbeAddress& a = p.addresses[p.next++];
        const int fd = ::socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.len) == 0) {
            ::close(fd);
            p.answer = true;
            return true;
        }
        if (errno == EINPROGRESS) {
            p.fd = fd;
            return false;
        }
        ::close(fd);
    }
    return true;  // no address left: the answer stays false
}

bool Prober::step(Probe& p) {
    if (p.answered) return true;
    // Tested before the lookup and the socket, so a result that comes in late is not used;
    // p.answer is still false here.
    if (Clock::now() >= p.deadline) return true;
    if (p.lookup) {
        std::lock_guard<std::mutex> hold(p.lookup->mutex);
        if (!p.lookup->done) return false;
        p.addresses = std::move(p.lookup->addresses);
    }
    // A second test, so the lock above is released before the reset: this may be the last share,
    // and the mutex must not be destroyed while held.
    if (p.lookup) {
        p.lookup.reset();
        return nextConnection(p);
    }
    if (p.fd < 0) return p.next == 0 ? nextConnection(p) : true;
    pollfd pf{p.fd, POLLOUT, 0};
    // Writable means the attempt has ended, not that it succeeded; SO_ERROR tells the two apart.
    if (::poll(&pf, 1, 0) != 1) return false;  // still connecting
    int soError = 0;
    socklen_t len = sizeof soError;
    const bool ok = ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0;
    ::close(p.fd);
    p.fd = -1;
    if (ok) {
        p.answer = true;
        return true;
    }
    return nextConnection(p);  // refused here: try the host's next address
}

void Prober::update() {
    // Answers run after the walk, so a callback may start another probe.
    std::vector<std::unique_ptr<Probe>> finished;
    for (size_t i = 0; i < probes_.size();) {
        if (step(*probes_[i])) {
            finished.push_back(std::move(probes_[i]));
            probes_.erase(probes_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (auto& p : finished)
        if (p->done) p->done(p->answer);
}

}  // namespace eng
