#include "aes70/SecureUpgrade.h"

#include "crypto/Hex.h"

namespace aes70::secretstream
{

secure_websocket_upgrade::secure_websocket_upgrade(aes70::device::device& device,
    authorised_keys_function authorised_keys, open_session_function open_session, limits limits)
    : device(device)
    , authorised_keys(std::move(authorised_keys))
    , open_session(std::move(open_session))
    , settings(limits)
{
}

bool secure_websocket_upgrade::is_authorised(std::string_view key)
{
    return korvalund::crypto::matchesAnyOf(key, authorised_keys());
}

void secure_websocket_upgrade::upgrade_authorised(
    libuv::tcp::connection& from, std::string_view target, const std::uint8_t* first, const std::uint8_t* last)
{
    const auto hex_key = key_of_target(target);
    auto opened = hex_key ? open_session(*hex_key) : std::nullopt;
    // An authorised key that yields no session ends the connection; the "101" is never sent.
    if (! opened)
    {
        from.close();
        return;
    }
    websocket::connection::upgrade<connection>(
        from, first, last, device, opened->stream_key, opened->context, settings, std::move(opened->on_open));
    sodium_memzero(opened->stream_key.data(), opened->stream_key.size());
}

} // namespace aes70::secretstream
