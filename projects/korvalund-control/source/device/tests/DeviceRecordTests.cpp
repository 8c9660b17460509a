/*
 * Checks the records for one device input and one device output against three conditions: a
 * control that is absent, one that is present, and lookup in lists. Helpers build channels from a
 * bare id and reduce a result to its not-implemented message, so failures can be compared as plain
 * text. The input tests start with a record holding only its source, then fill in controls to see
 * that a change reaches its own value and leaves its neighbours alone. The output test takes the
 * same path with records made from destination channels.
 */
#include "device/DeviceInput.h"
#include "device/DeviceOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace tamberly
{
namespace deviceRecordTests
{

namespace
{

using Mode = DeviceInput::Mode;

// Equal ids give equal channels, which the list tests rely on when they compare whole channels.
// The id also becomes the 16-bit channel number and the decimal suffix of the name, so 0x80 gives
// 128 and "In 128".
vov::Channel<vov::SourceId> sourceChannel(int id)
{
    return { vov::SourceId { id }, vov::ChannelType::analogue, std::uint16_t(id), "In " + std::to_string(id), "" };
}

vov::Channel<vov::DestinationId> destinationChannel(int id)
{
    return { vov::DestinationId { id }, vov::ChannelType::analogue, std::uint16_t(id), "Out " + std::to_string(id),
        "" };
}

// The message of a vov::NotImplemented error; nothing for success or any other error.
template <typename T>
std::optional<std::string> notImplementedMessage(const vov::Result<T>& result)
{
    // Success is ruled out first because the error may be read only from a failed result. Both
    // success and a different error come back as no message, so a comparison with an expected name
    // fails for either.
    if (result.has_value() || ! result.error().template is<vov::NotImplemented>())
        return std::nullopt;
    return result.error().what();
}

// Adapts a const getter for the case table. A getter pointer fits both overloads and this more
// specialised one wins; a getter that is not const would fall through to the other, whose plain
// function call does not compile for a member pointer.
template <typename T>
std::function<std::optional<std::string>(DeviceInput&)> call(vov::Result<T> (DeviceInput::*accessor)() const)
{
    return [accessor](DeviceInput& input) { return notImplementedMessage((input.*accessor)()); };
}

template <typename F>
std::function<std::optional<std::string>(DeviceInput&)> call(F&& change)
{
    // The callable is captured by copy because the returned function is stored in a table and
    // outlives the temporary lambda passed in.
    return [change](DeviceInput& input) { return notImplementedMessage(change(input)); };
}

const utils::Level zeroDb { 1.0f };
// Levels are linear amplitude factors, so these ranges run from 0 dB and from 7 dB (20 *
// log10(2.2387211)) up to 70 dB. The differing lower ends let a comparison notice if the two
// ranges were swapped.
const vov::GainRange micRange { utils::Level { 1.0f }, utils::Level { 3162.2776f } };
const vov::GainRange instrumentRange { utils::Level { 2.2387211f }, utils::Level { 3162.2776f } };

} // namespace

// Runs every table entry against a record that has nothing but a source. Each call must fail with
// its own name as the message and leave the record equal to what it was, so a setter may not
// create the control it was asked to change.
TEST(DeviceInput, AnInputWithOnlyItsSourceFailsEveryAccessorWithTheAccessorsOwnName)
{
    struct Case
    {
        const char* name;
        std::function<std::optional<std::string>(DeviceInput&)> access;
    };
    // The name must match the accessor's spelling exactly, since it is both the expected error
    // text and the trace label. A new accessor that reports a missing control needs a row here to
    // be covered.
    const Case cases[] = {
        { "setPhantomPower", call([](DeviceInput& i) { return i.setPhantomPower(true); }) },
        { "getPhantomPower", call(&DeviceInput::getPhantomPower) },
        { "setPad", call([](DeviceInput& i) { return i.setPad(true); }) },
        { "getPad", call(&DeviceInput::getPad) },
        { "setHighPassFilterEnabled", call([](DeviceInput& i) { return i.setHighPassFilterEnabled(true); }) },
        { "getHighPassFilterEnabled", call(&DeviceInput::getHighPassFilterEnabled) },
        { "setInsertEnabled", call([](DeviceInput& i) { return i.setInsertEnabled(true); }) },
        { "getInsertEnabled", call(&DeviceInput::getInsertEnabled) },
        { "setVelvane", call([](DeviceInput& i) { return i.setVelvane(true); }) },
        { "getVelvane", call(&DeviceInput::getVelvane) },
        { "setVelvaneMode", call([](DeviceInput& i) { return i.setVelvaneMode(vov::VelvaneMode::presenceAndDrive); }) },
        { "getVelvaneMode", call(&DeviceInput::getVelvaneMode) },
        { "setLinked", call([](DeviceInput& i) { return i.setLinked(true); }) },
        { "getIsLinked", call(&DeviceInput::getIsLinked) },
        { "getLinkedChannelId", call(&DeviceInput::getLinkedChannelId) },
        { "setPeakwardEnabled", call([](DeviceInput& i) { return i.setPeakwardEnabled(true); }) },
        { "getPeakwardEnabled", call(&DeviceInput::getPeakwardEnabled) },
        { "setInputType", call([](DeviceInput& i) { return i.setInputType(vov::InputType::instrument); }) },
        { "getInputType", call(&DeviceInput::getInputType) },
        { "setInputMode", call([](DeviceInput& i) { return i.setInputMode(Mode::inst); }) },
        { "getInputMode", call(&DeviceInput::getInputMode) },
        { "setPreampGain", call([](DeviceInput& i) { return i.setPreampGain(zeroDb); }) },
        { "getPreampGain", call(&DeviceInput::getPreampGain) },
        { "setAutoGainInProgress", call([](DeviceInput& i) { return i.setAutoGainInProgress(true); }) },
        { "getAutoGainInProgress", call(&DeviceInput::getAutoGainInProgress) },
        { "setAutoGainResult",
            call([](DeviceInput& i) { return i.setAutoGainResult(vov::AutoGainResult::succeeded); }) },
        { "getAutoGainResult", call(&DeviceInput::getAutoGainResult) },
        { "getAutoGainSabotageMode", call(&DeviceInput::getAutoGainSabotageMode) },
        { "setImpedanceMode", call([](DeviceInput& i) { return i.setImpedanceMode(vov::ImpedanceMode::high); }) },
        { "getImpedance", call(&DeviceInput::getImpedance) },
        { "setLineBoost", call([](DeviceInput& i) { return i.setLineBoost(zeroDb); }) },
        { "getLineBoost", call(&DeviceInput::getLineBoost) },
        { "setConsoleEnabled", call([](DeviceInput& i) { return i.setConsoleEnabled(vov::Enabled { true }); }) },
        { "setConsoleAmount", call([](DeviceInput& i) { return i.setConsoleAmount(3); }) },
        { "getConsoleEnabled", call(&DeviceInput::getConsoleEnabled) },
        { "getConsole", call(&DeviceInput::getConsole) },
        { "setDriveEnabled", call([](DeviceInput& i) { return i.setDriveEnabled(vov::Enabled { true }); }) },
        { "setDriveAmount", call([](DeviceInput& i) { return i.setDriveAmount(3); }) },
        { "getDrive", call(&DeviceInput::getDrive) },
    };

    const auto bare = DeviceInput {}.withSource(sourceChannel(0x80));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps a setter that wrongly changes the record from affecting
        // the rows after it.
        auto input = bare;
        EXPECT_EQ(c.access(input), std::optional<std::string>(c.name));
        EXPECT_EQ(input, bare);
    }

    // The list of input types reports absence as an empty list instead of an error, so it is
    // checked outside the table.
    EXPECT_TRUE(bare.getAvailableInputTypes().empty());
    auto input = bare;
    // This setter succeeds even though the record has no such value yet, unlike the setters in the
    // table. Its getter is in the table, because it fails until a mode has been set.
    EXPECT_TRUE(input.setAutoGainSabotageMode(DeviceInput::AutoGainSabotageMode::fail).has_value());
    EXPECT_EQ(input.getAutoGainSabotageMode(), DeviceInput::AutoGainSabotageMode::fail);
}

// Starts from a record with its controls filled in and applies changes one after another to the
// same object, so later expectations include the effect of earlier steps.
TEST(DeviceInput, PresentControlsChangeOnlyWhatTheirAccessorNames)
{
    auto input = DeviceInput {}
                     .withSource(sourceChannel(0x80))
                     .withPreampGain({ zeroDb, micRange, instrumentRange })
                     .withInputMode(Mode::line)
                     .withAvailableInputModes({ Mode::line, Mode::inst })
                     .withConsole({ vov::Enabled { false }, { 1, 0, 10 } })
                     .withDrive({ vov::Enabled { false }, { 2, 0, 10 } });
    // Options listed without a flag start out available, which the checks on the first line boost
    // option below depend on.
    input.impedance = vov::ValueWithOptions<vov::ImpedanceMode> { vov::ImpedanceMode::low,
        { { vov::ImpedanceMode::low }, { vov::ImpedanceMode::high } } };
    input.lineBoost = vov::ValueWithOptions<utils::Level> { utils::Level { 1.0f },
        { { utils::Level { 1.0f } }, { utils::Level { 3.9810717f } } } };

    const utils::Level gain { 10.0f };
    ASSERT_TRUE(input.setPreampGain(gain).has_value());
    // The level moves from 1.0 to 10.0 while both ranges stay as they were built.
    EXPECT_EQ(input.getPreampGain(), (DeviceInput::LevelWithRange { gain, micRange, instrumentRange }));

    // The input type is not stored separately here: setting it moves the mode from line to inst,
    // and the getter then reports instrument. The available types likewise follow the available
    // modes, in the same order.
    ASSERT_TRUE(input.setInputType(vov::InputType::instrument).has_value());
    EXPECT_EQ(input.inputMode, Mode::inst);
    EXPECT_EQ(input.getInputType(), vov::InputType::instrument);
    EXPECT_EQ(input.getAvailableInputTypes(), (std::vector { vov::InputType::line, vov::InputType::instrument }));

    // Amount and enabled flag change independently. Console goes from 1 to 7 and stays disabled,
    // while drive becomes enabled and keeps its amount of 2.
    ASSERT_TRUE(input.setConsoleAmount(7).has_value());
    ASSERT_TRUE(input.setDriveEnabled(vov::Enabled { true }).has_value());
    EXPECT_EQ(input.getConsole(), (vov::Console { vov::Enabled { false }, { 7, 0, 10 } }));
    EXPECT_EQ(input.getConsoleEnabled(), vov::Enabled { false });
    EXPECT_EQ(input.getDrive(), (vov::Drive { vov::Enabled { true }, { 2, 0, 10 } }));

    // An impedance that is not offered changes nothing and does not fail.
    const auto beforeMissingImpedance = input;
    input.setImpedanceModeAvailable(vov::ImpedanceMode::zeq110, false);
    EXPECT_EQ(input, beforeMissingImpedance);
    input.setImpedanceModeAvailable(vov::ImpedanceMode::high, false);
    EXPECT_FALSE(bool(input.impedance->options[1].available));

    // +12 dB as written in a model table is not bit-equal to the stored boost, yet within 0.0001 dB.
    input.setLineBoostAvailable(utils::Decibels { 12.00005 }.toLevel(), false);
    EXPECT_TRUE(bool(input.lineBoost->options[0].available));
    EXPECT_FALSE(bool(input.lineBoost->options[1].available));
    // 12.001 dB is 0.001 dB from the stored boost, ten times the tolerance, so nothing matches.
    // Asking for true after the earlier false makes a wrong match visible, because the flag would
    // flip back.
    input.setLineBoostAvailable(utils::Decibels { 12.001 }.toLevel(), true);
    EXPECT_FALSE(bool(input.lineBoost->options[1].available));
}

TEST(DeviceInput, StaticHelpersFindConvertAndMap)
{
    struct SabotageCase
    {
        const char* text;
        DeviceInput::AutoGainSabotageMode expected;
    };
    // Matching is case-sensitive, and text that matches no mode falls back to dontSabotage: "Fail"
    // does not select fail.
    const SabotageCase sabotageCases[] = {
        { "dontSabotage", DeviceInput::AutoGainSabotageMode::dontSabotage },
        { "fail", DeviceInput::AutoGainSabotageMode::fail },
        { "Fail", DeviceInput::AutoGainSabotageMode::dontSabotage },
        { "", DeviceInput::AutoGainSabotageMode::dontSabotage },
    };
    for (const auto& c : sabotageCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DeviceInput::toAutoGainSabotageMode(c.text), c.expected);
    }
    EXPECT_EQ(
        DeviceInput::toAutoGainResult(DeviceInput::AutoGainSabotageMode::dontSabotage), vov::AutoGainResult::succeeded);
    EXPECT_EQ(DeviceInput::toAutoGainResult(DeviceInput::AutoGainSabotageMode::fail), vov::AutoGainResult::failed);
    // A value outside the named modes maps to failed, so an unexpected number cannot pass for
    // success.
    EXPECT_EQ(DeviceInput::toAutoGainResult(DeviceInput::AutoGainSabotageMode { 7 }), vov::AutoGainResult::failed);

    DeviceInput::List empty;
    EXPECT_EQ(DeviceInput::findWithId(empty, vov::SourceId { 0x80 }), empty.end());

    // Two entries share id 0x81 and differ only in pad, which shows how duplicates are treated.
    DeviceInput::List inputs { DeviceInput {}.withSource(sourceChannel(0x80)),
        DeviceInput {}.withSource(sourceChannel(0x81)).withPad(false),
        DeviceInput {}.withSource(sourceChannel(0x81)).withPad(true) };
    const auto& constInputs = inputs;
    // The first of the duplicates is found, at index 1. Going through the const reference selects
    // the lookup for const lists.
    EXPECT_EQ(DeviceInput::findWithId(constInputs, vov::SourceId { 0x81 }), constInputs.begin() + 1);
    EXPECT_EQ(DeviceInput::findWithId(inputs, vov::SourceId {}), inputs.end());
    // Lookup in a non-const list gives an iterator into the list itself, so the write turns
    // inputs[1].pad from false to true.
    DeviceInput::findWithId(inputs, vov::SourceId { 0x81 })->pad = true;
    EXPECT_EQ(inputs[1].pad, true);
    // Order and duplicates survive the conversion: three inputs give three sources, with 0x81
    // twice.
    EXPECT_EQ(DeviceInput::toSources(inputs),
        (std::vector { sourceChannel(0x80), sourceChannel(0x81), sourceChannel(0x81) }));
}

// Converts two destinations to outputs and back, then uses the second output to check absent and
// present controls.
TEST(DeviceOutput, OutputsFromDestinationsHaveNoControlsAndGiveTheirChannelsBack)
{
    const std::vector channels { destinationChannel(0x80), destinationChannel(0x81) };
    auto outputs = DeviceOutput::fromDestinations(channels);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(DeviceOutput::toDestinations(outputs), channels);

    // A reference, so the changes below act on the element in the list.
    auto& output = outputs[1];
    EXPECT_EQ(notImplementedMessage(output.setSplitToMono(true)), "setSplitToMono");
    EXPECT_EQ(notImplementedMessage(output.getSplitToMono()), "getSplitToMono");
    EXPECT_EQ(notImplementedMessage(output.setLevel(zeroDb)), "setLevel");
    EXPECT_EQ(notImplementedMessage(output.getLevel()), "getLevel");
    EXPECT_EQ(notImplementedMessage(output.setHardwareControlled(true)), "setHardwareControlled");
    EXPECT_EQ(notImplementedMessage(output.getHardwareControlled()), "getHardwareControlled");
    EXPECT_EQ(notImplementedMessage(output.setHeadphoneMute(true)), "setHeadphoneMute");
    EXPECT_EQ(notImplementedMessage(output.getHeadphoneMute()), "getHeadphoneMute");
    // After all the failed setters the output still equals one built from its channel alone.
    EXPECT_EQ(output, DeviceOutput { channels[1] });

    // Giving the level any value, even a default one, makes the control present; the same setter
    // that failed above now succeeds.
    output.level = utils::Level {};
    ASSERT_TRUE(output.setLevel(zeroDb).has_value());
    EXPECT_EQ(output.getLevel(), zeroDb);

    // The output is still found by its id although its level has changed since.
    EXPECT_EQ(DeviceOutput::findWithId(outputs, vov::DestinationId { 0x81 }), outputs.begin() + 1);
    DeviceOutput::List empty;
    EXPECT_EQ(DeviceOutput::findWithId(empty, vov::DestinationId { 0x81 }), empty.end());
}

} // namespace deviceRecordTests
} // namespace tamberly
