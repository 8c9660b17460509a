#include "pal/pcie/DiceDriverManager.h"

#include "pal/pcie/ConnectedDiceRootDriver.h"

#include <algorithm>
#include <stdexcept>

namespace Pal
{
namespace
{

// Linux has no build of the maker's PCIe/Thunderbolt driver.
class NoDiceDriverServices final : public DiceDriverServices
{
public:
    std::vector<ServiceId> presentServices() override { return {}; }
    std::unique_ptr<DiceDriverConnection> connect(ServiceId) override { return nullptr; }
};

} // namespace

std::shared_ptr<DiceDriverManager> DiceDriverManager::createDiceDriverManager(SystemDelegate* delegate)
{
    return createDiceDriverManager(delegate, std::make_shared<NoDiceDriverServices>());
}

std::shared_ptr<DiceDriverManager> DiceDriverManager::createDiceDriverManager(
    SystemDelegate* delegate, std::shared_ptr<DiceDriverServices> services)
{
    return std::make_shared<DiceDriverManager>(delegate, std::move(services));
}

DiceDriverManager::DiceDriverManager(SystemDelegate* delegate, std::shared_ptr<DiceDriverServices> services)
    : TransportManager(delegate)
    , services(std::move(services))
{
}

DiceDriverManager::~DiceDriverManager()
{
    shutdown();
}

void DiceDriverManager::initialise()
{
    // The first pass finds the driver instances that are already there. Its failures are not
    // reported: the manager then simply sees no driver.
    try
    {
        if (detectAddedOrRemovedKexts())
            for (const auto& root : getRootDrivers())
                root->notifyDevicesofBusUpdates();
    }
    catch (...)
    {
    }
}

void DiceDriverManager::shutdown()
{
    std::vector<std::shared_ptr<ConnectedDiceRootDriver>> roots;
    {
        std::lock_guard lock(mutex);
        roots.swap(rootDrivers);
    }
    for (const auto& root : roots)
        root->shutdown();
}

void DiceDriverManager::updateKexts()
{
    for (const auto& root : getRootDrivers())
        root->notifyDevicesofBusUpdates();
}

bool DiceDriverManager::detectAddedOrRemovedKexts()
{
    std::lock_guard lock(mutex);
    bool changed = false;
    const auto present = services->presentServices();

    for (auto it = rootDrivers.begin(); it != rootDrivers.end();)
    {
        if (std::find(present.begin(), present.end(), (*it)->getService()) != present.end())
        {
            ++it;
            continue;
        }
        (*it)->shutdown();
        it = rootDrivers.erase(it);
        changed = true;
    }

    for (const auto service : present)
    {
        const bool known = std::any_of(
            rootDrivers.begin(), rootDrivers.end(), [&](const auto& root) { return root->getService() == service; });
        if (known)
            continue;
        auto connection = services->connect(service);
        if (connection == nullptr)
            continue;
        auto root = std::make_shared<ConnectedDiceRootDriver>(getDelegate(), service, std::move(connection));
        try
        {
            root->initialise();
        }
        catch (const std::runtime_error&)
        {
            continue;
        }
        rootDrivers.push_back(std::move(root));
        changed = true;
    }
    return changed;
}

std::vector<std::shared_ptr<ConnectedDiceRootDriver>> DiceDriverManager::getRootDrivers() const
{
    std::lock_guard lock(mutex);
    return rootDrivers;
}

} // namespace Pal
