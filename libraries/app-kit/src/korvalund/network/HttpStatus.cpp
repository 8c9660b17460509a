/*
 * Turns a status code into translated text for display. A constant table of English texts is
 * translated into a map on first use, and toString() looks the code up there, falling back to a
 * general text that shows the number. Besides HTTP codes, the table holds zero and negative codes
 * for requests that got no response.
 */
#include "korvalund/network/HttpStatus.h"

#include <map>

namespace korvalund::analytics
{

namespace
{

struct StatusText
{
    int code;
    // A plain pointer lets the table be constexpr; translation has to wait until run time.
    const char* text;
};

constexpr StatusText statusTexts[] = {
    { -200, "Uninitialized object" },
    { -1, "Connection failure" },
    { 0, "No internet connection" },
    { 100, "Continue" },
    { 101, "Switching Protocols" },
    { 102, "Processing" },
    { 200, "OK" },
    { 201, "Created" },
    { 202, "Accepted" },
    { 203, "Non-Authoritative Information" },
    { 204, "No Content" },
    { 205, "Reset Content" },
    { 206, "Partial Content" },
    { 207, "Multi-Status" },
    { 208, "Already Reported" },
    { 226, "IM Used" },
    { 300, "Multiple Choices" },
    { 301, "Moved Permanently" },
    { 302, "Found" },
    { 303, "See Other" },
    { 304, "Not Modified" },
    { 305, "Use Proxy" },
    { 306, "(Unused)" },
    { 307, "Temporary Redirect" },
    { 308, "Permanent Redirect (experimental)" },
    { 400, "Bad Request" },
    { 401, "Invalid username or password" },
    { 402, "Payment Required" },
    { 403, "Forbidden" },
    { 404, "Not Found" },
    { 405, "Method Not Allowed" },
    { 406, "Not Acceptable" },
    { 407, "Proxy Authentication Required" },
    { 408, "Request Timeout" },
    { 409, "Conflict" },
    { 410, "Gone" },
    { 411, "Length Required" },
    { 412, "Precondition Failed" },
    { 413, "Request Entity Too Large" },
    { 414, "Request-URI Too Long" },
    { 415, "Unsupported Media Type" },
    { 416, "Requested Range Not Satisfiable" },
    { 417, "Expectation Failed" },
    { 418, "I'm a teapot (RFC 2324)" },
    { 420, "Enhance Your Calm (Twitter)" },
    { 422, "Unprocessable Entity" },
    { 423, "Locked" },
    { 424, "Failed Dependency" },
    { 425, "Reserved for WebDAV" },
    { 426, "Upgrade Required" },
    { 428, "Precondition Required" },
    { 429, "Too Many Requests" },
    { 431, "Request Header Fields Too Large" },
    { 444, "No Response (Nginx)" },
    { 449, "Retry With (Microsoft)" },
    { 450, "Blocked by Windows Parental Controls (Microsoft)" },
    { 451, "Unavailable For Legal Reasons" },
    { 499, "Client Closed Request (Nginx)" },
    { 500, "Internal Server Error" },
    { 501, "Not Implemented" },
    { 502, "Bad Gateway" },
    { 503, "Service Unavailable" },
    { 504, "Gateway Timeout" },
    { 505, "HTTP Version Not Supported" },
    { 506, "Variant Also Negotiates (Experimental)" },
    { 507, "Insufficient Storage" },
    { 508, "Loop Detected" },
    { 509, "Bandwidth Limit Exceeded (Apache)" },
    { 510, "Not Extended" },
    { 511, "Network Authentication Required" },
    { 598, "Network read timeout error" },
    { 599, "Network connect timeout error" },
};

// Adding or removing a row means changing this count as well, so a row can't vanish unnoticed. A
// repeated code would pass this check, and emplace below would then keep the first of the two
// texts.
static_assert(std::size(statusTexts) == 72);

// Translated once, when first needed.
const std::map<int, juce::String>& translatedTexts()
{
    // Initialising a function-local static is thread-safe, so the first callers may come from
    // several threads. The texts stay in the language in force at that first call: a later change
    // of the JUCE translations doesn't reach them, though it does reach the fallback text in
    // toString(), which is translated at each call.
    static const auto texts = []
    {
        std::map<int, juce::String> map;
        for (const auto& entry : statusTexts)
            map.emplace(entry.code, juce::translate(entry.text));
        return map;
    }();
    return texts;
}

} // namespace

// With the code, 404 gives "Not Found (404)", without it "Not Found". A code outside the table,
// such as 299, gives "Unknown error code (299)" whatever withCode says, since the number is then
// the only useful detail.
juce::String HttpStatus::toString(bool withCode) const
{
    const auto suffix = " (" + juce::String(httpCode) + ")";
    const auto& texts = translatedTexts();
    if (const auto found = texts.find(httpCode); found != texts.end())
        return withCode ? found->second + suffix : found->second;
    return juce::translate("Unknown error code") + suffix;
}

} // namespace korvalund::analytics
