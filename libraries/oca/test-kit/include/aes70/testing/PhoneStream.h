#pragma once

// The phone's side of the secure endpoint's encrypted stream, for its tests and benchmarks,
// written straight on libsodium as a phone's is: what the phone sends (its header, then records)
// and the records it reads out of the server's stream, taken in pieces of any size.

#include "aes70/SecretStream.h"

#include <sodium.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace aes70::testing
{

class phone_stream
{
public:
    using bytes = std::vector<std::uint8_t>;
    static constexpr std::uint8_t message_tag = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;

    explicit phone_stream(const secretstream::key& key) noexcept;
    ~phone_stream();
    phone_stream(const phone_stream&) = delete;
    phone_stream& operator=(const phone_stream&) = delete;

    // The header that starts the phone's stream; a second call starts it again.
    bytes header();
    // One record of the phone's stream: its 2-byte length, then the sealed plaintext.
    bytes record(const bytes& plaintext, std::uint8_t tag = message_tag);

    // More of the server's stream, as the frames bring it.
    void receive(const std::uint8_t* first, const std::uint8_t* last);
    // The next whole record's plaintext; none while it is still incomplete, or once a record did
    // not open.
    std::optional<bytes> take_record();
    bool has_failed() const noexcept { return failed; }

private:
    secretstream::key key;
    crypto_secretstream_xchacha20poly1305_state push_state {};
    crypto_secretstream_xchacha20poly1305_state pull_state {};
    bytes incoming;
    bool started = false;
    bool failed = false;
};

} // namespace aes70::testing
