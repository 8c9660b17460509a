/*
 * Connects scripted devices through a real registry that has no hardware behind it, and lets tests
 * run delayed tasks by hand. A scheduled entry is owned by the delay list, while its handle only
 * watches it; a shared cancelled flag joins the two.
 */
#include "device/testsupport/MediationKit.h"

#include "vov/DeviceSupport.h"
#include "vov/RegistryTransport.h"

#include <algorithm>
#include <stdexcept>

namespace mediationkit
{

namespace
{

class AnyProduct : public vov::DeviceSupport
{
public:
    // Accepts every product id, so that no scripted device is turned away for its product.
    bool supportsDeviceWithProductId(unsigned int) const override { return true; }
};

} // namespace

std::shared_ptr<vov::Vov> makeRegistryWithoutTransport(std::unique_ptr<vov::DeviceSupport> support)
{
    vov::Vov::Transport transport;
    transport.createSystem = [](Pal::SystemDelegate&) -> std::shared_ptr<Pal::System> { return nullptr; };
    return std::make_shared<vov::Vov>(std::move(support), std::move(transport));
}

MediationKit::MediationKit()
    : registry(makeRegistryWithoutTransport(std::make_unique<AnyProduct>()))
{
}

MediationKit::~MediationKit() = default;

vov::Device MediationKit::connect(std::unique_ptr<ScriptedDevice> device)
{
    // Read before the move on the next line, after which the pointer is empty.
    const auto identity = static_cast<std::size_t>(device->getIdentity());
    registry->addVirtualDevice(std::move(device));
    auto handle = registry->waitForMatchingDevice([identity](const vov::Device& candidate)
        { return candidate.getIdentity() == identity; },
        std::chrono::seconds(30));
    if (! handle)
        throw std::runtime_error("the registry did not announce the scripted device");
    return *handle;
}

void MediationKit::disconnect(const vov::Device& device)
{
    registry->removeVirtualDevice(device);
}

class ManualDelays::Handle final : public Pending
{
public:
    explicit Handle(std::weak_ptr<Entry> entry)
        : entry(std::move(entry))
    {
    }
    // Dropping the handle cancels the delay. The weak pointer makes this harmless when the entry
    // has already run and gone.
    ~Handle() override
    {
        if (const auto locked = entry.lock())
            locked->cancelled = true;
    }

private:
    std::weak_ptr<Entry> entry;
};

std::unique_ptr<tamberly::MediationDelays::Pending> ManualDelays::schedule(
    std::chrono::milliseconds delay, std::function<void()> task)
{
    auto entry = std::make_shared<Entry>(Entry { delay, std::move(task) });
    entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

std::vector<std::chrono::milliseconds> ManualDelays::getPending() const
{
    std::vector<std::chrono::milliseconds> pending;
    for (const auto& entry : entries)
        if (! entry->cancelled)
            pending.push_back(entry->delay);
    return pending;
}

int ManualDelays::fire(std::optional<std::chrono::milliseconds> delay)
{
    // A task may schedule again or cancel others: take the due entries out first.
    std::vector<std::shared_ptr<Entry>> due;
    // With 100, 200 and 100 ms pending, fire(100 ms) takes the first and third, in that order, and
    // returns 2 if neither cancels the other. Cancelled entries are dropped whatever their length.
    std::erase_if(entries,
        [&](const std::shared_ptr<Entry>& entry)
        {
            if (entry->cancelled)
                return true;
            if (delay && entry->delay != *delay)
                return false;
            due.push_back(entry);
            return true;
        });
    int ran = 0;
    // The flag is tested again because an earlier task may have dropped the handle of a later one.
    // Delays scheduled by a task wait for the next fire().
    for (const auto& entry : due)
        if (! entry->cancelled)
        {
            entry->cancelled = true;
            entry->task();
            ++ran;
        }
    return ran;
}

} // namespace mediationkit
