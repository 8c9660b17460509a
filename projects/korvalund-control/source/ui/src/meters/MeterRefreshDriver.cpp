#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <utility>

namespace tamberly
{

// The one clock of every driver that refreshes: made with the first driver, gone with the last.
// While levels arrive it refreshes as they do; its timer only watches for them to stop, and then
// refreshes at the meters' own rate.
class MeterRefreshClock : private juce::Timer
{
public:
    static std::shared_ptr<MeterRefreshClock> shared()
    {
        auto clock = existing().lock();
        if (clock == nullptr)
        {
            clock = std::make_shared<MeterRefreshClock>();
            existing() = clock;
        }
        return clock;
    }

    static std::weak_ptr<MeterRefreshClock>& existing()
    {
        static std::weak_ptr<MeterRefreshClock> clock;
        return clock;
    }

    ~MeterRefreshClock() override { stopTimer(); }

    void add(MeterRefreshDriver& driver)
    {
        if (std::find(drivers.begin(), drivers.end(), &driver) == drivers.end())
            drivers.push_back(&driver);
        if (! isTimerRunning())
            startTimer(levelsLate() ? frameMilliseconds : watchMilliseconds);
    }

    void remove(MeterRefreshDriver& driver)
    {
        drivers.erase(std::remove(drivers.begin(), drivers.end(), &driver), drivers.end());
        if (drivers.empty())
            stopTimer();
    }

    void levelsArrived()
    {
        lastArrival = juce::Time::getMillisecondCounter();
        if (drivers.empty())
            return;
        refreshAll();
        if (getTimerInterval() != watchMilliseconds)
            startTimer(watchMilliseconds);
    }

private:
    static constexpr int frameMilliseconds = 1000 / MeterRefreshDriver::refreshHz;
    // Levels that arrive 30 times a second are late after two frames; looking for that ten times
    // a second wakes the timer thread a third as often as refreshing on a timer did.
    static constexpr juce::uint32 lateMilliseconds = 2 * frameMilliseconds;
    static constexpr int watchMilliseconds = 100;

    bool levelsLate() const
    {
        return lastArrival == 0 || juce::Time::getMillisecondCounter() - lastArrival >= lateMilliseconds;
    }

    void timerCallback() override
    {
        if (! levelsLate())
            return;
        refreshAll();
        if (getTimerInterval() != frameMilliseconds)
            startTimer(frameMilliseconds);
    }

    void refreshAll()
    {
        // A refresh may stop another driver (a page rebuilt by what it shows): walk a copy,
        // skipping any that left.
        const auto snapshot = drivers;
        for (auto* driver : snapshot)
            if (std::find(drivers.begin(), drivers.end(), driver) != drivers.end())
                driver->refreshNow();
    }

    std::vector<MeterRefreshDriver*> drivers;
    juce::uint32 lastArrival = 0;
};

MeterRefreshClient::~MeterRefreshClient()
{
    leaveMeterRefresh();
}

void MeterRefreshClient::joinPageMeterRefresh(juce::Component& self)
{
    KC_ASSERT_MESSAGE_THREAD();
    MeterRefreshDriver* found = nullptr;
    for (auto* parent = self.getParentComponent(); parent != nullptr && found == nullptr;
         parent = parent->getParentComponent())
    {
        if (auto* host = dynamic_cast<MeterRefreshHost*>(parent))
            found = &host->getMeterRefreshDriver();
    }
    if (found == driver.get())
        return;
    leaveMeterRefresh();
    if (found != nullptr)
        found->add(*this);
}

void MeterRefreshClient::leaveMeterRefresh()
{
    if (auto* current = driver.get())
        current->remove(*this);
    driver = nullptr;
}

MeterRefreshDriver::MeterRefreshDriver(juce::Component& pageToWatch)
    : juce::ComponentMovementWatcher(&pageToWatch)
    , page(pageToWatch)
    , pageShowing(pageToWatch.isShowing())
    , clock(MeterRefreshClock::shared())
{
}

MeterRefreshDriver::~MeterRefreshDriver()
{
    setRefreshing(false);
    for (auto* client : clients)
        client->driver = nullptr;
}

void MeterRefreshDriver::setRefreshing(bool shouldRefresh)
{
    if (shouldRefresh == refreshing)
        return;
    refreshing = shouldRefresh;
    if (refreshing)
        clock->add(*this);
    else
        clock->remove(*this);
}

void MeterRefreshDriver::add(MeterRefreshClient& client)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (std::find(clients.begin(), clients.end(), &client) != clients.end())
        return;
    if (auto* other = client.driver.get(); other != nullptr && other != this)
        other->remove(client);
    clients.push_back(&client);
    ++clientChanges;
    client.driver = this;
    if (pageShowing)
        setRefreshing(true);
}

void MeterRefreshDriver::remove(MeterRefreshClient& client)
{
    clients.erase(std::remove(clients.begin(), clients.end(), &client), clients.end());
    ++clientChanges;
    if (client.driver.get() == this)
        client.driver = nullptr;
    if (clients.empty())
        setRefreshing(false);
}

void MeterRefreshDriver::levelsArrived()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto clock = MeterRefreshClock::existing().lock())
        clock->levelsArrived();
}

void MeterRefreshDriver::refreshNow()
{
    // A client may leave while being refreshed (a rebuilt strip): walk a copy, skipping any that
    // left. The copy keeps its storage, and is searched only after a change.
    auto snapshot = std::exchange(snapshotStorage, {});
    snapshot.assign(clients.begin(), clients.end());
    const auto changesBefore = clientChanges;
    for (auto* client : snapshot)
        if (clientChanges == changesBefore || std::find(clients.begin(), clients.end(), client) != clients.end())
            client->refreshMeter();
    snapshot.clear();
    snapshotStorage = std::move(snapshot);
}

void MeterRefreshDriver::updateRefreshing()
{
    // The one place that asks whether the page shows, on the notifications of the page, its
    // parents and its window, not per frame.
    pageShowing = page.isShowing();
    setRefreshing(pageShowing && ! clients.empty());
}

} // namespace tamberly
