/*
 * Sends HTTPS requests through libcurl: one easy handle per request, driven on the caller's thread
 * by a multi handle kept for the object's life. request wraps perform with the waiting hooks and
 * the exchange log, calling started() before, finished() on every exit and writing one log line
 * whether perform returns or throws. perform configures the handle and feeds the answer through
 * collect into a size-bounded buffer. It then loops over curl_multi_perform and a 20 ms poll and
 * turns any transport failure into a std::runtime_error worded by failureText.
 */
#include "platform/curl/CurlHttps.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/curl/HttpsLog.h"

namespace consumidor::platform::curl {

namespace {

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

void initialiseOnce() {
    static std::once_flag once;
    // curl_global_init is not thread-safe and must run before any handle; call_once ensures it
    // runs once, whichever thread comes first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The answer's body, refused past the limit.
struct Answer {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& answer = *static_cast<Answer*>(user);
    const std::size_t length = size * count;
    // Returning fewer bytes than offered makes libcurl abort the transfer, and tooLarge lets
    // failureText tell this apart from other write errors. Example: with a 1 MiB limit, a chunk
    // that would bring the body one byte past 1 MiB is refused whole.
    if (answer.body.size() + length > answer.limit) {
        answer.tooLarge = true;
        return 0;  // libcurl then ends the transfer with a write error
    }
    answer.body.append(data, length);
    return length;
}

// A site's private CA joins the system's store rather than replacing it.
CURLcode addCaFile(CURL*, void* sslContext, void* user) {
    const auto& file = *static_cast<const std::filesystem::path*>(user);
    // Loading into the context's store adds to the CAs already there; a file that does not load
    // fails the handshake with CURLE_SSL_CACERT_BADFILE.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    return X509_STORE_load_file(store, file.c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

HeaderList headerList(const HttpsRequest& request) {
    curl_slist* list = nullptr;
    for (const std::string& header : request.headers) {
        // On failure curl_slist_append leaves the old list as it was, so it is freed here before
        // throwing.
        curl_slist* grown = curl_slist_append(list, header.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(list);
            throw std::bad_alloc();
        }
        list = grown;
    }
    return HeaderList(list);
}

std::string failureText(CURLcode code, const char* detail, const Answer& answer,
                        std::size_t limit) {
    if (answer.tooLarge) {
        return "answer larger than " + std::to_string(limit) + " bytes";
    }
    // libcurl's error buffer is more specific than the generic text for the code, so it is used
    // whenever it holds anything.
    const std::string why = *detail != '\0' ? detail : curl_easy_strerror(code);
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return "certificate error: " + why;
        case CURLE_OPERATION_TIMEDOUT:
            return "timed out: " + why;
        default:
            return why;
    }
}

}  // namespace

CurlHttps::CurlHttps(CurlHttpsSettings settings, WaitingHooks hooks)
    : settings_(std::move(settings)), hooks_(std::move(hooks)) {
    initialiseOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        throw std::runtime_error("libcurl could not start");
    }
}

CurlHttps::~CurlHttps() {
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpsResponse CurlHttps::request(const HttpsRequest& request) {
    const auto start = Clock::now();
    HttpsLogEntry entry{.method = request.method, .url = request.url};
    if (hooks_.started) {
        hooks_.started();
    }
    struct Finish {
        const WaitingHooks& hooks;
        // Runs finished() on return and on exception alike, pairing each started().
        ~Finish() {
            if (hooks.finished) {
                hooks.finished();
            }
        }
    } finish{hooks_};
    try {
        HttpsResponse response = perform(request);
        entry.status = response.status;
        entry.bytes = response.body.size();
        entry.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (!request.logFolder.empty()) {
            appendHttpsLog(request.logFolder, entry);
        }
        return response;
    } catch (const std::exception& e) {
        // The failure is logged with its elapsed time and then rethrown unchanged.
        entry.failure = e.what();
        entry.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (!request.logFolder.empty()) {
            appendHttpsLog(request.logFolder, entry);
        }
        throw;
    }
}

HttpsResponse CurlHttps::perform(const HttpsRequest& request) {
    Easy easy(curl_easy_init());
    CURLM* multi = static_cast<CURLM*>(multi_);
    if (!easy) {
        throw std::runtime_error("libcurl could not start a request");
    }
    CURL* e = easy.get();
    char detail[CURL_ERROR_SIZE] = "";
    Answer answer{.limit = settings_.maxResponseBytes};
    const HeaderList headers = headerList(request);
    const long timeoutMs = static_cast<long>(std::chrono::milliseconds(request.timeout).count());

    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Only https is allowed, both the peer certificate and the host name are verified, and a
    // redirect comes back as its 3xx status.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals, which it needs when more than one thread uses it.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    // The same value bounds both the connection phase and the whole transfer.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    if (!settings_.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, addCaFile);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &settings_.caFile);
    }
    if (!request.basicCredentials.empty()) {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERPWD, request.basicCredentials.c_str());
    }
    if (request.method == "POST") {
        // The explicit size lets the body hold NUL bytes. libcurl reads request.body in place, and
        // the body outlives the transfer because perform finishes before the caller's request goes
        // away.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.c_str());
    } else if (request.method != "GET") {
        // Other methods are sent as written, with a body attached only when one is given.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.c_str());
        }
    }

    // The transfer runs in steps on this thread, so the caller's events are served between
    // them and nothing is shared with another thread.
    curl_multi_add_handle(multi, e);
    struct Attached {
        CURLM* multi;
        CURL* easy;
        // Detaches the handle on every exit, so the shared multi handle keeps no handle of a
        // finished request.
        ~Attached() { curl_multi_remove_handle(multi, easy); }
    } attached{multi, e};
    int running = 1;
    while (running != 0) {
        // A multi-level error leaves the loop; result then stays CURLE_FAILED_INIT unless a DONE
        // message is read below.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            break;
        }
        if (running != 0) {
            // Waits at most 20 ms for socket activity, which sets the pace of waiting().
            curl_multi_poll(multi, nullptr, 0, 20, nullptr);
            if (hooks_.waiting) {
                hooks_.waiting();
            }
        }
    }
    CURLcode result = CURLE_FAILED_INIT;
    int queued = 0;
    // Only one easy handle is attached, so a DONE message carries this request's result.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    if (result != CURLE_OK) {
        throw std::runtime_error(failureText(result, detail, answer, settings_.maxResponseBytes));
    }
    long status = 0;
    // HTTP statuses, 4xx and 5xx included, are returned as data; only transport failures throw.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    return {.status = static_cast<int>(status), .body = std::move(answer.body)};
}

}  // namespace consumidor::platform::curl
