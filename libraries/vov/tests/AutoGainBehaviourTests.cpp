/*
 * Runs the auto-gain behaviours against an emulated device: starting and stopping runs, reading
 * the outcome of the last run, and setting the target level. A test describes its inputs in a
 * small text, calls start(), drives a behaviour and compares sent(), the writes that reached the
 * device, and heard(), the reports that reached the listener. Flags the host should find at the
 * beginning are stored before start(); later changes go through appSpace->set. forget() empties
 * both records between steps, so that each comparison sees one step only.
 */
#include "vov/behaviours/AutoGainBehaviours.h"

#include "vov/Exception.h"

#include "../../kdp/tests/DescriptionText.h"
#include "BehaviourDeviceFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace autoGainBehaviourTests
{

namespace
{

using behaviourtest::BehaviourDevice;
using Strings = std::vector<std::string>;
using vov::AutoGainResult;

std::string message(const utils::Error& error)
{
    return error.what();
}

// Inputs 1 to n (pins 128 on) have "auto-gain" at element i - 1 of "autogainInProgress" and
// their exit status at element i - 1 of "exitStatus"; "Spare" has neither. `odd` adds the
// controls of one more input, for descriptions that point somewhere they should not. The
// deferred flash request is notification 21.
std::string description(int inputs, const std::string& odd = {})
{
    std::string sources;
    // For i = 1 this gives "Input 2" on pin 129, with element 1 of both members.
    for (int i = 0; i < inputs; ++i)
        sources += fmt::format(R"({{"name": "Input {}", "type": "analogue", "router-pin": {}, "controls": {{
            "auto-gain": {{"member": "autogainInProgress", "index": {}}},
            "auto-gain-exit-status": {{"member": "exitStatus", "index": {}}}}}}},)",
            i + 1, 128 + i, i, i);
    if (! odd.empty())
        sources += fmt::format(R"({{"name": "Odd", "type": "analogue", "router-pin": 140, "controls": {{{}}}}},)", odd);
    // Spare comes last because the sources before it end in a comma and the last element of a JSON
    // array must not.
    sources += R"({"name": "Spare", "type": "analogue", "router-pin": 150})";
    // The fixed offsets limit the number of inputs: flags take one byte each from 0 and must end
    // by 8, statuses take four each from 8 and must end by 40, so at most eight inputs fit.
    return kdptest::descriptionText(
        fmt::format(R"({{"product-name": "Auto Gain Interface", "sources": [{}]}})", sources),
        fmt::format(
            R"("enums": {{"eDEV_KDP_USER_MESSAGE_TYPE": {{"type": "uint8", "enumerators": {{"eMSG_FLASH_CTRL_DEFERRED": 21}}}}}},
  "structs": {{"APP_SPACE": {{"members": {{
    "autogainInProgress": {{"type": "bool", "offset": 0, "size": {0}, "array-shape": [{0}]}},
    "exitStatus": {{"type": "int32", "offset": 8, "size": {1}, "array-shape": [{0}]}},
    "meanTargetNegDBFS": {{"type": "int32", "offset": 40, "size": 4}},
    "peakTargetNegDBFS": {{"type": "int32", "offset": 44, "size": 4}}
  }}}}}})",
            inputs, 4 * inputs));
}

// Source ids are the router pins of the description, so input n is source 127 + n: input 2 is 129.
std::vector<vov::SourceId> inputs(std::initializer_list<int> numbers)
{
    std::vector<vov::SourceId> sources;
    for (const int n : numbers)
        sources.emplace_back(127 + n);
    return sources;
}

// These ids have to follow the pins that description() gives to "Spare" and "Odd".
const vov::SourceId spare { 150 };
const vov::SourceId odd { 140 };

// Four inputs unless a derived fixture passes its own description.
class AutoGain : public BehaviourDevice
{
protected:
    explicit AutoGain(const std::string& text = description(4))
        : BehaviourDevice(text)
    {
    }

    // Call this after start(): context is null until then.
    vov::kdp::SingleAutoGainBehaviour single()
    {
        return vov::kdp::SingleAutoGainBehaviour(
            std::in_place_type<vov::kdp::StandardSingleAutoGainBehaviour>, *context);
    }
};

// A request for a single input that has the control writes only its element: input 2 is one byte
// at autogainInProgress+1. An empty request succeeds and writes nothing.
TEST_F(AutoGain, OneInputWithItsOwnFieldIsWrittenAlone)
{
    start();
    auto autoGain = single();
    ASSERT_TRUE(autoGain.start(*context, {}));
    EXPECT_TRUE(sent().empty());

    ASSERT_TRUE(autoGain.start(*context, inputs({ 2 })));
    EXPECT_EQ(sent(), (Strings { "autogainInProgress+1: 1" }));
    EXPECT_EQ(heard(), (Strings { "auto gain 129 true" }));
    EXPECT_EQ(autoGain.currentState(*context, vov::SourceId(129)), vov::SingleAutoGainState::inProgress);
    // The neighbouring input stays idle, so the state is read per element and not for the member
    // as a whole.
    EXPECT_EQ(autoGain.currentState(*context, vov::SourceId(128)), vov::SingleAutoGainState::idle);

    // Without this the write of the start would still be in sent() and the comparison after stop
    // would fail.
    forget();
    ASSERT_TRUE(autoGain.stop(*context, inputs({ 2 })));
    EXPECT_EQ(sent(), (Strings { "autogainInProgress+1: 0" }));

    // A source without the control gives an error of its own type, not an idle state.
    const auto state = autoGain.currentState(*context, spare);
    ASSERT_FALSE(state);
    EXPECT_TRUE(state.error().as<vov::ControlNotSupportedOnChannel>() != nullptr);
    EXPECT_EQ(message(state.error()), "auto-gain control not supported on given channel");
}

// One request and its effect: before and after hold one flag per input in element order, requested
// holds input numbers counted from 1, and running chooses between start and stop.
struct PairCase
{
    const char* name;
    int inputs;
    std::vector<int> before;
    std::vector<int> requested;
    bool running;
    std::vector<int> after;
};

// GetParam() is static, so it may be used to build the description while the base class is still
// being constructed.
class AutoGainPairs : public AutoGain, public ::testing::WithParamInterface<PairCase>
{
protected:
    AutoGainPairs()
        : AutoGain(description(GetParam().inputs))
    {
    }
};

// A pair of inputs with the control changes only when its first input is asked for; the rest of
// the member goes back as it was read.
TEST_P(AutoGainPairs, ManyInputsAreWrittenAsTheWholeMember)
{
    const auto& c = GetParam();
    // One byte per flag, because the member is an array of bool; stored before start() so that the
    // host finds them as the device's state.
    for (std::size_t i = 0; i < c.before.size(); ++i)
        store("autogainInProgress", { c.before[i] }, static_cast<std::uint32_t>(i));
    start();
    auto autoGain = single();
    std::vector<vov::SourceId> requested;
    // The same mapping as inputs(), which takes an initializer_list and so cannot take this
    // vector.
    for (const int n : c.requested)
        requested.emplace_back(127 + n);

    const auto result = c.running ? autoGain.start(*context, requested) : autoGain.stop(*context, requested);
    ASSERT_TRUE(result) << message(result.error());
    // A write from the start of the member has no "+offset" in its text, so FirstPair expects
    // "autogainInProgress: 1 1 1 0".
    std::string written = "autogainInProgress:";
    for (const int flag : c.after)
        written += fmt::format(" {}", flag);
    EXPECT_EQ(sent(), (Strings { written }));
}

// In the second case input 2 is ignored because input 1, which leads its pair, was not asked for;
// input 3 leads the next pair and is set, while input 4 was not requested and stays 0. With three
// inputs, input 3 has no partner and keeps its 0 although requested. Number 23 becomes source 150,
// "Spare": it has no element to change, so the member goes back as 1 0.
INSTANTIATE_TEST_SUITE_P(Requests, AutoGainPairs,
    ::testing::Values(PairCase { "FirstPair", 4, { 0, 0, 1, 0 }, { 1, 2 }, true, { 1, 1, 1, 0 } },
        PairCase { "SecondOfOnePairAndFirstOfTheNext", 4, { 0, 0, 0, 0 }, { 2, 3 }, true, { 0, 0, 1, 0 } },
        PairCase { "LastOfAnOddCountIsNeverVisited", 3, { 0, 0, 0 }, { 1, 3 }, true, { 1, 0, 0 } },
        PairCase { "StopAll", 4, { 1, 1, 1, 1 }, { 1, 2, 3, 4 }, false, { 0, 0, 0, 0 } },
        PairCase { "OneInputWithoutAFieldWritesTheMemberBack", 2, { 1, 0 }, { 23 }, true, { 1, 0 } }),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

// oddControls is the JSON put into the controls of "Odd"; failure is the expected message, or null
// where any error will do.
struct BrokenCase
{
    const char* name;
    const char* oddControls;
    const char* failure;
};

class AutoGainOverBrokenFields : public AutoGain, public ::testing::WithParamInterface<BrokenCase>
{
protected:
    AutoGainOverBrokenFields()
        : AutoGain(description(2, GetParam().oddControls))
    {
    }
};

// The whole member is written back: an element that was not read from its own place would
// overwrite the device's state with something else.
TEST_P(AutoGainOverBrokenFields, NothingIsWrittenBackThatWasNotRead)
{
    start();
    auto autoGain = single();
    // Both requested inputs are sound; it is the field of "Odd", which nobody asked for, that has
    // to make the request fail.
    const auto result = autoGain.start(*context, inputs({ 1, 2 }));
    ASSERT_FALSE(result);
    if (GetParam().failure != nullptr)
    {
        EXPECT_EQ(message(result.error()), GetParam().failure);
    }
    EXPECT_TRUE(sent().empty());
}

// The member has two elements here, so index 5 lies beyond it and index 0 already belongs to Input
// 1. "missing" is not in the structure at all; the text of that read error is not compared.
INSTANTIATE_TEST_SUITE_P(Fields, AutoGainOverBrokenFields,
    ::testing::Values(
        BrokenCase { "IndexBeyondTheMember", R"("auto-gain": {"member": "autogainInProgress", "index": 5})",
            "auto-gain field index 5 is out of range" },
        BrokenCase { "IndexUsedTwice", R"("auto-gain": {"member": "autogainInProgress", "index": 0})",
            "auto-gain field index 0 is used twice" },
        BrokenCase { "UnreadableField", R"("auto-gain": {"member": "missing", "index": 2})", nullptr }),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// Nothing is called on autoGain between the changes: the reports follow from the member changing.
// Element 2 is reported as source 130.
TEST_F(AutoGain, ChangesReportTheInputsOfTheChangedElements)
{
    start();
    auto autoGain = single();
    ASSERT_TRUE(appSpace->set("autogainInProgress", true, { 2 }));
    EXPECT_EQ(heard(), (Strings { "auto gain 130 true" }));

    // Setting the whole array reports every element, also those that keep their value: 130 was
    // already true and is heard again.
    forget();
    kdp::appspace::ArrayValue all;
    for (const bool running : { true, false, true, true })
        kdp::appspace::addElement(all, running);
    ASSERT_TRUE(appSpace->set("autogainInProgress", all));
    EXPECT_EQ(
        heard(), (Strings { "auto gain 128 true", "auto gain 129 false", "auto gain 130 true", "auto gain 131 true" }));
}

// The status is set at element 1 and read through source 129 in every pass, with one behaviour
// object, so the answer must follow the stored value and not an earlier read.
TEST_F(AutoGain, ExitStatusesGiveTheOutcomeOfTheLastRun)
{
    start();
    const vov::kdp::AutoGainResultBehaviour results { vov::kdp::StandardAutoGainResultBehaviour {} };
    struct Case
    {
        std::int32_t status;
        AutoGainResult result;
    };
    // Several statuses share an outcome: 0 and 1 succeed, while 3, 5 and -1 fail. An outcome
    // therefore cannot be turned back into its status.
    const Case cases[] = {
        { 0, AutoGainResult::succeeded },
        { 1, AutoGainResult::succeeded },
        { 2, AutoGainResult::failedOther },
        { 3, AutoGainResult::failed },
        { 5, AutoGainResult::failed },
        { 6, AutoGainResult::cancelled },
        { 7, AutoGainResult::cancelledOther },
        { -1, AutoGainResult::failed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        ASSERT_TRUE(appSpace->set<std::int32_t>("exitStatus", c.status, { 1 }));
        EXPECT_EQ(results.get(*context, vov::SourceId(129)), c.result);
    }
    const auto missing = results.get(*context, spare);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().as<vov::ControlNotSupportedOnChannel>() != nullptr);
}

// "Odd" has the control, but it points to a member that the structure does not contain.
class AutoGainWithUnreadableStatus : public AutoGain
{
protected:
    AutoGainWithUnreadableStatus()
        : AutoGain(description(1, R"("auto-gain-exit-status": {"member": "missing", "index": 0})"))
    {
    }
};

// Success would tell the user that a gain was set that the device may never have set.
TEST_F(AutoGainWithUnreadableStatus, AnUnreadableStatusIsAFailureToRead)
{
    start();
    const vov::kdp::AutoGainResultBehaviour results { vov::kdp::StandardAutoGainResultBehaviour {} };
    const auto result = results.get(*context, odd);
    ASSERT_FALSE(result);
    // The control is described, so the error must differ from the one for a source that has no
    // control, such as "Spare" above.
    EXPECT_FALSE(result.error().as<vov::ControlNotSupportedOnChannel>() != nullptr);
}

// The mean is the level rounded to whole decibels with its sign dropped, and the peak is 6 less
// but not below 0: -18.4 dB gives 18 and 12, -18.6 gives 19 and 13, and -3 gives 3 and 0. Silence
// and levels as low as -140 dB are held at 128, with a peak of 122.
TEST_F(AutoGain, TargetLevelsAreStoredAsWholeDecibelsBelowFullScale)
{
    start();
    vov::kdp::DeviceLevelBehaviour target(std::in_place_type<vov::kdp::StandardAutoGainTargetLevelBehaviour>, *context);
    struct Case
    {
        utils::Level level;
        int mean;
        int peak;
    };
    const Case cases[] = {
        { utils::Decibels(-18.4).toLevel(), 18, 12 },
        { utils::Decibels(-18.6).toLevel(), 19, 13 },
        { utils::Decibels(-3).toLevel(), 3, 0 },
        { utils::Decibels(-0.3).toLevel(), 0, 0 },
        { utils::Decibels(0).toLevel(), 0, 0 },
        { utils::Level(0.0f), 128, 122 },
        { utils::Decibels(-140).toLevel(), 128, 122 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level.toDecibels());
        forget();
        ASSERT_TRUE(target.set(*context, c.level));
        // Both members are int32 in little-endian order, so these small values fill the first byte
        // and leave three zeros. The flash request has to follow both writes.
        EXPECT_EQ(sent(),
            (Strings { fmt::format("meanTargetNegDBFS: {} 0 0 0", c.mean),
                fmt::format("peakTargetNegDBFS: {} 0 0 0", c.peak), "notify 21" }));
        // The fraction is lost on the way: -18.4 dB reads back as -18. A stored 128 reads back as
        // silence.
        EXPECT_EQ(target.get(*context), c.mean == 128 ? utils::Level(0.0f) : utils::Decibels(-c.mean).toLevel());
    }

    // A level above full scale is refused before anything is written, so neither member nor flash
    // request may appear.
    forget();
    const auto positive = target.set(*context, utils::Decibels(1).toLevel());
    ASSERT_FALSE(positive);
    EXPECT_EQ(message(positive.error()), "Auto-gain target level cannot be positive");
    EXPECT_TRUE(sent().empty());
}

// A change of the peak alone is not reported, since the peak follows from the mean whenever a
// target is set.
TEST_F(AutoGain, OnlyTheMeanTargetIsReadAndReported)
{
    start();
    vov::kdp::DeviceLevelBehaviour target(std::in_place_type<vov::kdp::StandardAutoGainTargetLevelBehaviour>, *context);
    struct Case
    {
        const char* member;
        std::int32_t stored;
        Strings heard;
    };
    const Case cases[] = {
        { "meanTargetNegDBFS", 20, { "target -20.0 dB" } },
        { "peakTargetNegDBFS", 3, {} },
        { "meanTargetNegDBFS", 127, { "target -127.0 dB" } },
        { "meanTargetNegDBFS", 128, { "target -128.0 dB" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{} {}", c.member, c.stored));
        forget();
        ASSERT_TRUE(appSpace->set<std::int32_t>(c.member, c.stored, { 0 }));
        EXPECT_EQ(heard(), c.heard);
    }
    // The last case left 128 in the mean, which get() returns as silence although the report was
    // written as -128.0 dB.
    EXPECT_EQ(target.get(*context), utils::Level(0.0f));
}

} // namespace

} // namespace autoGainBehaviourTests
