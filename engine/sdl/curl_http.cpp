/*
 * Runs HTTP transfers without blocking, on a libcurl that is loaded at run time. start() sets up
 * one easy handle per request and adds it to a shared multi handle; poll() then moves all the
 * transfers forward, so nothing progresses unless it is called again and again. Finished transfers
 * come back from poll() as completions, and so do requests that could not be started, which
 * start() only queues. The library is shared by the whole process, while each backend has its own
 * multi handle and tables; these have no lock, so calls on one backend must not overlap.
 */
#include "engine/sdl/curl_http.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/log.hpp"

namespace eng {

namespace {

// libcurl and the many libraries it stands on (TLS, Kerberos, LDAP, SSH...)
// are loaded when the first transfer starts, not with the game: a run that
// never reaches the network (offline, or before its first fetch) keeps
// about 7 MB less resident.
struct CurlApi {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    // Variadic, so the compiler converts no argument to what the option expects: callers must pass
    // exactly a long, a curl_off_t or a pointer, as configure() does with 1L and its casts.
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
};

// F is deduced from the CurlApi field passed in, so the symbol is cast to that field's own
// signature. Nothing checks that it matches the library's real one.
template <typename F>
bool bind(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

// The library, loaded and set up once per process and never let go (a
// backend may be made again: a test, a restart of the engine). Null, with
// the reason in *why, when it cannot be loaded or started.
const CurlApi* curlApi(std::string* why) {
    static std::once_flag once;
    static CurlApi api;
    static bool ready = false;
    static std::string failure;
    // The body runs once even if several threads arrive together, and a failure is final: later
    // calls find ready still false and get the same stored reason.
    std::call_once(once, [] {
        // RTLD_NOW resolves every symbol here, so an unusable library fails at this point and not
        // in the middle of a transfer. RTLD_LOCAL keeps its symbols out of later look-ups by other
        // libraries.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            failure = std::string("cannot load libcurl: ") + (e ? e : "not found");
            return;
        }
        bool ok = bind(lib, "curl_global_init", api.globalInit) && bind(lib, "curl_easy_init", api.easyInit) &&
                  bind(lib, "curl_easy_setopt", api.easySetopt) && bind(lib, "curl_easy_getinfo", api.easyGetinfo) &&
                  bind(lib, "curl_easy_cleanup", api.easyCleanup) &&
                  bind(lib, "curl_easy_strerror", api.easyStrerror) && bind(lib, "curl_multi_init", api.multiInit) &&
                  bind(lib, "curl_multi_add_handle", api.multiAddHandle) &&
                  bind(lib, "curl_multi_remove_handle", api.multiRemoveHandle) &&
                  bind(lib, "curl_multi_perform", api.multiPerform) &&
                  bind(lib, "curl_multi_info_read", api.multiInfoRead) &&
                  bind(lib, "curl_multi_cleanup", api.multiCleanup);
        if (!ok) {
            failure = "libcurl lacks a function it should have";
            return;
        }
        // Global set-up has to come before any handle is made. It runs after all the binds because
        // its failure text needs easyStrerror.
        const CURLcode init = api.globalInit(CURL_GLOBAL_DEFAULT);
        if (init != CURLE_OK) {
            failure = api.easyStrerror(init);
            return;
        }
        ready = true;
    });
    if (!ready && why) *why = failure;
    return ready ? &api : nullptr;
}

// libcurl holds raw pointers to this struct and to its errorText while the handle lives, so it
// must not move; that is why transfers_ stores it through a unique_ptr. It has no destructor that
// frees easy: release() must come before it is dropped.
struct Transfer {
    int id = 0;
    CURL* easy = nullptr;
    long maxBytes = 0;
    bool tooLarge = false;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Called by libcurl with each piece of the body. Returning less than given
// makes curl abort the transfer with a write error.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * count;
    // A body of exactly maxBytes passes. With a limit of 1000 and 900 bytes held, a piece of 100
    // is kept and one of 101 aborts the transfer. Zero or less means no limit.
    if (t->maxBytes > 0 && t->body.size() + len > static_cast<size_t>(t->maxBytes)) {
        t->tooLarge = true;
        return 0;
    }
    try {
        t->body.append(data, len);
    } catch (...) {  // nothing may unwind through libcurl
        return 0;
    }
    return len;
}

class CurlHttpBackend : public HttpBackend {
public:
    CurlHttpBackend() = default;

    ~CurlHttpBackend() override {
        // Each easy handle leaves the set and is freed before the set itself is cleaned up.
        for (auto& [id, t] : transfers_) release(*t);
        if (multi_) curl_->multiCleanup(multi_);
    }
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void start(int id, const HttpRequest& request, bool directOnly) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->maxBytes = request.maxBytes;
        if (!ready()) {
            failLater(id, "HTTP unavailable");
            return;
        }
        t->easy = curl_->easyInit();
        if (!t->easy) {
            failLater(id, "cannot start an HTTP transfer");
            return;
        }
        if (!configure(*t, request, directOnly) || curl_->multiAddHandle(multi_, t->easy) != CURLM_OK) {
            // Copied into a string before the handle goes. The handle never joined the set, so it
            // is cleaned up directly and not through release().
            std::string why = t->errorText[0] ? t->errorText : "cannot start an HTTP transfer";
            curl_->easyCleanup(t->easy);
            failLater(id, why);
            return;
        }
        transfers_[id] = std::move(t);
    }

    std::vector<Completion> poll() override {
        std::vector<Completion> out;
        // Taking the whole queue leaves failed_ empty, so each failed start is reported once.
        out.swap(failed_);
        // Also keeps multi_ from being used while null, since a transfer is stored only after
        // ready() succeeded.
        if (transfers_.empty()) return out;
        int running = 0;
        curl_->multiPerform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_->multiInfoRead(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The message dies with its handle: copy what is needed first.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            char* priv = nullptr;
            curl_->easyGetinfo(easy, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            if (!t) continue;
            out.push_back({t->id, resultOf(*t, code)});
            // Copied because erase() destroys the Transfer that t points to. The result was built
            // earlier, while the handle could still be queried.
            int id = t->id;
            release(*t);
            transfers_.erase(id);
        }
        return out;
    }

    void cancel(int id) override {
        // The id may belong to a failed start still waiting for poll(); dropping it means no
        // completion arrives after a cancel. An unknown id does nothing.
        failed_.erase(std::remove_if(failed_.begin(), failed_.end(),
                                     [id](const Completion& c) { return c.id == id; }),
                      failed_.end());
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        release(*it->second);
        transfers_.erase(it);
    }

private:
    // Loads the library and makes the transfer set on the first transfer.
    bool ready() {
        if (multi_) return true;
        // One attempt per backend: after a failure every later start() fails at once, without
        // loading again.
        if (tried_) return false;
        tried_ = true;
        std::string why;
        curl_ = curlApi(&why);
        if (!curl_) {
            logOnce("curl-init", "HTTP unavailable: " + why);
            return false;
        }
        multi_ = curl_->multiInit();
        if (!multi_) logOnce("curl-multi", "HTTP unavailable: cannot create a transfer set");
        return multi_ != nullptr;
    }

    bool configure(Transfer& t, const HttpRequest& request, bool directOnly) {
        CURL* e = t.easy;
        const auto setopt = curl_->easySetopt;
        // Set first so that later errors can leave their text in it. After the first option that
        // fails, the rest are skipped and start() gives up.
        bool ok = setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t)) == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        // Limits both the first URL and redirects to these schemes; if libcurl rejects either
        // option, the transfer does not start.
        ok = ok && setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        if (directOnly) {
            ok = ok && setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
            // The "*" matches every host, so a proxy set in the environment is not used either.
            ok = ok && setopt(e, CURLOPT_NOPROXY, "*") == CURLE_OK;
        } else {
            ok = ok && setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
            ok = ok && setopt(e, CURLOPT_MAXREDIRS, 3L) == CURLE_OK;
        }
        if (request.timeoutMs > 0) {
            ok = ok && setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs)) == CURLE_OK;
        }
        if (request.maxBytes > 0) {
            // Refuses early when the server announces the length; the write
            // callback catches bodies that do not.
            ok = ok && setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                                        static_cast<curl_off_t>(request.maxBytes)) == CURLE_OK;
        }
        ok = ok && setopt(e, CURLOPT_WRITEFUNCTION, onBody) == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t)) == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_USERAGENT, "Brindlepop") == CURLE_OK;
        return ok;
    }

    HttpResult resultOf(Transfer& t, CURLcode code) const {
        HttpResult r;
        if (code == CURLE_OK) {
            long status = 0;
            curl_->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            // Any HTTP status counts as a result, so a 404 arrives with its status and body and no
            // error. Zero means that no response code was received.
            if (status > 0) {
                r.status = static_cast<int>(status);
                r.body = std::move(t.body);
            } else {
                r.error = "no response";
            }
            return r;
        }
        // A partial response is no response: the caller must not trust its body.
        r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        // When onBody() stops a transfer, libcurl reports only a write error; the flag tells that
        // apart from other write failures. The second code is the early refusal by announced
        // length.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "body too large";
        } else {
            r.error = t.errorText[0] ? t.errorText : curl_->easyStrerror(code);
        }
        return r;
    }

    void release(Transfer& t) {
        // An easy handle must leave the multi handle before it is cleaned up.
        curl_->multiRemoveHandle(multi_, t.easy);
        curl_->easyCleanup(t.easy);
        t.easy = nullptr;
    }

    void failLater(int id, const std::string& why) {
        HttpResult r;
        r.error = why;
        failed_.push_back({id, std::move(r)});
    }

    const CurlApi* curl_ = nullptr;
    // Non-null only once curl_ is set, so code that finds it set may call through curl_.
    CURLM* multi_ = nullptr;
    bool tried_ = false;
    std::unordered_map<int, std::unique_ptr<Transfer>> transfers_;
    std::vector<Completion> failed_;
};

}  // namespace

// Loads nothing yet: the library is opened by the first start().
std::unique_ptr<HttpBackend> makeCurlHttpBackend() { return std::make_unique<CurlHttpBackend>(); }

}  // namespace eng
