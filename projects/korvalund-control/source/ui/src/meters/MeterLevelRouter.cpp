#include "meters/MeterLevelRouter.h"

#include "model/actions/InputActions.h"
#include "ui/meters/MeterBar.h"
#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>

namespace tamberly
{

namespace
{

// The routers alive, one per bus; a test makes buses of its own, the application one.
std::vector<MeterLevelRouter*>& routers()
{
    static std::vector<MeterLevelRouter*> all;
    return all;
}

} // namespace

bool VisibilityMemo::isVisibleUpToItsWindow(const juce::Component& component)
{
    walked.clear();
    auto visible = false;
    for (const auto* c = &component;; c = c->getParentComponent())
    {
        if (const auto& known = slotFor(c); known.round == round)
        {
            visible = known.visible;
            break;
        }
        walked.push_back(c);
        if (const auto decided = visibilityDecidedAt(*c))
        {
            visible = *decided;
            break;
        }
    }
    // Every component walked has the answer of the first one known or decided.
    for (const auto* c : walked)
        remember(c, visible);
    return visible;
}

void VisibilityMemo::forget()
{
    used = 0;
    if (++round == 0)
    {
        // After four billion rounds a stamp of the first could pass for the current one.
        std::fill(table.begin(), table.end(), Entry {});
        round = 1;
    }
}

VisibilityMemo::Entry& VisibilityMemo::slotFor(const juce::Component* component)
{
    // Components are at least 16-byte aligned, so the low bits say nothing; Fibonacci hashing
    // spreads the rest over the table.
    const auto mask = table.size() - 1;
    auto index = static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(component) >> 4) * std::uint64_t { 0x9E3779B97F4A7C15 } >> 32);
    for (;; ++index)
    {
        auto& entry = table[index & mask];
        if (entry.round != round || entry.component == component)
            return entry;
    }
}

void VisibilityMemo::remember(const juce::Component* component, bool visible)
{
    // At most half full, so that a probe ends soon at an entry of an earlier round.
    if ((used + 1) * 2 > table.size())
        grow();
    auto& entry = slotFor(component);
    if (entry.round != round)
        ++used;
    entry = { component, round, visible };
}

void VisibilityMemo::grow()
{
    auto old = std::move(table);
    table.assign(old.size() * 2, Entry {});
    const auto kept = round;
    // Stamps of the old table mean nothing in the new one: start it at the current round.
    for (const auto& entry : old)
        if (entry.round == kept)
            slotFor(entry.component) = entry;
}

std::shared_ptr<MeterLevelRouter> MeterLevelRouter::of(const korvalund::ActionDispatcher& dispatcher)
{
    KC_ASSERT_MESSAGE_THREAD();
    for (auto* router : routers())
        if (router->dispatcher.isSameBusAs(dispatcher))
            return router->shared_from_this();
    return std::make_shared<MeterLevelRouter>(dispatcher);
}

MeterLevelRouter::MeterLevelRouter(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
{
    routers().push_back(this);
    dispatcher.addListener(*this);
}

MeterLevelRouter::~MeterLevelRouter()
{
    dispatcher.removeListener(*this);
    auto& all = routers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void MeterLevelRouter::add(MeterLevelMonitor& monitor)
{
    monitor.takesUpdate = false;
    monitors.push_back(&monitor);
}

void MeterLevelRouter::remove(MeterLevelMonitor& monitor)
{
    forget(monitor);
    if (delivering)
        std::replace(monitors.begin(), monitors.end(), &monitor, static_cast<MeterLevelMonitor*>(nullptr));
    else
        monitors.erase(std::remove(monitors.begin(), monitors.end(), &monitor), monitors.end());
}

void MeterLevelRouter::forget(const MeterLevelMonitor& monitor)
{
    watches.erase(std::remove_if(watches.begin(), watches.end(),
                      [&monitor](const Watch& entry) { return entry.monitor == &monitor; }),
        watches.end());
}

void MeterLevelRouter::watch(MeterLevelMonitor& monitor, std::vector<vov::SourceOrDestinationId> channels)
{
    forget(monitor);
    // A channel named twice is still taken once per reading.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    for (const auto& channel : channels)
    {
        const auto position = std::upper_bound(watches.begin(), watches.end(), channel,
            [](const vov::SourceOrDestinationId& wanted, const Watch& entry) { return wanted < entry.channel; });
        watches.insert(position, { channel, &monitor });
    }
}

void MeterLevelRouter::handleAction(const korvalund::Action& action)
{
    if (const auto* update = action.to<actions::UpdateMeterLevels>())
    {
        deliver(update->levels);
        MeterRefreshDriver::levelsArrived();
    }
}

void MeterLevelRouter::deliver(const std::vector<vov::MeterLevel>& readings)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A monitor's callback may destroy the last other monitor, and with it this router.
    const auto keepAlive = shared_from_this();
    delivering = true;
    // Also when a callback throws: the monitors that left go from the list.
    const struct Delivery
    {
        MeterLevelRouter& router;
        ~Delivery()
        {
            router.delivering = false;
            auto& list = router.monitors;
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        }
    } delivery { *this };

    // No callback runs until every monitor has been asked: one set of answers holds for all.
    visibility.forget();
    for (auto* monitor : monitors)
    {
        monitor->takesUpdate
            = ! monitor->hasViewer || (monitor->viewer != nullptr && visibility.isVisibleUpToItsWindow(*monitor->viewer));
        monitor->readingsOfUpdate.clear();
    }
    for (const auto& reading : readings)
    {
        const auto first = std::lower_bound(watches.begin(), watches.end(), reading.channel,
            [](const Watch& entry, const vov::SourceOrDestinationId& wanted) { return entry.channel < wanted; });
        for (auto entry = first; entry != watches.end() && entry->channel == reading.channel; ++entry)
            if (entry->monitor->takesUpdate)
                entry->monitor->readingsOfUpdate.push_back(reading.level);
    }
    // By position: a callback may add monitors (they take the next update) or remove some.
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        auto* monitor = monitors[i];
        if (monitor == nullptr || ! monitor->takesUpdate)
            continue;
        monitor->takesUpdate = false;
        monitor->take(monitor->readingsOfUpdate);
    }
}

} // namespace tamberly
