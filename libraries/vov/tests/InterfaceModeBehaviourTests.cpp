#include "vov/behaviours/InterfaceModeBehaviour.h"

#include "vov/InterfaceRoutings.h"

#include "RoutingFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interfaceModeBehaviourTests
{

namespace
{

using namespace routingtest;
using vov::InterfaceModeType;
using vov::MonitorGroup;
using Strings = std::vector<std::string>;
using Mode = vov::ValueWithOptions<vov::DigitalIoMode>;
using Option = vov::ValueWithAvailability<vov::DigitalIoMode>;

constexpr std::uint32_t saveAtOnce = 20;

// The switch drives stand-ins for the device's other behaviours, which write down each call.
class InterfaceMode : public RoutingDevice
{
protected:
    void SetUp() override { start(); }

    // Construction is put off until the context exists, and emplace lets a test build again for a
    // new context. The functions capture `this` and read the members when called, so changing
    // `currentRoutings` or `failing` after build() still takes effect.
    void build()
    {
        using namespace vov::kdp;
        behaviour.emplace(std::in_place_type<StandardInterfaceModeBehaviour>, *context,
            DigitalIoModeBehaviour::fromFunctions(
                [this](const Context&) -> vov::Result<Mode>
                {
                    if (! digitalIoOptions)
                        return vov::result::error("Error reading digital IO mode");
                    return Mode { vov::DigitalIoMode::coaxialSpdif, *digitalIoOptions };
                },
                [this](Context&, vov::DigitalIoMode mode) -> vov::Result<void>
                { return record(fmt::format("digital I/O {}", static_cast<int>(mode))); }),
            RoutingBehaviour::fromFunctions(
                [this](const Context&) -> vov::Result<vov::Routings>
                {
                    // An unset optional plays the part of a router table that cannot be read,
                    // which is different from an empty list of routings.
                    if (! currentRoutings)
                        return vov::result::error("router table could not be read");
                    return *currentRoutings;
                },
                [this](Context&, const vov::Routings& routings) -> vov::Result<void>
                { return record("set " + join(names(routings))); }),
            ClearRoutingBehaviour::fromFunction([this](Context&, const vov::Routings& routings) -> vov::Result<void>
                { return record("clear " + join(names(routings))); }),
            MonitorGroupEntriesBehaviour::fromFunctions(
                [](const Context&, MonitorGroup) -> vov::Result<MonitorGroupEntries> { return MonitorGroupEntries {}; },
                [this](Context&, MonitorGroup group, const MonitorGroupEntries& entries) -> vov::Result<void>
                {
                    // Gives texts such as "group 0: 150<-768 151<-769", destination first.
                    // Emptying a group leaves just "group 0:".
                    std::string text = fmt::format("group {}:", static_cast<int>(group));
                    for (const auto& e : entries)
                        text += fmt::format(" {}<-{}", e.destinationId.value(), e.sourceId.value());
                    return record(text);
                }),
            OutputLevelBehaviour::fromFunctions([](const Context&, vov::DestinationId) -> vov::Result<utils::Level>
                { return utils::Level(1.0f); },
                [this](Context&, vov::DestinationId destination, const utils::Level& level) -> vov::Result<void>
                { return record(fmt::format("level {} {}", destination.value(), level.toGain())); }));
    }

    // Writes the call down before deciding whether to refuse it, so a refused step still appears
    // in `calls`. The check for notifications runs at every step, and its message names the step
    // that came too late.
    vov::Result<void> record(std::string call)
    {
        // Every step comes before the save.
        EXPECT_TRUE(memory->getReceivedNotifications().empty()) << call;
        calls.push_back(call);
        if (call.starts_with(failing))
            return vov::result::error("refused");
        return {};
    }

    static std::string join(const Strings& texts) { return fmt::format("{}", fmt::join(texts, ", ")); }

    // Storing the mode is a change like any other and can leave notifications and events behind.
    // They are cleared so that what a test finds later comes from the switch.
    void setStoredMode(InterfaceModeType mode)
    {
        ASSERT_TRUE(appSpace->set<std::uint8_t>("adatExpansionMode", static_cast<std::uint8_t>(mode), { 0 }));
        memory->clearReceivedNotifications();
        listener.events.clear();
    }

    std::optional<vov::kdp::PropertyBehaviour<vov::kdp::Getter<vov::ValueWithOptions<InterfaceModeType>>,
        vov::kdp::Setter<InterfaceModeType>>>
        behaviour;
    // Dual ADAT is listed but marked unavailable. The switch to ADAT expansion is still expected
    // to choose it, so being in the list is what counts.
    std::optional<std::vector<Option>> digitalIoOptions
        = std::vector<Option> { Option { vov::DigitalIoMode::coaxialSpdif },
              Option { vov::DigitalIoMode::dualAdat, vov::Available(false) } };
    std::optional<vov::Routings> currentRoutings;
    // Compared with the beginning of each recorded text, so the default has to be one that no call
    // starts with.
    std::string failing = "(none)";
    Strings calls;
};

// The expected order is both monitor groups emptied, six outputs set to gain 1, the user's
// routings cleared, the new ones set, and then digital I/O. The mode is stored and a single save
// requested as well.
TEST_F(InterfaceMode, SwitchingToAdatExpansionRebuildsTheDeviceForIt)
{
    // The expectation comes from the same library function the switch is to use. This test
    // therefore shows that its routings are applied, not that the layout itself is right.
    const auto expansionRoutings = [&]
    {
        return join(names(vov::makeAdatExpansionRoutings(
            vov::kdp::metadata::getInputChannels(metadata), vov::kdp::metadata::getOutputChannels(metadata))));
    }();
    const Strings levels { "level 128 1", "level 129 1", "level 132 1", "level 140 1", "level 150 1", "level 151 1" };
    const auto steps = [&](Strings middle)
    {
        Strings all { "group 0:", "group 1:" };
        all.insert(all.end(), levels.begin(), levels.end());
        all.insert(all.end(), middle.begin(), middle.end());
        return all;
    };

    struct Case
    {
        const char* name;
        std::optional<vov::Routings> current;
        bool offersDualAdat;
        Strings expected;
    };
    const Case cases[] = {
        { "stale user routings cleared, dual ADAT offered",
            vov::Routings { names("USB 1", "Line 1"), names("USB 2", "S/PDIF Out 1"), names("USB 3", "USB 5") }, true,
            steps({ "clear USB 2 -> S/PDIF Out 1", "set " + expansionRoutings, "digital I/O 2" }) },
        { "unreadable routing, no dual ADAT", std::nullopt, false, steps({ "clear ", "set " + expansionRoutings }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A fresh context: the last case's behaviour is still subscribed to the old one.
        start();
        // The previous case ended in ADAT expansion, and asking for the current mode does nothing,
        // so the starting mode is stored again.
        setStoredMode(InterfaceModeType::main);
        currentRoutings = c.current;
        digitalIoOptions = c.offersDualAdat ? std::vector<Option> { Option { vov::DigitalIoMode::coaxialSpdif },
            Option { vov::DigitalIoMode::dualAdat, vov::Available(false) } }
                                            : std::vector<Option> { Option { vov::DigitalIoMode::coaxialSpdif },
                                                  Option { vov::DigitalIoMode::opticalSpdif } };
        build();

        ASSERT_TRUE(behaviour->set(*context, InterfaceModeType::adatExpansion));

        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(appSpace->get<std::uint8_t>("adatExpansionMode", { 0 }).value(), 1);
        EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { saveAtOnce }));
        // The device's confirmation: the mode first, then the outputs that are in use in it.
        EXPECT_EQ(events(), (Strings { "interface mode 1", "outputs available: Headphones 1 Headphone Out 2" }));
    }

    // Asking for the mode the device is in does nothing at all.
    calls.clear();
    // The behaviour and device of the last case go on being used here; their traces are removed so
    // that the empty lists prove something.
    memory->clearReceivedNotifications();
    listener.events.clear();
    ASSERT_TRUE(behaviour->set(*context, InterfaceModeType::adatExpansion));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(memory->getReceivedNotifications().empty());
    EXPECT_TRUE(events().empty());
}

// The way back is shorter: no levels are set, nothing is cleared and the alternate group is left
// alone. `currentRoutings` is unset here, and the switch succeeds all the same.
TEST_F(InterfaceMode, SwitchingToMainPutsTheMixerOnTheMonitorsAndCoaxialSpdif)
{
    setStoredMode(InterfaceModeType::adatExpansion);
    build();

    ASSERT_TRUE(behaviour->set(*context, InterfaceModeType::main));

    const auto mainRoutings = join(names(vov::makeMainInterfaceRoutings(
        vov::kdp::metadata::getInputChannels(metadata), vov::kdp::metadata::getOutputChannels(metadata))));
    EXPECT_EQ(calls, (Strings { "group 0: 150<-768 151<-769", "set " + mainRoutings, "digital I/O 0" }));
    EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { saveAtOnce }));
    EXPECT_EQ(events(),
        (Strings { "interface mode 0",
            "outputs available: Line 1 Line 2 Headphones 1 Headphone Out 2 headphone Out 3 Talkback "
            "Monitor 1 Monitor 2 ADAT Out 1 ADAT Out 2 ADAT Out 3 ADAT Out 4 ADAT Out 5 ADAT Out 6 "
            "ADAT Out 7 ADAT Out 8 S/PDIF Out 1 S/PDIF Out 2 USB 1 USB 2 USB 3 USB 4 USB 5 USB 6 USB 7 "
            "USB 8 USB 9 USB 10 USB 11 USB 12 USB 13 USB 14 USB 15 USB 16 USB 17 USB 18 USB 19 USB 20 "
            "USB 21 USB 22 USB 23 USB 24 USB 25 USB 26 Mixer Input 1 Mixer Input 2" }));
}

// "group 1" matches the second step alone. The later steps must still run up to digital I/O, and
// the save must still be requested, yet the caller gets an error that names the failed step.
TEST_F(InterfaceMode, AFailedStepDoesNotStopTheSwitchButIsTheAnswer)
{
    setStoredMode(InterfaceModeType::main);
    currentRoutings = vov::Routings {};
    failing = "group 1";
    build();
    log.clear();

    const auto set = behaviour->set(*context, InterfaceModeType::adatExpansion);

    ASSERT_FALSE(set);
    EXPECT_NE(std::string(set.error().what()).find("emptying the alternate monitor group"), std::string::npos)
        << set.error().what();
    EXPECT_EQ(calls.back(), "digital I/O 2");
    EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { saveAtOnce }));
    // The log must hold the step together with its cause, "refused", whereas the returned error is
    // checked for the step.
    const auto messages = log.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
        [](const std::string& m)
        { return m.find("emptying the alternate monitor group failed: refused") != std::string::npos; }))
        << fmt::format("{}", fmt::join(messages, "\n"));
}

// Needs the metadata but no running device. "USB 3" and "Mixer Input 1" are dropped as
// destinations, and the rest keep their order.
TEST(InterfaceRoutings, UserOutputsAreTheOnesTheUserSees)
{
    const kdp::metadata::Metadata metadata { description };
    const Names names { metadata };
    const vov::Routings routings { names("USB 1", "Line 1"), names("USB 2", "USB 3"), names("USB 3", "Headphones 1"),
        names("USB 4", "ADAT Out 1"), names("USB 5", "S/PDIF Out 2"), names("USB 6", "Mixer Input 1") };
    EXPECT_EQ(names(vov::getUserOutputRoutings(routings, vov::kdp::metadata::getOutputChannels(metadata))),
        (Strings { "USB 1 -> Line 1", "USB 3 -> Headphones 1", "USB 4 -> ADAT Out 1", "USB 5 -> S/PDIF Out 2" }));
}

} // namespace

} // namespace interfaceModeBehaviourTests
