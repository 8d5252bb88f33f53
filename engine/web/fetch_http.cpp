/*
 * Passes requests to the page's JavaScript by id and collects finished ones when poll() is called.
 * Results come back as six integers, two of them addresses of buffers that this side must free.
 */
#include "engine/web/fetch_http.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <set>

// clang-format off
EM_JS(void, bp_http_start, (int id, const char* url, int timeoutMs, double maxBytes, int directOnly), {
    BP.httpStart(id, UTF8ToString(url), timeoutMs, maxBytes, directOnly);
});
EM_JS(void, bp_http_cancel, (int id), { BP.httpCancel(id); });
EM_JS(int, bp_http_take, (int* out), { return BP.httpTake(out); });
// clang-format on

namespace eng {

namespace {

class FetchHttp : public HttpBackend {
public:
    void start(int id, const HttpRequest& request, bool directOnly) override {
        // The size limit crosses as a double, which is exact for whole numbers up to 2^53.
        bp_http_start(id, request.url.c_str(), request.timeoutMs, static_cast<double>(request.maxBytes), directOnly);
    }
    std::vector<Completion> poll() override {
        std::vector<Completion> out;
        int raw[6];
        while (bp_http_take(raw)) {
            char* body = reinterpret_cast<char*>(raw[2]);
            char* error = reinterpret_cast<char*>(raw[4]);
            Completion c;
            c.id = raw[0];
            c.result.status = raw[1];
            // The body is copied by its length, so it may contain zero bytes, while the error is
            // read up to its terminator. Both copies must be made before the frees below.
            c.result.body.assign(body, static_cast<size_t>(raw[3]));
            c.result.error = error;
            c.result.timedOut = raw[5] != 0;
            std::free(body);
            std::free(error);
            out.push_back(std::move(c));
        }
        return out;
    }
    void cancel(int id) override { bp_http_cancel(id); }
};

}  // namespace

std::unique_ptr<HttpBackend> makeFetchHttpBackend() { return std::make_unique<FetchHttp>(); }

}  // namespace eng
