// The network layer: URL reading for the policy, the Network's delivery rules
// on a fake backend, and real transfers through libcurl against a loopback
// server. Every real request runs offline with only 127.0.0.1 allowed, so
// nothing here can reach off the machine even if the code under test is wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net.hpp"
#include "engine/sdl/curl_http.hpp"
#include "tests/support/headless.hpp"
#include "tests/engine/loopback_http_server.hpp"

namespace {

using eng::HttpBackend;
using eng::HttpRequest;
using eng::HttpResult;
using eng::Network;

// ---- URL reading -----------------------------------------------------------

TEST(ParseHttpUrl, FindsTheHostAConnectionWouldUse) {
    struct Case {
        const char* url;
        const char* host;
        int port;
    };
    // Hosts come back in lower case and without brackets or userinfo. A missing or empty port
    // becomes the scheme's default, 80 or 443.
    const Case cases[] = {
        {"http://example.com/a/b", "example.com", 80},
        {"HTTPS://Example.COM", "example.com", 443},
        {"http://user:pw@127.0.0.1:8080/p", "127.0.0.1", 8080},
        {"http://[::1]:9000/", "::1", 9000},
        {"https://[::1]", "::1", 443},
        {"http://host:/x", "host", 80},
        // The authority ends at the query or fragment: the '@' after it is not userinfo.
        {"http://localhost?@127.0.0.1/", "localhost", 80},
        {"http://127.0.0.1#@example.com", "127.0.0.1", 80},
        {"http://example.com/@127.0.0.1", "example.com", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<eng::UrlTarget> t = eng::parseHttpUrl(c.url);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->host, c.host);
        EXPECT_EQ(t->port, c.port);
    }
}

TEST(ParseHttpUrl, RefusesOtherSchemesAndAmbiguousHosts) {
    // Each text breaks a rule: an http or https scheme with two slashes, a non-empty host, at most
    // one '@', no backslash, percent sign or space in the host, a port of digits from 1 to 65535,
    // and brackets that are closed, hold an IPv6 address and are followed by nothing but a port or
    // the rest of the URL.
    const char* cases[] = {
        "ftp://127.0.0.1/",
        "file:///etc/hosts",
        "javascript:alert(1)",
        "127.0.0.1/ok",
        "http:/127.0.0.1/",
        "http://",
        "http://:80/",
        "http://a@b@127.0.0.1/",
        "http://example.com\\@127.0.0.1/",
        "http://127.0.0.1%2e/",
        "http://exa mple.com/",
        "http://127.0.0.1:0/",
        "http://127.0.0.1:65536/",
        "http://127.0.0.1:8a/",
        "http://127.0.0.1:80:90/",
        "http://[::1/",
        "http://[::1]x/",
        "http://[example.com]/",
    };
    for (const char* url : cases) {
        SCOPED_TRACE(url);
        // Fresh for each URL, so a message from an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(eng::parseHttpUrl(url, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// ---- Delivery rules, on a fake backend --------------------------------------

class FakeBackend : public HttpBackend {
public:
    // What the Network handed to the backend, in call order; the tests read it to see which
    // requests were let through and in which mode.
    struct Started {
        int id;
        std::string url;
        bool directOnly;
    };
    void start(int id, const HttpRequest& request, bool directOnly) override {
        started.push_back({id, request.url, directOnly});
    }
    std::vector<Completion> poll() override {
        // The swap empties ready, so a completion is handed over once, and one queued while
        // callbacks run waits for the next poll.
        std::vector<Completion> out;
        out.swap(ready);
        return out;
    }
    // Only recorded: a completion in ready stays there, so the tests can see that the Network
    // itself drops it.
    void cancel(int id) override { cancelled.push_back(id); }

    // Queues the end of a transfer. The request's callback does not run here but in the Network's
    // next update().
    void finish(int id, int status, const std::string& body) {
        Completion c;
        c.id = id;
        c.result.status = status;
        c.result.body = body;
        ready.push_back(c);
    }

    std::vector<Started> started;
    std::vector<int> cancelled;
    std::vector<Completion> ready;
};

struct FakeNet {
    FakeNet() {
        auto b = std::make_unique<FakeBackend>();
        // Taken before the move: net owns the backend, and fake stays valid only as long as net
        // does.
        fake = b.get();
        net = std::make_unique<Network>(std::move(b));
    }
    FakeBackend* fake;
    std::unique_ptr<Network> net;
};

TEST(NetworkDelivery, RefusedRequestsCompleteOnTheNextUpdateNotInsideGet) {
    Network noBackend(nullptr);
    FakeNet withBackend;
    for (Network* net : {&noBackend, withBackend.net.get()}) {
        std::optional<HttpResult> got;
        // No backend at all, or a URL the policy cannot accept.
        std::string url = net == &noBackend ? "http://127.0.0.1/" : "ftp://127.0.0.1/";
        int id = net->get({url}, [&](const HttpResult& r) { got = r; });
        // A refused request still gets a real id, so a caller can cancel it before its callback
        // runs.
        EXPECT_GT(id, 0);
        EXPECT_FALSE(got.has_value());
        net->update();
        ASSERT_TRUE(got.has_value()) << url;
        EXPECT_EQ(got->status, -1);
        EXPECT_FALSE(got->error.empty());
        EXPECT_EQ(net->pending(), 0);
    }
    EXPECT_TRUE(withBackend.fake->started.empty());
}

TEST(NetworkDelivery, OfflineStartsOnlyAllowedHostsAndThoseDirectly) {
    FakeNet f;
    f.net->setOffline(true);
    f.net->allowHost("127.0.0.1");
    // Given with brackets here, while a parsed URL has the bare address; the two forms must match.
    f.net->allowHost("[::1]");
    struct Case {
        const char* url;
        bool started;
    };
    // localhost is refused although it names this machine: hosts are compared as given, not as
    // resolved. In the fourth URL the allowed address is only userinfo, and the host is
    // example.com.
    const Case cases[] = {
        {"http://127.0.0.1:8080/x", true},
        {"http://[::1]:5/", true},
        {"http://localhost/", false},
        {"http://127.0.0.1@example.com/", false},
        {"https://example.com/", false},
    };
    int refusals = 0;
    for (const Case& c : cases) {
        // A start happens inside get(), so comparing the count around the call shows it; refusals
        // are counted later, by the callbacks in update().
        size_t before = f.fake->started.size();
        f.net->get({c.url}, [&](const HttpResult& r) {
            if (r.status == -1 && r.error.find("offline") != std::string::npos) ++refusals;
        });
        EXPECT_EQ(f.fake->started.size() > before, c.started) << c.url;
    }
    for (const auto& s : f.fake->started) EXPECT_TRUE(s.directOnly) << s.url;
    f.net->update();
    EXPECT_EQ(refusals, 3);

    f.net->setOffline(false);
    f.net->get({"https://example.com/"}, nullptr);
    ASSERT_EQ(f.fake->started.size(), 3u);
    EXPECT_FALSE(f.fake->started.back().directOnly);
}

TEST(NetworkDelivery, CancelStopsTheCallbackWhereverTheRequestIs) {
    FakeNet f;
    int calls = 0;
    auto count = [&](const HttpResult&) { ++calls; };
    int inBackend = f.net->get({"http://127.0.0.1/a"}, count);
    int refused = f.net->get({"gopher://127.0.0.1/"}, count);
    f.net->cancel(inBackend);
    f.net->cancel(refused);
    f.net->cancel(12345);  // unknown ids are ignored
    // The refused request never reached the backend and the last id is unknown, so only the first
    // cancel is passed on.
    EXPECT_EQ(f.fake->cancelled, std::vector<int>{inBackend});
    f.fake->finish(inBackend, 200, "late");  // a backend that reports it anyway
    f.net->update();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.net->pending(), 0);
}

TEST(NetworkDelivery, CallbacksMayStartAndCancelRequests) {
    FakeNet f;
    std::vector<std::string> seen;
    // Captured by reference: it is filled in after the first get(), but before update() runs the
    // callback that reads it.
    int second = 0;
    int first = f.net->get({"http://127.0.0.1/1"}, [&](const HttpResult& r) {
        seen.push_back("first " + r.body);
        f.net->cancel(second);  // already finished in this same batch
        f.net->get({"http://127.0.0.1/3"}, [&](const HttpResult& r3) { seen.push_back("third " + r3.body); });
        f.net->get({"mailto:x@127.0.0.1"}, [&](const HttpResult&) { seen.push_back("refused"); });
    });
    second = f.net->get({"http://127.0.0.1/2"}, [&](const HttpResult&) { seen.push_back("second"); });
    f.fake->finish(first, 200, "a");
    f.fake->finish(second, 200, "b");
    f.net->update();
    // Both completions came in one batch, yet the first callback cancels the second in time. The
    // two requests it starts wait for the next update(), even the refused one.
    EXPECT_EQ(seen, std::vector<std::string>{"first a"});

    // These are requests 1, 2 and 3; the mailto one was refused before the backend, so the last
    // entry is request 3.
    ASSERT_EQ(f.fake->started.size(), 3u);
    f.fake->finish(f.fake->started.back().id, 200, "c");
    f.net->update();
    // Waiting refusals are delivered ahead of the backend's completions.
    EXPECT_EQ(seen, (std::vector<std::string>{"first a", "refused", "third c"}));
}

TEST(NetworkDelivery, AFileThatCannotBeWrittenIsNoSuccess) {
    FakeNet f;
    testing_support::TempDir res, docs;
    eng::Files files(res.path(), docs.path());
    f.net->setDocuments(&files);
    std::filesystem::create_directory(docs.file("img.png"));  // a folder where the file must go
    std::optional<HttpResult> got;
    HttpRequest req{"http://127.0.0.1/img.png"};
    req.toFile = "img.png";
    int id = f.net->get(req, [&](const HttpResult& r) { got = r; });
    f.fake->finish(id, 200, "bytes");
    f.net->update();
    ASSERT_TRUE(got.has_value());
    // The transfer itself gave 200, but the result counts the write too: status -1 and no body.
    EXPECT_EQ(got->status, -1);
    EXPECT_NE(got->error.find("cannot write"), std::string::npos);
    EXPECT_TRUE(got->body.empty());
}

TEST(NetworkDelivery, ADownloadGoesOnlyToASafeDocumentsName) {
    FakeNet f;
    testing_support::TempDir res, docs;
    eng::Files files(res.path(), docs.path());
    f.net->setDocuments(&files);
    // An absolute path elsewhere, two ways of climbing out and an empty path part.
    for (const char* name : {"/tmp/evil.png", "../evil.png", "a/../../evil.png", "a//b.png"}) {
        std::optional<HttpResult> got;
        HttpRequest req{"http://127.0.0.1/img.png"};
        req.toFile = name;
        f.net->get(req, [&](const HttpResult& r) { got = r; });
        f.net->update();
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(got->status, -1) << name;
        EXPECT_NE(got->error.find("refused file name"), std::string::npos) << name;
    }
    EXPECT_TRUE(f.fake->started.empty());  // not one of them reached the network

    // The documents folder's own full path is the same as the name.
    std::optional<HttpResult> got;
    HttpRequest req{"http://127.0.0.1/img.png"};
    req.toFile = docs.file("img.png");
    const int id = f.net->get(req, [&](const HttpResult& r) { got = r; });
    f.fake->finish(id, 200, "png");
    f.net->update();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(*files.read(eng::BaseDir::Documents, "img.png"), "png");
}

// ---- Real transfers against the loopback server ------------------------------

class LoopbackNet : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so the tests can rely on server and net.
        ASSERT_TRUE(server.start());
        auto backend = eng::makeCurlHttpBackend();
        ASSERT_NE(backend, nullptr);
        net = std::make_unique<Network>(std::move(backend));
        net->setOffline(true);
        net->allowHost("127.0.0.1");
    }
    void TearDown() override {
        net.reset();  // closes client sockets before the server joins its threads
        server.stop();
    }

    std::string url(const std::string& path) const {
        // The system picks the port in start(), so the result is only meaningful afterwards.
        return "http://127.0.0.1:" + std::to_string(server.port()) + path;
    }

    // Pumps update() until `done` is true, for at most about ten seconds.
    template <class Pred>
    bool pumpUntil(Pred done) {
        // 2000 rounds of 5 ms make the ten seconds. done() is tested before each update, and once
        // more at the end for a result that came in the last round.
        for (int i = 0; i < 2000 && !done(); ++i) {
            net->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    HttpResult fetch(const HttpRequest& req) {
        std::optional<HttpResult> got;
        net->get(req, [&](const HttpResult& r) { got = r; });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); })) << req.url;
        // Without an answer the failure above is already recorded; the default result keeps the
        // caller from reading an empty optional.
        return got.value_or(HttpResult{});
    }

    // Declared before net and so destroyed after it, the same order as in TearDown.
    testnet::LoopbackHttpServer server;
    std::unique_ptr<Network> net;
};

TEST_F(LoopbackNet, ResponsesTimeoutsAndSizeLimits) {
    struct Case {
        const char* path;
        int timeoutMs;
        long maxBytes;
        int status;
        bool timedOut;
        size_t bodySize;
        const char* error;  // "" for none, else a part of the error
    };
    const std::string ok = testnet::LoopbackHttpServer::kOkBody;
    const size_t large = testnet::LoopbackHttpServer::kLargeSize;
    // The body of the 404 is "not found", 9 bytes, and counts as a normal answer without an error.
    // /large announces 262144 bytes, over the limit of 1024; /large-unsized announces none, so
    // there the limit can only be applied to bytes as they arrive. The last row sets the limit to
    // exactly the body size, which must still pass.
    const Case cases[] = {
        {"/ok", 10000, 1024, 200, false, ok.size(), ""},
        {"/missing", 10000, 1024, 404, false, 9, ""},
        {"/hang", 300, 1024, -1, true, 0, "timed out"},
        {"/large", 10000, 1024, -1, false, 0, "body too large"},
        {"/large-unsized", 10000, 1024, -1, false, 0, "body too large"},
        {"/large-unsized", 10000, static_cast<long>(large), 200, false, large, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest req{url(c.path)};
        req.timeoutMs = c.timeoutMs;
        req.maxBytes = c.maxBytes;
        HttpResult r = fetch(req);
        // A transfer cut off part way reports -1 and an empty body, not the bytes received so far.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.timedOut, c.timedOut);
        EXPECT_EQ(r.body.size(), c.bodySize);
        if (*c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        } else {
            EXPECT_EQ(r.error, "");
        }
    }
    // The same Network must still work after the timeout and the aborted bodies above.
    EXPECT_EQ(fetch({url("/ok")}).body, ok);
}

TEST_F(LoopbackNet, ToFileWritesOnlyOnSuccess) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/net_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    auto readFile = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };

    eng::Files files("", dir.string());
    net->setDocuments(&files);
    HttpRequest good{url("/ok")};
    good.toFile = "ok.txt";
    HttpResult r = fetch(good);
    EXPECT_EQ(r.status, 200);
    // The bytes went to the file, so the result carries none.
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(readFile(dir / "ok.txt"), testnet::LoopbackHttpServer::kOkBody);

    HttpRequest missing{url("/missing")};
    missing.toFile = "missing.txt";
    EXPECT_EQ(fetch(missing).status, 404);
    // A failed refresh keeps the copy already there.
    missing.toFile = good.toFile;
    EXPECT_EQ(fetch(missing).status, 404);
    EXPECT_EQ(readFile(dir / "ok.txt"), testnet::LoopbackHttpServer::kOkBody);

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"ok.txt"});  // no temp files left behind
    std::filesystem::remove_all(dir);
}

TEST_F(LoopbackNet, CancelledRequestNeverCallsBack) {
    bool cancelledRan = false;
    int id = net->get({url("/ok")}, [&](const HttpResult&) { cancelledRan = true; });
    net->update();  // let the transfer get under way before it is dropped
    net->cancel(id);
    // A whole second transfer gives the cancelled one time to call back if it still could.
    EXPECT_EQ(fetch({url("/ok")}).status, 200);
    for (int i = 0; i < 5; ++i) net->update();
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(net->pending(), 0);
}

TEST_F(LoopbackNet, OfflinePolicyAndSchemesStopRequestsBeforeAnyConnection) {
    const std::string port = std::to_string(server.port());
    // The URLs use the running server's port, so a request that slipped through could show in its
    // count.
    const std::string refused[] = {
        "http://localhost:" + port + "/ok",
        "http://127.0.0.1@localhost:" + port + "/ok",
        "ftp://127.0.0.1:" + port + "/ok",
    };
    for (const std::string& u : refused) {
        HttpResult r = fetch({u});
        EXPECT_EQ(r.status, -1) << u;
        EXPECT_FALSE(r.error.empty()) << u;
    }
    EXPECT_EQ(server.requests(), 0);
    // The allowed request raises the counter to 1, which shows that the 0 above was a true count.
    EXPECT_EQ(fetch({url("/ok")}).status, 200);
    EXPECT_EQ(server.requests(), 1);
}

// Runs the probe and the updates a frame loop would, until it answers.
bool probeAnswer(Network& net, const std::string& host, int port, int timeoutMs = 1000) {
    // -1 means no answer yet; the callback's bool turns it into 0 or 1.
    int answer = -1;
    net.probe(host, port, timeoutMs, [&answer](bool connected) { answer = connected; });
    EXPECT_EQ(answer, -1) << "answered inside probe()";
    for (int i = 0; i < 500 && answer < 0; ++i) {
        net.update();
        if (answer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(answer, 0) << "never answered";
    return answer == 1;
}

TEST_F(LoopbackNet, ProbeConnectsOnlyWhereSomethingListensAndPolicyAllows) {
    EXPECT_TRUE(probeAnswer(*net, "127.0.0.1", server.port()));
    EXPECT_TRUE(probeAnswer(*net, "[127.0.0.1]", server.port()));
    int closed = testnet::closedLoopbackPort();
    ASSERT_GT(closed, 0);
    EXPECT_FALSE(probeAnswer(*net, "127.0.0.1", closed));
    EXPECT_FALSE(probeAnswer(*net, "localhost", server.port()));  // not allowed offline
    // Ports outside 1 to 65535 give false through the callback, like a failed connection.
    EXPECT_FALSE(probeAnswer(*net, "127.0.0.1", 0));
    EXPECT_FALSE(probeAnswer(*net, "127.0.0.1", 70000));
    EXPECT_EQ(server.requests(), 0);  // nothing is ever sent
}

TEST(NetworkProbe, AHangingNameLookupNeverHoldsUpAFrameAndTheWholeTestIsBounded) {
    // A lookup that answers only when the test lets it (or after ten seconds).
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
    };
    // Shared, because the lookup may outlast the test body; the resolver's copy keeps the gate
    // alive.
    auto gate = std::make_shared<Gate>();
    Network net(nullptr);
    net.setOffline(true);
    // Allowed, so that the probe gets as far as the lookup instead of being refused by the offline
    // rule.
    net.allowHost("probe.test");
    net.setResolver([gate](const std::string&, int) {
        std::unique_lock<std::mutex> hold(gate->m);
        // The predicate ignores spurious wakeups, and the time limit ends the wait even if the
        // gate stays shut.
        gate->cv.wait_for(hold, std::chrono::seconds(10), [&] { return gate->open; });
        return std::vector<eng::ProbeAddress>{};
    });
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int answer = -1;
    net.probe("probe.test", 80, 300, [&answer](bool connected) { answer = connected; });
    double slowestUpdateMs = 0;
    while (answer < 0 && Clock::now() - start < std::chrono::seconds(5)) {
        const auto before = Clock::now();
        net.update();
        // Only update() is timed; the sleep below is left out.
        slowestUpdateMs = std::max(slowestUpdateMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double tookMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_EQ(answer, 0);
    EXPECT_LT(tookMs, 3000);         // bounded by the probe's 300 ms, not by the lookup
    EXPECT_LT(slowestUpdateMs, 100);  // no frame waited for the lookup
    {
        // Lets the lookup finish now instead of running out its ten seconds while net is being
        // destroyed.
        std::lock_guard<std::mutex> hold(gate->m);
        gate->open = true;
    }
    gate->cv.notify_all();
}

}  // namespace
