#pragma once

// The endpoints' upgrade policies: the insecure endpoint upgrades any target into an OCP.1
// WebSocket; the secure endpoint upgrades only "/" followed by the 64 hexadecimal digits of an
// authorised key, and answers every other target "404" with the connection left open.

#include "static_http/HttpConnection.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace aes70::device
{
class device;
}

namespace static_http
{

class websocket_upgrade : public upgrade_policy
{
public:
    // An upgraded connection that sends no complete message for this long is closed, unless its
    // peer asked for a keep-alive: silent peers must not hold the pairing endpoint's places.
    static constexpr std::uint64_t default_message_timeout_ms = 10'000;
    // While the server waits on a peer's request, its silence is not the peer's: it is closed
    // for it only past the longest the application waits for its user at one step (two
    // minutes), whose own answer comes first.
    static constexpr std::uint64_t default_longest_wait_ms = 130'000;

    explicit websocket_upgrade(aes70::device::device& device,
        std::uint64_t message_timeout_ms = default_message_timeout_ms,
        std::uint64_t longest_wait_ms = default_longest_wait_ms) noexcept
        : device(device)
        , message_timeout_ms(message_timeout_ms)
        , longest_wait_ms(longest_wait_ms)
    {
    }
    bool accepts(std::string_view) override { return true; }
    void upgrade(libuv::tcp::connection& from, std::string_view target, const std::uint8_t* first,
        const std::uint8_t* last) override;

private:
    aes70::device::device& device;
    std::uint64_t message_timeout_ms;
    std::uint64_t longest_wait_ms;
};

class secure_upgrade : public upgrade_policy
{
public:
    static constexpr std::size_t key_digits = 64;
    // The 64 characters after "/" of a 65-character target, else none.
    static std::optional<std::string_view> key_of_target(std::string_view target) noexcept;

    bool accepts(std::string_view target) final
    {
        const auto key = key_of_target(target);
        return key && is_authorised(*key);
    }
    // A peer that presented an authorised key keeps its place while it proves that it holds it,
    // unless too many have presented the same key since.
    void upgrade(libuv::tcp::connection& from, std::string_view target, const std::uint8_t* first,
        const std::uint8_t* last) final
    {
        if (const auto key = key_of_target(target))
            from.mark_key_presented(*key);
        upgrade_authorised(from, target, first, last);
    }

protected:
    // Whether the 64 characters name an authorised key, compared in constant time.
    virtual bool is_authorised(std::string_view key) = 0;
    // The upgrade of a target that `accepts` took, as `upgrade_policy::upgrade`.
    virtual void upgrade_authorised(
        libuv::tcp::connection& from, std::string_view target, const std::uint8_t* first, const std::uint8_t* last)
        = 0;
};

} // namespace static_http
