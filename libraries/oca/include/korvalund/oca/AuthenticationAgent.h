#pragma once

// The pairing agent: the one object of the insecure endpoint's device. A phone that is not yet
// paired asks through it to be paired (its public key and its encrypted name) and proves that it
// scanned the QR code; the agent hands each request to the application's AuthenticationAdapter
// with a reply callback and answers the phone only when that callback is called. Everything
// here, the reply callbacks included, runs on the remote-control server's event-loop thread.
//
// Every parameter comes from anyone on the network: lengths are checked before anything is
// copied, a connection holds at most one open request, and the connections of one address hold
// at most `requests_per_address` (later ones are answered "rejected" at once), so a peer cannot
// pile up requests before the user, nor keep other phones from being asked. While a request is
// open, and while an approved phone scans the code, the server waits on the connection: its
// silence then is no silence of the phone's.
// Each approval request says whether its address waited its turn: its last request was answered
// (refused, say, for want of room) at least the agent's patience before. A crowd that asks again
// the moment it is answered never has; a phone that asks again a moment after a refusal has.
// Each request names the connection that made it, so that the adapter can tell one requester from
// another and hear when a requester's connection closes.

#include "aes70/ClassTemplates.h"
#include "aes70/DeviceImpl.h"
#include "korvalund/oca/DeviceMemberContext.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvalund::oca
{

enum class Decision : std::int32_t
{
    approve = 0,
    deny = 1,
};

enum class ResultSent : std::int32_t
{
    sent = 0,
    notSent = 1,
};

enum class OnboardingState : std::int32_t
{
    ready = 0,
    pending = 1,
    scanning = 2,
};

// "ready", "pending", "scanning"; "<unknown OnboardingState>" for any other value.
std::string_view onboardingStateToString(OnboardingState state) noexcept;

// Answers the open request once: approve gives "approved", anything else "rejected". Later
// calls send nothing and report notSent.
using ReplyCallback = std::function<ResultSent(Decision)>;

// The connection that made a request: the same for each request it makes, never another's, even
// after it has closed.
using RequesterId = std::uint64_t;

class AuthenticationAdapter
{
public:
    virtual ~AuthenticationAdapter() = default;
    virtual void requestApproval(RequesterId requester, std::vector<std::uint8_t> publicKey,
        std::vector<std::uint8_t> encryptedName, bool waitedItsTurn, ReplyCallback reply)
        = 0;
    virtual void sendQRData(RequesterId requester, std::vector<std::uint8_t> data, ReplyCallback reply) = 0;
    // The connection of a requester closed: a reply still open for it sends nothing. Once per
    // requester, and only for connections that made a request.
    virtual void requesterLeft(RequesterId requester) = 0;
};

namespace authentication
{
struct classes
{
    static constexpr std::array<std::uint16_t, 6> id { 1, 2, 65535, 0x0000, 0x5A7C, 1 };
    static constexpr std::uint16_t version = 1;
    static constexpr aes70::OcaMethodID request_approval { 3, 1 };
    static constexpr aes70::OcaMethodID send_qr_data { 3, 2 };
    static constexpr aes70::OcaMethodID get_onboarding_state { 3, 3 };
    static constexpr aes70::OcaMethodID get_api_version { 3, 4 };
    static constexpr aes70::OcaPropertyID onboarding_state { 3, 1 };
    static constexpr std::uint16_t api_version = 1;
    static constexpr std::size_t public_key_size = 32;
    static constexpr std::size_t largest_encrypted_name = 512;
};
} // namespace authentication

class AuthenticationAgent_impl
{
public:
    // Two phones behind one router may ask at once; a third waits its turn outside.
    static constexpr std::size_t requests_per_address = 2;
    // How long after its last answer an address's next request waited its turn.
    static constexpr std::chrono::milliseconds default_patience { 1000 };
    // The addresses whose last answer is remembered; beyond these, the longest answered is
    // forgotten. An attacker must bring this many new addresses within a phone's patience to
    // make the phone's turn forgotten.
    static constexpr std::size_t remembered_addresses = 1024;

    explicit AuthenticationAgent_impl(
        std::shared_ptr<AuthenticationAdapter> adapter, std::chrono::milliseconds patience = default_patience);

    std::string_view get_role() const noexcept { return "AuthenticationAgent"; }
    void bind(aes70::device::object& object) noexcept;
    void unbind() noexcept;

    const std::string& getOnboardingState() const noexcept { return onboardingState; }
    void updateOnboardingState(OnboardingState state);

    bool requestApproval(
        const std::uint8_t* begin, const std::uint8_t* end, aes70::device::response_generator& response);
    bool sendQRData(const std::uint8_t* begin, const std::uint8_t* end, aes70::device::response_generator& response);
    // The connection with this id left the device.
    void connectionLeft(std::uint64_t id);

private:
    // What the reply callbacks reach: gone with the agent, so a late reply sends nothing.
    struct Link
    {
        aes70::device::object* object = nullptr;
        struct request
        {
            std::uint32_t handle = 0;
            std::string address;
        };
        // The open request of each connection, by its command handle.
        std::map<std::uint64_t, request> open;
        // The connections that made a request, until they leave.
        std::set<std::uint64_t> requesters;
        // When each address's last approval request was answered.
        std::map<std::string, std::chrono::steady_clock::time_point> answered;

        void remember_answer(const std::string& address);
    };

    // Null when the request is to be answered at once. After an approval, the connection of one
    // that `scans` still waits on the server: the phone now reads the code.
    ReplyCallback openRequest(aes70::device::response_generator& response, bool scans);

    std::shared_ptr<AuthenticationAdapter> adapter;
    std::chrono::milliseconds patience;
    std::shared_ptr<Link> link;
    std::string onboardingState;
};

template <class Impl>
class OcaKorvalundAuthenticationAgent : public aes70::device::OcaAgent<Impl>
{
    using base = aes70::device::OcaAgent<Impl>;
    using ids = authentication::classes;

public:
    static constexpr auto class_fields = ids::id;
    using base::base;

    aes70::OcaClassID get_classid() const override { return { class_fields }; }
    std::uint16_t get_class_version() const override { return ids::version; }

    bool call(aes70::OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        aes70::device::response_generator& response) override
    {
        if (method == ids::request_approval)
            return this->impl.requestApproval(begin, end, response);
        if (method == ids::send_qr_data)
            return this->impl.sendQRData(begin, end, response);
        if (method == ids::get_onboarding_state)
            return response.send_success(1, std::string_view(this->impl.getOnboardingState()));
        if (method == ids::get_api_version)
            return response.send_success(1, ids::api_version);
        return base::call(method, begin, end, count, response);
    }
};

class AuthenticationAgent : public OcaKorvalundAuthenticationAgent<AuthenticationAgent_impl>
{
public:
    using OcaKorvalundAuthenticationAgent::OcaKorvalundAuthenticationAgent;
};

class AuthenticationModel
{
public:
    virtual ~AuthenticationModel() = default;
    // Announced on every call, also when the state did not change.
    virtual void updateOnboardingState(OnboardingState state) = 0;
};

class AuthenticationModelImplementation : public AuthenticationModel
{
public:
    // Hears the device's connections leave for as long as it lives.
    AuthenticationModelImplementation(aes70::dynamic_device::device_impl& device,
        std::shared_ptr<AuthenticationAdapter> adapter,
        std::chrono::milliseconds patience = AuthenticationAgent_impl::default_patience);
    ~AuthenticationModelImplementation() override;
    AuthenticationModelImplementation(const AuthenticationModelImplementation&) = delete;
    AuthenticationModelImplementation& operator=(const AuthenticationModelImplementation&) = delete;

    void updateOnboardingState(OnboardingState state) override;

private:
    aes70::dynamic_device::device_impl& device;
    DeviceMemberContext<AuthenticationAgent> agent;
};

// Puts the agent on the device's root block; the model takes it off again when destroyed.
std::shared_ptr<AuthenticationModel> makeAuthenticationAgent(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<AuthenticationAdapter> adapter,
    std::chrono::milliseconds patience = AuthenticationAgent_impl::default_patience);

} // namespace korvalund::oca
