#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>

namespace tamberly
{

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
{
}

MeterRefreshDriver::~MeterRefreshDriver()
{
    stopTimer();
    for (auto* client : clients)
        client->driver = nullptr;
}

void MeterRefreshDriver::add(MeterRefreshClient& client)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (std::find(clients.begin(), clients.end(), &client) != clients.end())
        return;
    if (auto* other = client.driver.get(); other != nullptr && other != this)
        other->remove(client);
    clients.push_back(&client);
    client.driver = this;
    if (pageShowing && ! isTimerRunning())
        startTimerHz(refreshHz);
}

void MeterRefreshDriver::remove(MeterRefreshClient& client)
{
    clients.erase(std::remove(clients.begin(), clients.end(), &client), clients.end());
    if (client.driver.get() == this)
        client.driver = nullptr;
    if (clients.empty())
        stopTimer();
}

void MeterRefreshDriver::refreshNow()
{
    // A client may leave while being refreshed (a rebuilt strip): walk a copy, skipping any that
    // left.
    const auto snapshot = clients;
    for (auto* client : snapshot)
        if (std::find(clients.begin(), clients.end(), client) != clients.end())
            client->refreshMeter();
}

void MeterRefreshDriver::timerCallback()
{
    refreshNow();
}

void MeterRefreshDriver::updateRefreshing()
{
    // The one place that asks whether the page shows, on the notifications of the page, its
    // parents and its window, not per frame.
    pageShowing = page.isShowing();
    if (pageShowing && ! clients.empty())
    {
        if (! isTimerRunning())
            startTimerHz(refreshHz);
    }
    else
    {
        stopTimer();
    }
}

} // namespace tamberly
