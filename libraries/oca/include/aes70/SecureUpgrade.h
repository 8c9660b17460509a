#pragma once

// The secure endpoint's upgrade policy: only "/" followed by the 64 hexadecimal digits of an
// authorised client key upgrades (compared in constant time against every key), and the
// connection then carries the encrypted stream keyed with that client's session key.

#include "aes70/SecretStream.h"
#include "static_http/WebSocketUpgrade.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aes70::secretstream
{

class secure_websocket_upgrade : public static_http::secure_upgrade
{
public:
    struct session
    {
        key stream_key {};
        // Held by the connection for its whole life.
        std::shared_ptr<void> context;
        // Runs once the client has completed the challenge, with the address it came from: only
        // then is it connected.
        std::function<void(std::string_view address)> on_open;
    };
    // The authorised keys as 64 hexadecimal digits; read on the event-loop thread only.
    using authorised_keys_function = std::function<const std::vector<std::string>&()>;
    // The session of the client whose key the digits name, or none when it yields no key.
    using open_session_function = std::function<std::optional<session>(std::string_view hex_key)>;

    secure_websocket_upgrade(aes70::device::device& device, authorised_keys_function authorised_keys,
        open_session_function open_session, limits limits = {});

protected:
    bool is_authorised(std::string_view key) override;
    void upgrade_authorised(libuv::tcp::connection& from, std::string_view target, const std::uint8_t* first,
        const std::uint8_t* last) override;

private:
    aes70::device::device& device;
    authorised_keys_function authorised_keys;
    open_session_function open_session;
    limits settings;
};

} // namespace aes70::secretstream
