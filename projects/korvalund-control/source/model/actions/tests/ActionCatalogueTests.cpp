/*
 * Checks the action lists as a whole and then the delivery of one action. The list macros are
 * expanded again to build an object of every entry from sample values, and each object is put to
 * the class test of every entry. The second test sends an action from another thread and pumps the
 * message loop until a recording listener has it.
 */
#include "model/actions/Actions.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/ExperimentalFeaturesController.h"
#include "testsupport/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace actionCatalogueTests
{

namespace
{

using korvalund::Action;
using korvalund::ActionDispatcher;

// Any value of the payload type will do: the catalogue test builds every class once.
template <typename T>
T sampleValue()
{
    // Value-initialises: a number becomes 0, a bool false, a std::function empty. A payload type
    // that cannot be built from empty braces needs a specialisation below, placed before the
    // catalogue first uses it.
    return T {};
}

template <>
korvalund::analytics::CountlyEvent sampleValue()
{
    return korvalund::analytics::CountlyEvent("event");
}

template <>
vov::MixId sampleValue()
{
    return vov::MixId(1);
}

template <>
vov::Enabled sampleValue()
{
    return vov::Enabled(true);
}

template <>
vov::Clock sampleValue()
{
    return vov::Clock { vov::toVovClockId(1), "Internal", std::nullopt };
}

// Stands in for the virtual device engine's options, which live in a layer above this one.
struct TestOptions
{
    int serial = 0;
};

// Hides the concrete class behind two functions, so that entries of different classes fit in one
// vector and can be compared in a loop.
struct CatalogueEntry
{
    std::string name;
    std::function<std::unique_ptr<Action>()> make;
    std::function<bool(const Action&)> isSameClass;
};

// ActionClass cannot be deduced and is named by the caller; it survives only inside the lambda,
// which relies on to() giving null for another class.
template <typename ActionClass, typename Make>
void addEntry(std::vector<CatalogueEntry>& entries, std::string name, Make make)
{
    entries.push_back(
        { std::move(name), std::move(make), [](const Action& a) { return a.to<ActionClass>() != nullptr; } });
}

// Drops the field's name and keeps its type, as the constructor takes its values by position.
#define TEST_SAMPLE_FIELD(type, name) sampleValue<type>()
// Relies on `entries` and `family` being in scope where it expands. SetPad, with a source and a
// bool, becomes make_unique<SetPad>(sampleValue<vov::SourceId>(), sampleValue<bool>()).
#define TEST_ADD_ACTION(Name, ...)                                                                                     \
    addEntry<Name>(entries, family + "::" #Name,                                                                       \
        [] { return std::make_unique<Name>(TAMBERLY_LIST_ACTION_FIELDS(TEST_SAMPLE_FIELD, __VA_ARGS__)); });
// The braces end the using-directives with each family. Without them, names that occur in several
// namespaces, such as Initiate or SetOutputLevel, would become ambiguous.
#define TEST_ADD_FAMILY(ns, LIST)                                                                                      \
    {                                                                                                                  \
        using namespace tamberly;                                                                                      \
        using namespace ns;                                                                                            \
        const std::string family = #ns;                                                                                \
        LIST(TEST_ADD_ACTION)                                                                                          \
    }

std::vector<CatalogueEntry> wholeCatalogue()
{
    std::vector<CatalogueEntry> entries;
    TAMBERLY_ACTION_FAMILIES(TEST_ADD_FAMILY)

    const std::string family = "tamberly::actions";
// These actions are templates over the options type, so the ordinary macro cannot build them; each
// is instantiated with TestOptions.
#define TEST_ADD_OPTIONS_ACTION(Name)                                                                                  \
    addEntry<tamberly::actions::Name##With<TestOptions>>(entries, family + "::" #Name,                                 \
        [] { return std::make_unique<tamberly::actions::Name##With<TestOptions>>(TestOptions {}); });
    TAMBERLY_SIMULATED_DEVICE_OPTION_ACTIONS(TEST_ADD_OPTIONS_ACTION)

    using ExperimentalFeaturesStateAction = korvalund::ExperimentalFeaturesController::ExperimentalFeaturesStateAction;
    // Nested in its controller rather than declared by a list, so it is added by hand.
    addEntry<ExperimentalFeaturesStateAction>(entries, "korvalund::ExperimentalFeaturesStateAction",
        [] { return std::make_unique<ExperimentalFeaturesStateAction>(true); });
    return entries;
}

// Building every action also proves that each list entry compiles; the cross check catches two
// entries that name one class (a handler would then act on the wrong action).
TEST(ActionCatalogue, EveryActionIsBuiltAndIsOnlyItsOwnClass)
{
    const auto entries = wholeCatalogue();
    // Filled in the order of the entries, so actions[i] belongs to entries[i] in the loops below.
    std::vector<std::unique_ptr<Action>> actions;
    for (const auto& entry : entries)
        actions.push_back(entry.make());

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(entries[i].name);
        // Has to stop the test, since the next lines dereference the pointer.
        ASSERT_NE(actions[i], nullptr);
        EXPECT_FALSE(actions[i]->origin.has_value()) << "an action carries no origin unless its sender sets one";
        // Compares every pair in both directions. If entries 3 and 7 named one class, the check
        // would fail at i=3, j=7 and again at i=7, j=3.
        for (std::size_t j = 0; j < entries.size(); ++j)
            EXPECT_EQ(entries[j].isSameClass(*actions[i]), i == j) << "seen as " << entries[j].name;
    }
}

struct RecordingListener : ActionDispatcher::Listener
{
    void handleAction(const Action& action) override
    {
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        if (const auto* phantom = action.to<tamberly::actions::SetPhantomPower>())
            received.emplace_back(phantom->channel, phantom->enabled, phantom->origin);
        // Stays true once set, whereas onMessageThread holds the answer for the latest action
        // only.
        sawPad = sawPad || action.to<tamberly::actions::SetPad>() != nullptr;
    }

    std::vector<std::tuple<vov::SourceId, bool, std::optional<tamberly::ActionOrigin>>> received;
    bool onMessageThread = false;
    bool sawPad = false;
};

// The MIDI mapper dispatches from its input thread through its own copy of the application's bus.
TEST(ActionCatalogue, MidiActionReachesListenerOnTheMessageThreadWithItsOrigin)
{
    ActionDispatcher bus;
    RecordingListener listener;
    bus.addListener(listener);
    // The listener is registered with `bus` alone, so its receiving the action also shows that a
    // copy reaches the same listeners.
    const ActionDispatcher midiCopy(bus);

    std::thread midiInput(
        [&]
        {
            auto action = std::make_unique<tamberly::actions::SetPhantomPower>(vov::SourceId(3), true);
            // Set before the dispatch, which takes ownership of the action.
            action->origin = tamberly::ActionOrigin::midi;
            midiCopy.dispatch(std::move(action));
        });
    // After the join the dispatch has returned, yet this thread has not run its message loop, so
    // nothing may have been delivered.
    midiInput.join();
    EXPECT_TRUE(listener.received.empty()) << "dispatch must return before any listener runs";

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! listener.received.empty(); }));
    ASSERT_EQ(listener.received.size(), 1u);
    const auto& [channel, enabled, origin] = listener.received.front();
    EXPECT_EQ(channel, vov::SourceId(3));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(origin, tamberly::ActionOrigin::midi);
    // Pins the number behind the enumerator, so reordering ActionOrigin fails here.
    EXPECT_EQ(static_cast<std::uint32_t>(*origin), 2u);
    EXPECT_TRUE(listener.onMessageThread);
    EXPECT_FALSE(listener.sawPad);
    bus.removeListener(listener);
}

} // namespace

} // namespace actionCatalogueTests
