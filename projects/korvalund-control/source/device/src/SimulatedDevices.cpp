#include "device/SimulatedDevices.h"

#include <mutex>
#include <unordered_set>

namespace tamberly::simulatedDevices
{

namespace
{

struct Registry
{
    std::mutex mutex;
    std::unordered_set<std::uint64_t> identities;
};

Registry& getRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void add(std::uint64_t implementationIdentity)
{
    auto& registry = getRegistry();
    const std::scoped_lock lock(registry.mutex);
    registry.identities.insert(implementationIdentity);
}

void remove(std::uint64_t implementationIdentity)
{
    auto& registry = getRegistry();
    const std::scoped_lock lock(registry.mutex);
    registry.identities.erase(implementationIdentity);
}

bool contains(const vov::Device& device)
{
    auto& registry = getRegistry();
    const std::scoped_lock lock(registry.mutex);
    return registry.identities.contains(device.getIdentity());
}

} // namespace tamberly::simulatedDevices
