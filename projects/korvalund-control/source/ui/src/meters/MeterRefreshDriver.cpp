#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/platform/FrameTurn.h"
#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tamberly
{

// The one clock of every driver that refreshes: made with the first driver, gone with the last.
// It keeps no timer of its own: it follows the frames of the window its first driver's page lies
// on, the framework's repaint timer, which runs while the window exists anyway. While levels
// arrive it refreshes as they do and has the bars painted in that turn; at a frame it refreshes
// only once they stop coming, at the meters' own rate, so that the envelopes still fall. While it
// follows a window, readings wait for that window's next frame instead of waking the message thread
// in turns of their own (korvalund::FrameTurn).
class MeterRefreshClock : private juce::ComponentPeer::VBlankListener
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

    ~MeterRefreshClock() override { follow(nullptr); }

    void add(MeterRefreshDriver& driver)
    {
        if (std::find(drivers.begin(), drivers.end(), &driver) == drivers.end())
            drivers.push_back(&driver);
        followFirstWindow();
    }

    void remove(MeterRefreshDriver& driver)
    {
        drivers.erase(std::remove(drivers.begin(), drivers.end(), &driver), drivers.end());
        followFirstWindow();
    }

    // A driver's page may have moved to another window, or its window been made anew.
    void followFirstWindow()
    {
        juce::ComponentPeer* peer = nullptr;
        for (auto* driver : drivers)
            if ((peer = driver->page.getPeer()) != nullptr)
                break;
        follow(peer);
    }

    void levelsArrived()
    {
        lastArrival = juce::Time::getMillisecondCounter();
        if (drivers.empty())
            return;
        refreshAll();
        // The bars paint now, in the turn the levels came in, rather than at the next frame.
        for (auto* peer : peersOfDrivers())
            peer->performAnyPendingRepaintsNow();
    }

private:
    static constexpr juce::uint32 frameMilliseconds = 1000 / MeterRefreshDriver::refreshHz;
    // Levels that arrive 30 times a second are late after two frames of the meters.
    static constexpr juce::uint32 lateMilliseconds = 2 * frameMilliseconds;

    void follow(juce::ComponentPeer* peer)
    {
        // A peer that went may have left its address to a new one: the listener is added again
        // whatever the address, and adding twice adds once.
        if (followed != nullptr && followed != peer && juce::ComponentPeer::isValidPeer(followed))
            followed->removeVBlankListener(this);
        followed = peer;
        if (peer == nullptr)
        {
            frameSource.reset();
            return;
        }
        peer->addVBlankListener(this);
        if (! frameSource)
            frameSource.emplace();
    }

    void onVBlank() override
    {
        korvalund::FrameTurn::runAfterThisCallback();
        const auto now = juce::Time::getMillisecondCounter();
        const auto late = lastArrival == 0 || now - lastArrival >= lateMilliseconds;
        if (! late || now - lastRefresh < frameMilliseconds || drivers.empty())
            return;
        refreshAll();
    }

    std::vector<juce::ComponentPeer*> peersOfDrivers() const
    {
        std::vector<juce::ComponentPeer*> peers;
        for (auto* driver : drivers)
            if (auto* peer = driver->page.getPeer(); peer != nullptr)
                if (std::find(peers.begin(), peers.end(), peer) == peers.end())
                    peers.push_back(peer);
        return peers;
    }

    void refreshAll()
    {
        lastRefresh = juce::Time::getMillisecondCounter();
        // A refresh may stop another driver (a page rebuilt by what it shows): walk a copy,
        // skipping any that left.
        const auto snapshot = drivers;
        for (auto* driver : snapshot)
            if (std::find(drivers.begin(), drivers.end(), driver) != drivers.end())
                driver->refreshNow();
    }

    std::vector<MeterRefreshDriver*> drivers;
    juce::uint32 lastArrival = 0;
    juce::uint32 lastRefresh = 0;
    juce::ComponentPeer* followed = nullptr;
    std::optional<korvalund::FrameTurn::Source> frameSource;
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
    if (refreshing)
        clock->followFirstWindow();
}

} // namespace tamberly
