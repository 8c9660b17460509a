#include "static_http/WebSocketUpgrade.h"

#include "websocket/WebSocketConnection.h"

namespace static_http
{

void websocket_upgrade::upgrade(
    libuv::tcp::connection& from, std::string_view, const std::uint8_t* first, const std::uint8_t* last)
{
    if (auto upgraded = websocket::connection::upgrade<websocket::connection>(from, first, last, device))
        upgraded->set_message_timeout(message_timeout_ms, longest_wait_ms);
}

std::optional<std::string_view> secure_upgrade::key_of_target(std::string_view target) noexcept
{
    if (target.size() != key_digits + 1 || target.front() != '/')
        return std::nullopt;
    return target.substr(1);
}

} // namespace static_http
