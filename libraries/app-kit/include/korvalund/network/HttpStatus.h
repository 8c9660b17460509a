#pragma once

// An HTTP status code with three pseudo codes: -200 not initialised, -1 connection failure (also
// a cancelled download), 0 no internet connection.

#include <juce_core/juce_core.h>

namespace korvalund::analytics
{

class HttpStatus
{
public:
    explicit HttpStatus(int httpCode)
        : httpCode(httpCode)
    {
    }

    int getHttpCode() const noexcept { return httpCode; }

    bool isOk() const noexcept { return httpCode == 200; }
    // Redirects count as success.
    bool isSuccess() const noexcept { return httpCode >= 200 && httpCode <= 399; }
    bool isRedirect() const noexcept { return httpCode >= 300 && httpCode <= 399; }
    bool isClientError() const noexcept { return httpCode >= 400 && httpCode <= 499; }
    bool isServerError() const noexcept { return httpCode >= 500; }
    bool isUnauthenticated() const noexcept { return httpCode == 401; }
    bool isUnauthorised() const noexcept { return httpCode == 403; }
    bool isNotFound() const noexcept { return httpCode == 404; }
    bool isTimeout() const noexcept { return httpCode == 408; }
    bool isOffline() const noexcept { return httpCode == -1 || httpCode == 0; }
    bool isError() const noexcept { return ! isSuccess(); }

    static HttpStatus ok() { return HttpStatus(200); }
    static HttpStatus notFound() { return HttpStatus(404); }
    static HttpStatus clientError() { return HttpStatus(400); }
    static HttpStatus unathorised() { return HttpStatus(403); }
    static HttpStatus timeout() { return HttpStatus(408); }
    static HttpStatus serverError() { return HttpStatus(500); }
    static HttpStatus offline() { return HttpStatus(0); }

    // The code's (translated) text, with " (<code>)" after it when asked; a code without a text
    // gives "Unknown error code (<code>)" either way.
    juce::String toString(bool withCode) const;

    friend bool operator==(const HttpStatus&, const HttpStatus&) = default;

private:
    int httpCode;
};

} // namespace korvalund::analytics
