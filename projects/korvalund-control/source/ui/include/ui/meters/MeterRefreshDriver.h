#pragma once

// One level refresh for all the meters of a page. Each meter used to run a framework timer of its
// own and ask the display server, at every frame, whether its window was showing; a page of
// strips then cost several per cent of a core. Here the page owns one driver and its meters
// register with it:
//
//     class MyPage : public PageComponent, public MeterRefreshHost
//     {
//         MeterRefreshDriver& getMeterRefreshDriver() override { return meterRefresh; }
//         MeterRefreshDriver meterRefresh { *this };  // declared before the meters
//     };
//
//     class MyStrip : public juce::Component, private MeterRefreshClient
//     {
//         void parentHierarchyChanged() override { joinPageMeterRefresh(*this); }
//         void refreshMeter() override { meter.setLevel(monitor.getLevelWithEnvelopeApplied(0)); }
//     };
//
// The driver calls every client's refreshMeter() as often as the device sends levels (30 times a
// second), and only while the page is showing: whether it shows is worked out when the page, one
// of its parents or the window reports a visibility change, never per frame. The drivers of all
// pages shown (a page and the outputs panel beside it) refresh together as the levels arrive, and
// their bars are painted in that same turn. Their clock has no timer of its own: it follows the
// frames of the pages' window (the framework's repaint timer), refreshes at a frame only while no
// levels come (the envelopes still fall), and while it follows a window the device's readings wait
// for the window's next frame instead of waking the message thread in a turn of their own
// (korvalund::FrameTurn), so a frame of meters costs one turn. A window minimised
// or restored by the window manager reports one only through a korvalund::WindowMinimisationWatcher
// (the application's main window has one): on X11 the framework does not tell by itself. A
// client copies levels into its bars; a bar whose level did not change repaints nothing, and one
// that changed repaints only its own bounds. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tamberly
{

class MeterRefreshDriver;
class MeterRefreshClock;

// A meter fed by its page's driver. It leaves the driver when destroyed.
class MeterRefreshClient
{
public:
    virtual ~MeterRefreshClient();

    // Copies the latest levels into the meter's bars.
    virtual void refreshMeter() = 0;

    // Joins the driver of the page the component now lies on (the nearest MeterRefreshHost among
    // its parents), leaving the one it was on; outside a page it is fed by none. Call it from the
    // component's parentHierarchyChanged().
    void joinPageMeterRefresh(juce::Component& self);
    void leaveMeterRefresh();

    bool isFedByMeterRefresh() const noexcept { return driver != nullptr; }

private:
    friend class MeterRefreshDriver;
    juce::WeakReference<MeterRefreshDriver> driver;
};

// A page whose meters share one driver.
class MeterRefreshHost
{
public:
    virtual ~MeterRefreshHost() = default;
    virtual MeterRefreshDriver& getMeterRefreshDriver() = 0;
};

class MeterRefreshDriver : private juce::ComponentMovementWatcher
{
public:
    // The device sends levels 30 times a second; copying them more often only repaints more.
    static constexpr int refreshHz = 30;

    explicit MeterRefreshDriver(juce::Component& page);
    ~MeterRefreshDriver() override;

    void add(MeterRefreshClient& client);
    void remove(MeterRefreshClient& client);
    std::size_t getNumClients() const noexcept { return clients.size(); }

    // Whether the clock drives it: some client is registered and the page shows.
    bool isRefreshing() const noexcept { return refreshing; }
    // One refresh of every client, as the clock does it.
    void refreshNow();

    // New levels came: every driver that refreshes does so now.
    static void levelsArrived();

private:
    void componentMovedOrResized(bool, bool) override { }
    void componentPeerChanged() override { updateRefreshing(); }
    void componentVisibilityChanged() override { updateRefreshing(); }
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void updateRefreshing();
    void setRefreshing(bool shouldRefresh);

    friend class MeterRefreshClock;

    juce::Component& page;
    std::vector<MeterRefreshClient*> clients;
    // Counts the clients' comings and goings: a refresh looks for a client that left only once
    // the list changed under it.
    std::size_t clientChanges = 0;
    std::vector<MeterRefreshClient*> snapshotStorage;
    bool pageShowing = false;
    bool refreshing = false;
    std::shared_ptr<MeterRefreshClock> clock;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MeterRefreshDriver)
};

} // namespace tamberly
