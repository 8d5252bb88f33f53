/*
 * Runs HTTP requests side by side on one libcurl multi handle, a step at a time. start sets up an
 * easy handle and adds it to the multi handle, poll moves the transfers on and returns the
 * finished ones, and cancel drops a request without a completion. A start that fails is queued and
 * comes out of the next poll, so failures and responses reach the caller the same way. Nothing
 * here locks, so calls on one backend must not overlap.
 */
#include "engine/sdl/curl_http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/log.hpp"

namespace eng {

namespace {

// The state of one request. libcurl keeps raw pointers to this struct and to errorText, so it must
// stay at one address until the easy handle is cleaned up. That is why the map holds it by
// unique_ptr.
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
    // Checked before the append, so the body never grows past the limit: with maxBytes 100 and 90
    // held, a piece of 10 fits and one of 11 aborts. A limit of 0 means none. The flag lets
    // resultOf tell this abort from other write errors.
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
    explicit CurlHttpBackend(CURLM* multi) : multi_(multi) {}

    // The easy handles leave the multi handle before it is cleaned up, the order libcurl asks for.
    ~CurlHttpBackend() override {
        for (auto& [id, t] : transfers_) release(*t);
        curl_multi_cleanup(multi_);
    }
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void start(int id, const HttpRequest& request, bool directOnly) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->maxBytes = request.maxBytes;
        t->easy = curl_easy_init();
        if (!t->easy) {
            failLater(id, "cannot start an HTTP transfer");
            return;
        }
        // Adding the handle sends nothing yet; the transfer first advances in the next poll.
        if (!configure(*t, request, directOnly) || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
            std::string why = t->errorText[0] ? t->errorText : "cannot start an HTTP transfer";
            // The handle is not in the multi handle on this path, so it is cleaned up directly
            // rather than through release.
            curl_easy_cleanup(t->easy);
            failLater(id, why);
            return;
        }
        // The map is keyed by id, so an id must not be reused while its transfer is still running.
        transfers_[id] = std::move(t);
    }

    std::vector<Completion> poll() override {
        std::vector<Completion> out;
        // The swap empties failed_, so each failed start is reported once, even when no transfer
        // is running.
        out.swap(failed_);
        if (transfers_.empty()) return out;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The message dies with its handle: copy what is needed first.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            char* priv = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            if (!t) continue;
            // The result is built before release, because the status is read from the easy handle.
            out.push_back({t->id, resultOf(*t, code)});
            // Copied because the erase below destroys the Transfer that holds it.
            int id = t->id;
            release(*t);
            transfers_.erase(id);
        }
        return out;
    }

    // The id may be waiting in failed_ or running in transfers_, so both are searched. An id found
    // in neither is ignored.
    void cancel(int id) override {
        failed_.erase(std::remove_if(failed_.begin(), failed_.end(),
                                     [id](const Completion& c) { return c.id == id; }),
                      failed_.end());
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        release(*it->second);
        transfers_.erase(it);
    }

private:
    // After the first option that fails, ok skips the rest and start refuses the request. A
    // transfer therefore never runs without its protocol or size limits.
    bool configure(Transfer& t, const HttpRequest& request, bool directOnly) {
        CURL* e = t.easy;
        bool ok = curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t)) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // The "*" matches every host, so proxies set in the environment are bypassed too. With
        // redirects off, a 302 comes back as an ordinary result with that status.
        if (directOnly) {
            ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
            ok = ok && curl_easy_setopt(e, CURLOPT_NOPROXY, "*") == CURLE_OK;
        } else {
            ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
            ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L) == CURLE_OK;
        }
        if (request.timeoutMs > 0) {
            ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs)) == CURLE_OK;
        }
        if (request.maxBytes > 0) {
            // Refuses early when the server announces the length; the write
            // callback catches bodies that do not.
            ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                                        static_cast<curl_off_t>(request.maxBytes)) == CURLE_OK;
        }
        ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t)) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_USERAGENT, "Brindlepop") == CURLE_OK;
        return ok;
    }

    // A response with an error status still counts as a response: a 404 arrives with status 404,
    // its body and no error text. The error is set only when no complete response came.
    static HttpResult resultOf(Transfer& t, CURLcode code) {
        HttpResult r;
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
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
        // Tested first because an abort by onBody reaches here as a plain write error, whose text
        // would not mention the size.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "body too large";
        } else {
            r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        }
        return r;
    }

    // Takes the handle out of the multi handle before cleaning it up, as libcurl requires. The map
    // entry is left for the caller to erase.
    void release(Transfer& t) {
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    void failLater(int id, const std::string& why) {
        HttpResult r;
        r.error = why;
        failed_.push_back({id, std::move(r)});
    }

    CURLM* multi_;
    std::unordered_map<int, std::unique_ptr<Transfer>> transfers_;
    std::vector<Completion> failed_;
};

}  // namespace

std::unique_ptr<HttpBackend> makeCurlHttpBackend() {
    // Global set-up once per process; it is never torn down because a
    // backend may be made again (a test, a restart of the engine).
    static std::once_flag once;
    // Static so that later calls see the outcome of the single set-up: if it failed, each later
    // call returns nullptr without trying again.
    static CURLcode initResult = CURLE_OK;
    std::call_once(once, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (initResult != CURLE_OK) {
        logOnce("curl-init", std::string("HTTP unavailable: ") + curl_easy_strerror(initResult));
        return nullptr;
    }
    CURLM* multi = curl_multi_init();
    if (!multi) {
        logOnce("curl-multi", "HTTP unavailable: cannot create a transfer set");
        return nullptr;
    }
    // The backend takes over the multi handle and cleans it up in its destructor.
    return std::make_unique<CurlHttpBackend>(multi);
}

}  // namespace eng
