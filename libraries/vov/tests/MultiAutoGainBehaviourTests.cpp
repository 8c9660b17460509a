/*
 * Drives the auto gain behaviour against a test device whose app space holds the machine's state,
 * its channel bitmap and the two buffers the host writes. Requests are checked by the buffer
 * writes they cause, in order. The machine's side is played by writing state keys and bitmaps
 * straight into the app space, then asking for the current state or looking at what the listener
 * heard. The tests choose the state with enter() and call forget() before the step they check, so
 * that earlier traffic stays out of the comparison.
 */
#include "vov/behaviours/MultiAutoGainBehaviour.h"

#include "../../kdp/tests/DescriptionText.h"
#include "BehaviourDeviceFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace multiAutoGainBehaviourTests
{

namespace
{

using behaviourtest::BehaviourDevice;
using kdp::appspace::EnumKey;
using Strings = std::vector<std::string>;
using vov::MultiAutoGainState;
using RunRequest = vov::kdp::multiAutoGain::Run;
using SelectRequest = vov::kdp::multiAutoGain::Select;

// Ten sources, "Input 1" to "Input 10" on pins 128 to 137: only the first eight fit a bitmap.
// "MAGSM_StateId_CALIBRATE" is a state key the host does not know.
std::string description()
{
    std::string sources;
    for (int i = 0; i < 10; ++i)
        sources += fmt::format(
            R"({}{{"name": "Input {}", "type": "analogue", "router-pin": {}}})", i == 0 ? "" : ",", i + 1, 128 + i);
    // The members are packed without padding: the state takes one byte at offset 8, so the
    // four-byte bitmap starts at 9.
    return kdptest::descriptionText(
        fmt::format(R"({{"product-name": "Auto Gain Interface", "sources": [{}]}})", sources),
        R"("enums": {"eMAGSM_StateId": {"type": "uint8", "enumerators": {
      "MAGSM_StateId_IDLE": 0, "MAGSM_StateId_ROOT": 1, "MAGSM_StateId_ERROR": 2, "MAGSM_StateId_SHUTDOWN": 3,
      "MAGSM_StateId_READY_MODE": 4, "MAGSM_StateId_ENTER_MODE": 5, "MAGSM_StateId_FAST_START": 6,
      "MAGSM_StateId_SETUP_SOUNDCHECK": 7, "MAGSM_StateId_WAIT_SOUNDCHECK": 8, "MAGSM_StateId_SHOW_RESULT": 9,
      "MAGSM_StateId_CALIBRATE": 10}}},
  "structs": {"APP_SPACE": {"members": {
    "magSendSignalBuffer": {"type": "int32", "offset": 0, "size": 4},
    "magNewChannelsBuffer": {"type": "int32", "offset": 4, "size": 4},
    "magCurrentState": {"type": "eMAGSM_StateId", "offset": 8, "size": 1},
    "magCurrentChannelBitmap": {"type": "int32", "offset": 9, "size": 4}
  }}})");
}

// Inputs are numbered from 1 and their pins from 128, so input n is source 127 + n.
std::vector<vov::SourceId> inputs(std::initializer_list<int> numbers)
{
    std::vector<vov::SourceId> sources;
    for (const int n : numbers)
        sources.emplace_back(127 + n);
    return sources;
}

// The int32 is expected as its four bytes, lowest first, so a signal number below 256 fills only
// the first.
std::string signal(int number)
{
    return fmt::format("magSendSignalBuffer: {} 0 0 0", number);
}

// Spells out the two low bytes, which is right for values from 0 to 0xFFFF: 0x82 becomes "130 0 0
// 0".
std::string bitmap(int bits)
{
    return fmt::format("magNewChannelsBuffer: {} {} 0 0", bits & 0xFF, bits >> 8);
}

class MultiAutoGain : public BehaviourDevice
{
protected:
    MultiAutoGain()
        : BehaviourDevice(description())
    {
    }

    // The behaviour is built after start(), which is why the member is optional.
    // std::in_place_type names the concrete type to construct inside the wrapper, and the tests
    // call it through the wrapper.
    void SetUp() override
    {
        start();
        autoGain.emplace(std::in_place_type<vov::kdp::StandardMultiAutoGainBehaviour>, *context);
    }

    // A failed ASSERT_TRUE returns from enter() only; the calling test is marked as failed but
    // runs on.
    void enter(const char* key) { ASSERT_TRUE(appSpace->set("magCurrentState", EnumKey(key), { 0 })); }

    std::optional<vov::kdp::MultiAutoGainBehaviour> autoGain;
};

TEST_F(MultiAutoGain, TheMachineIsMovedBySignalsAfterTheChannelsTheyNeed)
{
    struct Case
    {
        const char* name;
        const char* state;
        std::variant<SelectRequest, RunRequest> request;
        Strings sent;
    };
    // Signal 1 is sent first unless the machine is already selecting, as in READY_MODE and
    // ENTER_MODE. Channels must be written before the signal that uses them: inputs 1 and 3 are
    // bits 0 and 2, so 0b101 goes out ahead of signal 2. An empty request writes no bitmap.
    // Running without channels is signal 3; with inputs 2 and 8 it is bitmap 0x82, bits 1 and 7,
    // followed by signal 4.
    const Case cases[] = {
        { "select from idle", "MAGSM_StateId_IDLE", SelectRequest { inputs({ 1, 3 }) },
            { signal(1), bitmap(0b101), signal(2) } },
        { "select while selecting", "MAGSM_StateId_READY_MODE", SelectRequest { inputs({ 1, 3 }) },
            { bitmap(0b101), signal(2) } },
        { "enter while selecting", "MAGSM_StateId_ENTER_MODE", SelectRequest {}, {} },
        { "enter from idle", "MAGSM_StateId_ROOT", SelectRequest {}, { signal(1) } },
        { "enter from the results", "MAGSM_StateId_SHOW_RESULT", SelectRequest {}, { signal(1) } },
        { "enter from an unknown state", "MAGSM_StateId_CALIBRATE", SelectRequest {}, { signal(1) } },
        { "run the selection", "MAGSM_StateId_READY_MODE", RunRequest {}, { signal(3) } },
        { "run on channels", "MAGSM_StateId_IDLE", RunRequest { inputs({ 2, 8 }) }, { bitmap(0x82), signal(4) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        enter(c.state);
        // Comes after enter(), so that the comparison covers the writes of the request alone.
        forget();
        const auto started = autoGain->start(*context, c.request);
        ASSERT_TRUE(started) << started.error().what();
        EXPECT_EQ(sent(), c.sent);
    }

    // The last case put the machine in IDLE, and stopping still sends signal 0.
    forget();
    ASSERT_TRUE(autoGain->stop(*context));
    EXPECT_EQ(sent(), (Strings { signal(0) }));
}

TEST_F(MultiAutoGain, ABitmapHoldsOnlyTheFirstEightSources)
{
    struct Case
    {
        const char* name;
        std::vector<vov::SourceId> sources;
        int bits;
    };
    // A bit is the source's position in the device's list, not in the request: source 130 is the
    // third input, bit 2, hence 0x04 although it is named second. Sources that don't fit are
    // dropped without an error, and an empty list still writes a zero bitmap.
    const Case cases[] = {
        { "first and eighth", inputs({ 1, 8 }), 0x81 },
        { "ninth and tenth are left out", inputs({ 2, 9, 10 }), 0x02 },
        { "a source the device lacks is left out", { vov::SourceId(300), vov::SourceId(130) }, 0x04 },
        { "none", {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        forget();
        ASSERT_TRUE(vov::kdp::setChannelsBuffer(c.sources, *context));
        EXPECT_EQ(sent(), (Strings { bitmap(c.bits) }));
    }

    // Bits beyond the list stand for no source.
    const auto all = context->device().getSources();
    const std::vector<vov::Channel<vov::SourceId>> three(all.begin(), all.begin() + 3);
    EXPECT_EQ(vov::kdp::multiAutoGain::bitmapToChannels(0xFF, three), inputs({ 1, 2, 3 }));
    // -1 has all 32 bits set and the device has ten sources, yet only the low eight bits are read.
    EXPECT_EQ(vov::kdp::multiAutoGain::bitmapToChannels(-1, all), inputs({ 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST_F(MultiAutoGain, TheCurrentStateIsTheStateOfItsKeyWithTheChannelsOfItsBitmap)
{
    struct Case
    {
        const char* key;
        MultiAutoGainState state;
    };
    // Several keys share one state. ERROR and SHUTDOWN count as idle, and so does a key the host
    // does not know, instead of making the read fail.
    const Case cases[] = {
        { "MAGSM_StateId_IDLE", MultiAutoGainState::idle },
        { "MAGSM_StateId_ERROR", MultiAutoGainState::idle },
        { "MAGSM_StateId_SHUTDOWN", MultiAutoGainState::idle },
        { "MAGSM_StateId_ENTER_MODE", MultiAutoGainState::selection },
        { "MAGSM_StateId_SETUP_SOUNDCHECK", MultiAutoGainState::inProgress },
        { "MAGSM_StateId_FAST_START", MultiAutoGainState::inProgress },
        { "MAGSM_StateId_SHOW_RESULT", MultiAutoGainState::showResult },
        { "MAGSM_StateId_CALIBRATE", MultiAutoGainState::idle },
    };
    // Bit 8 lies beyond the low eight bits.
    ASSERT_TRUE(appSpace->set<std::int32_t>("magCurrentChannelBitmap", 0x105, { 0 }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        enter(c.key);
        const auto current = autoGain->currentState(*context);
        ASSERT_TRUE(current);
        EXPECT_EQ(current->state, c.state);
        // 0x105 has bits 0, 2 and 8 set; without bit 8 that leaves inputs 1 and 3. They are given
        // in idle states too.
        EXPECT_EQ(current->channels, inputs({ 1, 3 }));
    }
}

TEST_F(MultiAutoGain, OnlyChangesOfTheStateValueAreReported)
{
    struct Case
    {
        const char* from;
        const char* to;
        Strings heard;
    };
    // A report depends on the state a key stands for, not on the key. FAST_START and
    // WAIT_SOUNDCHECK are both in progress, so moving between them is silent, while IDLE to
    // FAST_START gives 2. ROOT and the unknown key both count as idle.
    const Case cases[] = {
        { "MAGSM_StateId_READY_MODE", "MAGSM_StateId_ENTER_MODE", {} },
        { "MAGSM_StateId_FAST_START", "MAGSM_StateId_WAIT_SOUNDCHECK", {} },
        { "MAGSM_StateId_WAIT_SOUNDCHECK", "MAGSM_StateId_SHOW_RESULT", { "multi state 3" } },
        { "MAGSM_StateId_IDLE", "MAGSM_StateId_FAST_START", { "multi state 2" } },
        { "MAGSM_StateId_SHOW_RESULT", "MAGSM_StateId_CALIBRATE", { "multi state 0" } },
        { "MAGSM_StateId_ROOT", "MAGSM_StateId_CALIBRATE", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{} to {}", c.from, c.to));
        enter(c.from);
        // Reaching the starting state may itself be reported, so that is dropped before the change
        // under test.
        forget();
        enter(c.to);
        EXPECT_EQ(heard(), c.heard);
    }

    // Bitmap changes are reported apart from the state. Bits 0 and 2 of 0x105 name sources 128 and
    // 130, and clearing the bitmap is reported as well, with an empty list.
    forget();
    ASSERT_TRUE(appSpace->set<std::int32_t>("magCurrentChannelBitmap", 0x105, { 0 }));
    ASSERT_TRUE(appSpace->set<std::int32_t>("magCurrentChannelBitmap", 0, { 0 }));
    EXPECT_EQ(heard(), (Strings { "multi channels 128 130", "multi channels" }));
}

} // namespace

} // namespace multiAutoGainBehaviourTests
