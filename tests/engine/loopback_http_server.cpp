#include "tests/engine/loopback_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace testnet {

namespace {

// The caller owns the returned descriptor. On failure it is -1 and *port is left unchanged.
int bindLoopback(int* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the choice back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& data) {
    size_t off = 0;
    // send may take only part of the data, so the loop goes on from where it stopped.
    while (off < data.size()) {
        // MSG_NOSIGNAL: a client that gives up early must not kill the test run.
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return;
        off += static_cast<size_t>(n);
    }
}

// Without a length the body ends where the connection closes, which the Connection: close header
// announces.
std::string response(const char* statusLine, const std::string& body, bool withLength) {
    std::string head = std::string("HTTP/1.1 ") + statusLine + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

}  // namespace

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

bool LoopbackHttpServer::start() {
    if (listenFd_ >= 0) return true;
    listenFd_ = bindLoopback(&port_);
    if (listenFd_ < 0) return false;
    if (::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    // Cleared so that the server can be started again after stop().
    stopping_ = false;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void LoopbackHttpServer::stop() {
    if (listenFd_ < 0) return;
    {
        // Set under the mutex so that a /hang worker cannot check the flag, miss the notify and
        // then sleep for good.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    acceptThread_.join();
    // The accept thread is gone, so workers_ no longer grows.
    for (auto& w : workers_) w.join();
    workers_.clear();
    ::close(listenFd_);
    listenFd_ = -1;
}

void LoopbackHttpServer::acceptLoop() {
    while (!stopping_) {
        // Short waits so that stop() is noticed without closing the socket under accept().
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd) {
    std::string request;
    char buf[4096];
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    if (request.find("\r\n\r\n") == std::string::npos) {
        ::close(fd);
        return;
    }
    ++requests_;
    // "GET /path HTTP/1.1"
    size_t a = request.find(' ');
    size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
    std::string path = b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);

    if (path == "/hang" || path.rfind("/hang/", 0) == 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_.load(); });
    } else if (path == "/ok") {
        sendAll(fd, response("200 OK", kOkBody, true));
    } else if (path == "/large" || path == "/large-unsized") {
        sendAll(fd, response("200 OK", std::string(kLargeSize, 'x'), path == "/large"));
    } else {
        sendAll(fd, response("404 Not Found", "not found", true));
    }
    ::close(fd);
}

int closedLoopbackPort() {
    int port = 0;
    int fd = bindLoopback(&port);
    if (fd < 0) return 0;
    ::close(fd);
    return port;
}

}  // namespace testnet
