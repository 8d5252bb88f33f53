#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for network tests: an ephemeral port,
// one thread per connection, one request per connection. Routes:
//   /ok             200, body kOkBody
//   /large          200, kLargeSize bytes, with Content-Length
//   /large-unsized  200, kLargeSize bytes, no length (ends when the socket closes)
//   /hang, /hang/*  reads the request and never answers (until stop())
//   anything else   404
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

class LoopbackHttpServer {
public:
    static constexpr const char* kOkBody = "hello from loopback";
    static constexpr size_t kLargeSize = 256 * 1024;

    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on 127.0.0.1 at a port the system picks. False if it cannot.
    bool start();
    // Closes every connection (hanging ones too) and joins all threads.
    void stop();
    int port() const { return port_; }
    // Requests read so far, on every route.
    int requests() const { return requests_.load(); }

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<std::thread> workers_;
};

// A loopback port with nothing listening on it (bound, then released).
int closedLoopbackPort();

}  // namespace testnet
