/*
 * Answers requests by calling a function: perform first stores a copy of the request, then returns
 * what the handler gives back. When built from a list of responses, the handler chooses by the
 * number of requests stored so far.
 */
#pragma once

// A transport without sockets: a handler answers each request, and every request is kept.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "sources/HttpTransport.hpp"

namespace kestravo::testing {

inline HttpResponse httpResponse(long status, std::string body = {}, HttpHeaders headers = {}) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

class FakeTransport final : public HttpTransport {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit FakeTransport(Handler handler) : handler_(std::move(handler)) {}

    // Answers with the given responses in turn; the last one repeats.
    explicit FakeTransport(std::vector<HttpResponse> responses)
        : handler_([this, responses = std::move(responses)](const HttpRequest&) {
              // The current request is already stored, so the count is at least 1: with two
              // responses, three requests get 0, 1 and 1. An empty list makes at() throw.
              return responses.at(std::min(requests().size() - 1, responses.size() - 1));
          }) {}

    HttpResponse perform(const HttpRequest& request) override {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        // Called after the lock is released, because the list handler calls requests(), which
        // takes the same mutex.
        return handler_(request);
    }

    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
};

}
