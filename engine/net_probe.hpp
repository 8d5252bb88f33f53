#pragma once
// The connectivity probe, asynchronous: a TCP connection to host:port is
// tried and closed, nothing is sent, and the answer reaches the caller from
// a later update() on the event thread. Nothing here ever waits: a numeric
// address is used as it is; a name is looked up on a thread of its own; the
// connection is non-blocking and looked at once per update(). One deadline
// bounds the whole test, name lookup included: a lookup that hangs gives
// false when the deadline passes, and its late result is thrown away.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>

namespace eng {

struct ProbeAddress {
    sockaddr_storage addr{};
    socklen_t len = 0;
    int family = 0;
};
// Looks a name up, blocking; runs off the event thread. Tests replace it.
using ProbeResolver = std::function<std::vector<ProbeAddress>(const std::string& host, int port)>;
// Answers a probe without a connection, for platforms that cannot open one
// (a web page: the browser says whether it is online).
using ProbeAnswer = std::function<bool(const std::string& host, int port)>;
std::vector<ProbeAddress> resolveWithSystem(const std::string& host, int port);

class Prober {
public:
    Prober();
    ~Prober();
    Prober(const Prober&) = delete;
    Prober& operator=(const Prober&) = delete;

    // At most this many lookups may be under way; a probe beyond them answers false.
    static constexpr int kMaxLookups = 4;

    void setResolver(ProbeResolver resolver) { resolver_ = std::move(resolver); }
    // When set, allowed probes take this answer instead of a connection.
    void setAnswer(ProbeAnswer answer) { answer_ = std::move(answer); }
    // `done` runs exactly once, from a later update(), at the latest in the
    // first update() after timeoutMs. allowed false answers false (offline).
    void start(const std::string& host, int port, int timeoutMs, bool allowed, std::function<void(bool)> done);
    // Moves every probe along; runs the answers that are in.
    void update();
    int pending() const { return static_cast<int>(probes_.size()); }

private:
    struct Lookup;
    struct Probe;
    bool step(Probe& p);  // true when the probe has its answer (in p.answer)
    bool nextConnection(Probe& p);

    ProbeResolver resolver_;
    ProbeAnswer answer_;
    std::vector<std::unique_ptr<Probe>> probes_;
};

}  // namespace eng
