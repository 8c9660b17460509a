#include "korvalund/oca/AuthenticationAgent.h"

#include "aes70/Encoding.h"

#include <algorithm>
#include <utility>

namespace korvalund::oca
{

using ids = authentication::classes;

std::string_view onboardingStateToString(OnboardingState state) noexcept
{
    switch (state)
    {
        case OnboardingState::ready:
            return "ready";
        case OnboardingState::pending:
            return "pending";
        case OnboardingState::scanning:
            return "scanning";
    }
    return "<unknown OnboardingState>";
}

namespace
{
constexpr std::string_view approved = "approved";
constexpr std::string_view rejected = "rejected";

std::vector<std::uint8_t> copy(const aes70::ocp1::blob& blob)
{
    return { blob.bytes.begin(), blob.bytes.end() };
}
} // namespace

AuthenticationAgent_impl::AuthenticationAgent_impl(
    std::shared_ptr<AuthenticationAdapter> adapter, std::chrono::milliseconds patience)
    : adapter(std::move(adapter))
    , patience(patience)
    , link(std::make_shared<Link>())
    , onboardingState(onboardingStateToString(OnboardingState::ready))
{
}

void AuthenticationAgent_impl::bind(aes70::device::object& object) noexcept
{
    link->object = &object;
}

void AuthenticationAgent_impl::unbind() noexcept
{
    link->object = nullptr;
    link->open.clear();
    link->requesters.clear();
}

void AuthenticationAgent_impl::connectionLeft(std::uint64_t id)
{
    link->open.erase(id);
    if (link->requesters.erase(id) != 0)
        adapter->requesterLeft(id);
}

void AuthenticationAgent_impl::updateOnboardingState(OnboardingState state)
{
    onboardingState = onboardingStateToString(state);
    if (auto* const object = link->object; object != nullptr && object->get_device() != nullptr)
        aes70::device::notify_property_changed(
            *object->get_device(), object->get_ono(), ids::onboarding_state, std::string_view(onboardingState));
}

bool AuthenticationAgent_impl::requestApproval(
    const std::uint8_t* begin, const std::uint8_t* end, aes70::device::response_generator& response)
{
    aes70::ocp1::reader parameters(begin, end);
    aes70::ocp1::blob publicKey;
    aes70::ocp1::blob encryptedName;
    // Bytes after the name are ignored.
    if (! parameters.read(publicKey) || ! parameters.read(encryptedName)
        || publicKey.bytes.size() != ids::public_key_size || encryptedName.bytes.size() > ids::largest_encrypted_name)
        return response.send_status(aes70::OcaStatus::ParameterError);
    const std::string address(response.get_connection().get_peer_address());
    const auto last = link->answered.find(address);
    const bool waited = last != link->answered.end() && std::chrono::steady_clock::now() - last->second >= patience;
    auto reply = openRequest(response, true);
    if (! reply)
    {
        link->remember_answer(address);
        return response.send_success(1, rejected);
    }
    adapter->requestApproval(*response.get_connection().get_connection_id(), copy(publicKey), copy(encryptedName),
        waited, std::move(reply));
    return true;
}

void AuthenticationAgent_impl::Link::remember_answer(const std::string& address)
{
    answered.insert_or_assign(address, std::chrono::steady_clock::now());
    if (answered.size() <= remembered_addresses)
        return;
    answered.erase(std::min_element(
        answered.begin(), answered.end(), [](const auto& a, const auto& b) { return a.second < b.second; }));
}

bool AuthenticationAgent_impl::sendQRData(
    const std::uint8_t* begin, const std::uint8_t* end, aes70::device::response_generator& response)
{
    aes70::ocp1::reader parameters(begin, end);
    aes70::ocp1::blob data;
    if (! parameters.read(data))
        return response.send_status(aes70::OcaStatus::ParameterError);
    auto reply = openRequest(response, false);
    if (! reply)
        return response.send_success(1, rejected);
    adapter->sendQRData(*response.get_connection().get_connection_id(), copy(data), std::move(reply));
    return true;
}

ReplyCallback AuthenticationAgent_impl::openRequest(aes70::device::response_generator& response, bool scans)
{
    auto& connection = response.get_connection();
    const auto id = connection.get_connection_id();
    auto* const device = link->object != nullptr ? link->object->get_device() : nullptr;
    if (! id || device == nullptr)
        return nullptr;
    if (link->open.contains(*id))
        return nullptr;
    std::string address(connection.get_peer_address());
    if (! address.empty()
        && static_cast<std::size_t>(std::count_if(
               link->open.begin(), link->open.end(), [&](const auto& each) { return each.second.address == address; }))
            >= requests_per_address)
        return nullptr;
    const auto handle = response.get_handle();
    link->open.emplace(*id, Link::request { handle, std::move(address) });
    link->requesters.insert(*id);
    connection.set_waiting_for_server(true);
    return [weakLink = std::weak_ptr<Link>(link), connectionId = *id, handle, target = response.get_target(),
               required = response.is_response_required(), scans](Decision decision)
    {
        const auto strong = weakLink.lock();
        if (! strong)
            return ResultSent::notSent;
        const auto found = strong->open.find(connectionId);
        if (found == strong->open.end() || found->second.handle != handle)
            return ResultSent::notSent;
        if (scans)
            strong->remember_answer(found->second.address);
        strong->open.erase(found);
        auto* const object = strong->object;
        auto* const device = object != nullptr ? object->get_device() : nullptr;
        auto* const connection = device != nullptr ? device->find_connection(connectionId) : nullptr;
        if (connection == nullptr)
            return ResultSent::notSent;
        connection->set_waiting_for_server(scans && decision == Decision::approve);
        aes70::device::response_generator answer(*connection, target, handle, required);
        const bool queued = answer.send_success(1, decision == Decision::approve ? approved : rejected);
        return queued ? ResultSent::sent : ResultSent::notSent;
    };
}

AuthenticationModelImplementation::AuthenticationModelImplementation(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<AuthenticationAdapter> adapter, std::chrono::milliseconds patience)
    : device(device)
    , agent(device, std::make_shared<AuthenticationAgent>(std::move(adapter), patience))
{
    device.on_connection_left(
        [this](std::uint64_t id)
        {
            if (const auto& object = agent.get())
                object->get_impl().connectionLeft(id);
        });
}

AuthenticationModelImplementation::~AuthenticationModelImplementation()
{
    device.on_connection_left(nullptr);
}

void AuthenticationModelImplementation::updateOnboardingState(OnboardingState state)
{
    if (const auto& object = agent.get())
        object->get_impl().updateOnboardingState(state);
}

std::shared_ptr<AuthenticationModel> makeAuthenticationAgent(aes70::dynamic_device::device_impl& device,
    std::shared_ptr<AuthenticationAdapter> adapter, std::chrono::milliseconds patience)
{
    return std::make_shared<AuthenticationModelImplementation>(device, std::move(adapter), patience);
}

} // namespace korvalund::oca
