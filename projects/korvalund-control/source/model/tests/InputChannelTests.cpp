/*
 * Checks how an input channel is built from a device channel or a stereo link, written to and read
 * from a value tree, and compared with another. Small helpers make device sources and one richly
 * filled stereo pair, which the storage, logging and list tests reuse. The tolerant reading tests
 * feed hand-made nodes to the readers and state what a missing, unknown or out-of-range value
 * becomes. Two comparisons of controls are told apart: equality, under which a value missing on
 * one side counts as a difference, and match(), which skips such values.
 */
#include "model/InputChannel.h"

#include "TreeTestSupport.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamberly
{
namespace inputChannelTests
{

namespace
{

using Controls = InputChannel::Controls;

// Lets the tests state levels in decibels although a Level holds linear gain: decibels(0.0) is
// gain 1 and decibels(6.0) is about 1.995.
utils::Level decibels(double dB)
{
    return utils::Decibels { dB }.toLevel();
}

// The short name is fixed to "A1", which the tests expect back, while id, type and name are left
// to the caller. The name is a std::string, so text outside ASCII travels as bytes.
vov::Channel<vov::SourceId> deviceSource(int id, vov::ChannelType type, std::string name = "Analogue 1")
{
    return { vov::SourceId { id }, type, 0, std::move(name), "A1" };
}

// Every field set, with a stereo pair of halves, so that a round trip shows any field lost.
InputChannel fullyPopulatedStereoInput()
{
    // Dereferencing without a check relies on analogue being a type that fromVovChannel accepts.
    // For a refused type such as headphones the optional would be empty and the dereference
    // undefined.
    InputChannel left = *InputChannel::fromVovChannel(deviceSource(1, vov::ChannelType::analogue, "Input 1"));
    left.controls.phantomPower = true;
    InputChannel right = *InputChannel::fromVovChannel(deviceSource(2, vov::ChannelType::analogue, "Input 2"));
    // Set to false, not left unset: the two are different states of an optional control, and a
    // reader that confused them would fail the round trip. The halves also differ in the control
    // they set, so swapping them would show.
    right.controls.pad = false;

    InputChannel stereo;
    stereo.isAvailable = false;
    // The ids of the pair repeat those of its halves, 1 on the left and 2 on the right. The lookup
    // and flattening tests depend on this overlap.
    stereo.id = vov::SourceId { 1 };
    stereo.stereoLinkedId = vov::SourceId { 2 };
    stereo.postDspId = vov::SourceId { 41 };
    stereo.stereoLinkedPostDspId = vov::SourceId { 42 };
    stereo.type = InputChannel::Type::preamp;
    stereo.name = "Inputs 1-2";
    stereo.shortName = "1-2";
    stereo.isStereo = true;
    stereo.supportsAutoGain = true;
    // Both modes are available because the stored form does not keep this flag: it reads back as
    // true. The round trip test turns one of them off to show that.
    stereo.availableInputModes = { { InputChannel::Mode::line, vov::Available { true } },
        { InputChannel::Mode::inst, vov::Available { true } } };
    stereo.availableImpedanceModes = { { vov::ImpedanceMode::low, vov::Available { true } },
        { vov::ImpedanceMode::med, vov::Available { false } } };
    stereo.availableLineBoostValues
        = { { decibels(0.0), vov::Available { true } }, { decibels(6.0), vov::Available { false } } };
    // The values are given by position, so they must follow the declaration order of Controls. The
    // console is disabled yet carries amounts, which makes it a stored value distinct from no
    // console at all.
    stereo.controls = Controls { true, vov::Drive { vov::Enabled { true }, { 3, 0, 10 } }, false, true, true,
        vov::VelvaneMode::presenceAndDrive, false, InputChannel::Mode::inst, vov::ImpedanceMode::zeq110, decibels(0.0),
        vov::Console { vov::Enabled { false }, { 1, -2, 2 } }, true, true, decibels(24.0),
        vov::GainRange { decibels(0.0), decibels(1.0) } };
    // Left comes before right. Other tests address the halves by index, and flattened() hands them
    // out in this order.
    stereo.subChannels = { left, right };
    return stereo;
}

// Two empty optionals pass, one empty and one set fail. The assertion on has_value() must come
// first: it returns on a mismatch, so testing expected alone is enough before actual is
// dereferenced. Being an ASSERT in a helper, it leaves only this function and the calling test
// goes on.
void expectLevelsNear(const std::optional<utils::Level>& actual, const std::optional<utils::Level>& expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected)
    {
        EXPECT_TRUE(actual->isApproximatelyEqualTo(*expected, 1e-4f));
    }
}

TEST(InputChannel, FromDeviceChannelByType)
{
    struct Case
    {
        vov::ChannelType deviceType;
        std::optional<InputChannel::Type> expected;
    };
    // Analogue and dsp channels both become preamps, so the device type cannot be recovered from
    // the input type. The last three device types have no input type, and the conversion then
    // yields no channel instead of one with a default type.
    const Case cases[] = {
        { vov::ChannelType::analogue, InputChannel::Type::preamp },
        { vov::ChannelType::dsp, InputChannel::Type::preamp },
        { vov::ChannelType::adat, InputChannel::Type::adat },
        { vov::ChannelType::spdif, InputChannel::Type::spdif },
        { vov::ChannelType::host, InputChannel::Type::host },
        { vov::ChannelType::mixer, InputChannel::Type::mixer },
        { vov::ChannelType::headphones, std::nullopt },
        { vov::ChannelType::analogueInternal, std::nullopt },
        { vov::ChannelType::bluetooth, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.deviceType));
        const auto input = InputChannel::fromVovChannel(deviceSource(5, c.deviceType, "Über 5"));
        // Both sides must agree on whether there is a channel before either is dereferenced. For
        // the refused types the two are empty and the loop moves on, as there are no fields to
        // compare.
        ASSERT_EQ(input.has_value(), c.expected.has_value());
        if (! input)
            continue;
        EXPECT_EQ(input->type, *c.expected);
        EXPECT_EQ(input->id, vov::SourceId { 5 });
        // The device name arrives as UTF-8 bytes. Building the expected text with fromUTF8 makes
        // the umlaut one character, so a conversion that took the bytes one by one would fail
        // here.
        EXPECT_EQ(input->name, juce::String::fromUTF8("Über 5"));
        EXPECT_EQ(input->shortName, "A1");
        EXPECT_TRUE(input->isAvailable);
        EXPECT_FALSE(input->isStereo);
        // A device channel brings no control values, so a new input starts with default Controls.
        EXPECT_EQ(input->controls, Controls {});
    }
}

TEST(InputChannel, FromDeviceLinkTakesItsTypeFromTheCaller)
{
    // Neither half is a host channel. The pair becomes host because the caller passes that type,
    // while each half is converted from its own channel and stays a preamp.
    const std::vector channels { deviceSource(1, vov::ChannelType::analogue), deviceSource(2, vov::ChannelType::dsp) };
    const vov::ChannelLink<vov::Channel<vov::SourceId>> link { vov::SourceId { 1 }, vov::SourceId { 2 }, "Mic 1-2",
        "1-2" };

    const auto stereo = InputChannel::fromVovChannelLink(link, vov::ChannelType::host, channels);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->type, InputChannel::Type::host);
    EXPECT_TRUE(stereo->isStereo);
    EXPECT_EQ(stereo->id, vov::SourceId { 1 });
    EXPECT_EQ(stereo->stereoLinkedId, vov::SourceId { 2 });
    EXPECT_EQ(stereo->name, "Mic 1-2");
    ASSERT_EQ(stereo->subChannels.size(), 2u);
    EXPECT_EQ(stereo->subChannels[0].type, InputChannel::Type::preamp);
    EXPECT_EQ(stereo->subChannels[1].id, vov::SourceId { 2 });

    // Source 3 is not in the channel list, so the link has no right half to convert and the result
    // is empty, not a pair with one half.
    const vov::ChannelLink<vov::Channel<vov::SourceId>> dangling { vov::SourceId { 1 }, vov::SourceId { 3 }, "x", "x" };
    EXPECT_EQ(InputChannel::fromVovChannelLink(dangling, vov::ChannelType::analogue, channels), std::nullopt);
    // The link is refused as well when the type from the caller has no input type, even though
    // both halves could be converted.
    EXPECT_EQ(InputChannel::fromVovChannelLink(link, vov::ChannelType::headphones, channels), std::nullopt);
    // Here the given type is fine but the right half is a headphones channel, which has no input
    // type. One refused half refuses the whole pair.
    const std::vector withHeadphones { deviceSource(1, vov::ChannelType::analogue),
        deviceSource(2, vov::ChannelType::headphones) };
    EXPECT_EQ(InputChannel::fromVovChannelLink(link, vov::ChannelType::analogue, withHeadphones), std::nullopt);
}

TEST(InputChannel, TreeRoundTripKeepsEveryFieldButModeAvailability)
{
    auto input = fullyPopulatedStereoInput();
    // Turned off on purpose, to pin down that the availability of a mode is lost in the tree and
    // comes back as true. The expected value below differs from the input in just this flag.
    input.availableInputModes[1].available = vov::Available { false };
    const auto restored = InputChannel::fromValueTree(test::throughXml(InputChannel::toValueTree(input)));

    auto expected = input;
    expected.availableInputModes[1].available = vov::Available { true };
    // Levels come back through decibels; compare them with a tolerance, the rest exactly.
    expectLevelsNear(restored.controls.lineBoost, expected.controls.lineBoost);
    ASSERT_EQ(restored.availableLineBoostValues.size(), 2u);
    EXPECT_TRUE(restored.availableLineBoostValues[1].value.isApproximatelyEqualTo(decibels(6.0), 1e-4f));
    // An ASSERT, because the next line dereferences the range.
    ASSERT_TRUE(restored.controls.preampGainRange);
    EXPECT_TRUE(restored.controls.preampGainRange->maximum.isApproximatelyEqualTo(decibels(1.0), 1e-4f));
    // The levels were compared with a tolerance above, so the restored ones are taken over and
    // rounding cannot upset the exact comparison at the end. The preamp gain needs no such step,
    // since equality of Controls already allows it a tiny difference.
    expected.availableLineBoostValues = restored.availableLineBoostValues;
    expected.controls.lineBoost = restored.controls.lineBoost;
    expected.controls.preampGainRange = restored.controls.preampGainRange;
    EXPECT_EQ(restored, expected);
}

TEST(InputChannel, StoredFormHasTheFixedOrder)
{
    const auto node = InputChannel::toValueTree(fullyPopulatedStereoInput());
    juce::StringArray properties;
    for (int i = 0; i < node.getNumProperties(); ++i)
        properties.add(node.getPropertyName(i).toString());
    // The order in which properties are written is part of the contract here, not just their
    // names. The optional ids come last, after the channel type.
    EXPECT_EQ(properties.joinIntoString(","),
        "isAvailable,inputId,channelName,shortChannelName,isStereo,supportsAutoGain,channelType,stereoLinkedInputId,"
        "postDspInputId,stereoLinkedPostDspInputId");
    juce::StringArray children;
    for (const auto& child : node)
        children.add(child.getType().toString());
    // Input modes are written directly under the node, one child per mode, hence the repeated
    // name. Impedances and line boosts sit in one container child each, and the two halves follow
    // as nested Input nodes.
    EXPECT_EQ(children.joinIntoString(","),
        "Controls,availableInputMode,availableInputMode,impedanceOptions,lineBoostOptions,Input,Input");
    EXPECT_EQ(node.getChild(0)["linked"], juce::var(true));
    EXPECT_EQ(node.getChild(0)["impedance"], juce::var("zeq110"));
    EXPECT_EQ(node.getChild(0)["mode"], juce::var("inst"));
}

TEST(InputChannel, EmptyControlsAndOptionsWriteNothing)
{
    const auto input = *InputChannel::fromVovChannel(deviceSource(3, vov::ChannelType::adat));
    const auto node = InputChannel::toValueTree(input);
    // The Controls child is written even when it has no properties, whereas empty option lists,
    // missing halves and an unset linked id leave no trace.
    ASSERT_EQ(node.getNumChildren(), 1);
    EXPECT_EQ(node.getChild(0).getNumProperties(), 0);
    EXPECT_FALSE(node.hasProperty("stereoLinkedInputId"));
    EXPECT_EQ(InputChannel::fromValueTree(node), input);
}

TEST(InputChannel, ReadsControlsTolerantly)
{
    struct Case
    {
        const char* what;
        std::function<void(juce::ValueTree&)> store;
        std::function<void(const Controls&)> check;
    };
    // Each case writes one property and judges the result. Gains of -128 dB and below read as gain
    // 0, while -127.9 dB is still a real gain of about 0.0000004. A line boost of 1e30 is held to
    // 128 dB. Text that is no number leaves the gain unset instead of silent. An unknown mode is
    // dropped, but an unknown impedance reads as low.
    const Case cases[] = {
        { "drive enabled without amounts", [](auto& n) { n.setProperty("driveEnabled", true, nullptr); },
            [](const Controls& c) {
                // The flag decides whether there is a drive at all; missing amounts are filled
                // with 0. The parentheses around the value keep the macro from splitting it at its
                // commas.
                EXPECT_EQ(c.drive, (vov::Drive { vov::Enabled { true }, { 0, 0, 0 } }));
            } },
        { "drive amount without the flag", [](auto& n) { n.setProperty("driveAmount", 4, nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.drive, std::nullopt); } },
        { "console amount without the flag", [](auto& n) { n.setProperty("consoleAmountMax", 4, nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.console, std::nullopt); } },
        { "gain range start alone", [](auto& n) { n.setProperty("preampGainRangeStart", 0.0, nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.preampGainRange, std::nullopt); } },
        { "gain at the floor", [](auto& n) { n.setProperty("preampGain", -128.0, nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.preampGain, utils::Level(0.0f)); } },
        { "gain below the floor", [](auto& n) { n.setProperty("preampGain", -500.0, nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.preampGain, utils::Level(0.0f)); } },
        { "gain just above the floor", [](auto& n) { n.setProperty("preampGain", -127.9, nullptr); },
            [](const Controls& c)
            { EXPECT_FLOAT_EQ(c.preampGain->toGain(), static_cast<float>(std::pow(10.0, -127.9 / 20.0))); } },
        { "gain that is not a number", [](auto& n) { n.setProperty("preampGain", "nan", nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.preampGain, std::nullopt); } },
        { "absurd line boost", [](auto& n) { n.setProperty("lineBoost", 1.0e30, nullptr); },
            [](const Controls& c) { EXPECT_TRUE(c.lineBoost->isApproximatelyEqualTo(decibels(128.0), 1e-3f)); } },
        { "unknown mode", [](auto& n) { n.setProperty("mode", "Mic", nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.mode, std::nullopt); } },
        { "unknown impedance", [](auto& n) { n.setProperty("impedance", "medium", nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.impedance, vov::ImpedanceMode::low); } },
        { "link flag under its stored name", [](auto& n) { n.setProperty("linked", false, nullptr); },
            [](const Controls& c) { EXPECT_EQ(c.linked, false); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new node per case, so that a property stored by one case cannot influence the next.
        juce::ValueTree node("Controls");
        c.store(node);
        c.check(inputChannelControlsFromValueTree(test::throughXml(node)));
    }
}

TEST(InputChannel, ReadsAnInputNodeTolerantly)
{
    juce::ValueTree node("Input");
    // "Preamp" with a capital is not a stored name; the type falls back to preamp, as it would for
    // other unknown text.
    node.setProperty("channelType", "Preamp", nullptr);
    // Of the two modes, "guitar" is unknown and dropped while "mic" stays, so one bad entry does
    // not cost the rest of the list.
    node.appendChild(juce::ValueTree("availableInputMode").setProperty("mode", "guitar", nullptr), nullptr);
    node.appendChild(juce::ValueTree("availableInputMode").setProperty("mode", "mic", nullptr), nullptr);
    // A line boost that is not a number is left out of the options, which leaves the list empty.
    node.appendChild(test::withChildren(juce::ValueTree("lineBoostOptions"),
                         { juce::ValueTree("availableLineBoost").setProperty("lineBoost", "nan", nullptr) }),
        nullptr);
    node.appendChild(juce::ValueTree("Somewhere"), nullptr);
    node.setProperty("isStereo", true, nullptr);

    const auto input = InputChannel::fromValueTree(test::throughXml(node));
    // A missing flag reads as not available, unlike a channel from the device, which starts as
    // available. A missing id reads as source 0, not as the invalid id.
    EXPECT_FALSE(input.isAvailable);
    EXPECT_EQ(input.id, vov::SourceId { 0 });
    EXPECT_EQ(input.type, InputChannel::Type::preamp);
    EXPECT_EQ(input.stereoLinkedId, std::nullopt);
    ASSERT_EQ(input.availableInputModes.size(), 1u);
    EXPECT_EQ(input.availableInputModes[0].value, InputChannel::Mode::mic);
    EXPECT_TRUE(input.hasAvailableInputMode(InputChannel::Mode::mic));
    EXPECT_FALSE(input.hasAvailableInputMode(InputChannel::Mode::line));
    EXPECT_TRUE(input.availableLineBoostValues.empty());
    // Not checked for consistency: stereo without halves stays so.
    EXPECT_TRUE(input.isStereo);
    EXPECT_TRUE(input.subChannels.empty());
}

TEST(InputChannel, WritersSkipAndLogChannelsWithoutASource)
{
    // Must exist before the first writer runs, or the warnings counted at the end would be missed.
    testsupport::LogCapture log;
    auto valid = *InputChannel::fromVovChannel(deviceSource(1, vov::ChannelType::analogue));
    InputChannel unset;
    unset.name = "Ghost";
    auto stereo = fullyPopulatedStereoInput();
    // One half without a source is enough for the group writer to leave out the whole pair,
    // although the pair itself and its left half have valid ids.
    stereo.subChannels[1].id = vov::SourceId::invalid;

    const auto group = InputGroup::toValueTree({ "Analogue", { unset, valid, stereo } });
    ASSERT_EQ(group.getNumChildren(), 1);
    EXPECT_EQ(group["groupName"], juce::var("Analogue"));
    EXPECT_EQ(InputChannel::fromValueTree(group.getChild(0)), valid);

    // Written on its own, a channel without a source still gives a node, just without inputId.
    // Only the group writer drops it.
    const auto lone = InputChannel::toValueTree(unset);
    EXPECT_FALSE(lone.hasProperty("inputId"));
    const auto lines = log.lines("model");
    // Two channels skipped in the group and one lone write make three lines. "Ghost" is first
    // because it leads the group.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("WARNING: ") && lines[0].find("Ghost") != std::string::npos) << lines[0];
}

TEST(InputChannel, ListsAreReadChildByChildAndFlattened)
{
    const auto a = *InputChannel::fromVovChannel(deviceSource(7, vov::ChannelType::analogue));
    const auto b = *InputChannel::fromVovChannel(deviceSource(8, vov::ChannelType::adat));
    const auto stereo = fullyPopulatedStereoInput();
    const juce::Array<InputChannel> channels { a, stereo, b };

    // The node type is the caller's choice: the reader takes the children whatever the list node
    // is called.
    const auto node = valueTreeFromInputChannels(channels, "Whatever");
    EXPECT_EQ(node.getNumProperties(), 0);
    // The halves of the pair are nested one level deeper and are not counted as entries of the
    // list.
    EXPECT_EQ(inputChannelsFromValueTree(node).size(), 3);

    // A pair is replaced by its two halves in place, so three channels become 1 + 2 + 1 = 4 and
    // the order is kept.
    const auto flat = flattened(channels);
    ASSERT_EQ(flat.size(), 4);
    EXPECT_EQ(flat[0].id, vov::SourceId { 7 });
    EXPECT_EQ(flat[1], stereo.subChannels[0]);
    EXPECT_EQ(flat[2], stereo.subChannels[1]);
    EXPECT_EQ(flat[3].id, vov::SourceId { 8 });

    EXPECT_EQ(InputChannel::findById(channels, vov::SourceId { 8 }), b);
    // The right half's source is no top-level input.
    EXPECT_EQ(InputChannel::findById(channels, vov::SourceId { 2 }), std::nullopt);
    // Id 1 belongs to the pair and to its left half; the search returns the pair because it looks
    // at top-level inputs.
    EXPECT_EQ(InputChannel::findById(channels, vov::SourceId { 1 }), stereo);
}

TEST(InputChannel, ControlEqualityAllowsATinyGainDifferenceOnly)
{
    Controls a;
    a.preampGain = decibels(10.0);
    a.preampGainRange = vov::GainRange { decibels(0.0), decibels(60.0) };
    auto b = a;
    b.preampGain = decibels(10.00005);
    // The ranges end at 60 and 50 dB, yet the controls count as equal: equality leaves the gain
    // range out and accepts a gain that is 0.00005 dB off. A difference of 0.001 dB is too much.
    b.preampGainRange = vov::GainRange { decibels(0.0), decibels(50.0) };
    EXPECT_TRUE(a == b);

    b.preampGain = decibels(10.001);
    EXPECT_TRUE(a != b);

    b = a;
    b.preampGain.reset();
    EXPECT_TRUE(a != b);

    b = a;
    b.lineBoost = decibels(6.0);
    EXPECT_TRUE(a != b);
}

TEST(InputChannel, SoftMatchComparesOnlyControlsBothSidesHave)
{
    Controls phantomOn;
    phantomOn.phantomPower = true;
    Controls phantomOff;
    phantomOff.phantomPower = false;
    Controls none;
    // A control that one side lacks is no obstacle, whichever side lacks it. Set on both sides
    // with different values, it is.
    EXPECT_TRUE(phantomOn.match(none));
    EXPECT_TRUE(none.match(phantomOn));
    EXPECT_FALSE(phantomOn.match(phantomOff));

    Controls gain;
    gain.preampGain = decibels(30.0);
    gain.lineBoost = decibels(6.0);
    gain.preampGainRange = vov::GainRange { decibels(0.0), decibels(60.0) };
    auto nearly = gain;
    nearly.preampGain = decibels(30.00005);
    nearly.lineBoost = decibels(6.00005);
    EXPECT_TRUE(gain.match(nearly));

    auto otherRange = gain;
    // The maximum of 60 dB is a gain of about 1000, so a step towards 2 gives the next smaller
    // float. Even this smallest change breaks the match: range limits are compared exactly here,
    // while gain and line boost have a tolerance.
    otherRange.preampGainRange->maximum = utils::Level(nextafterf(gain.preampGainRange->maximum.toGain(), 2.0f));
    EXPECT_FALSE(gain.match(otherRange));

    auto otherDrive = gain;
    otherDrive.drive = vov::Drive { vov::Enabled { true }, { 1, 0, 10 } };
    auto drive = gain;
    // Differs from the other drive in the last amount alone, 11 against 10, so the match must look
    // at the amounts and not just at the flag.
    drive.drive = vov::Drive { vov::Enabled { true }, { 1, 0, 11 } };
    EXPECT_FALSE(drive.match(otherDrive));
}

TEST(InputChannel, EnumerationNamesAreExact)
{
    EXPECT_EQ(inputChannelTypeToString(InputChannel::Type::spdif), "spdif");
    // 9 lies outside the named types and gives empty text, so a bad value does not turn into a
    // valid name.
    EXPECT_EQ(inputChannelTypeToString(static_cast<InputChannel::Type>(9)), "");
    EXPECT_EQ(stringToInputChannelType("mixer"), InputChannel::Type::mixer);
    // Names are case sensitive. An unknown type falls back to preamp, whereas an unknown mode
    // below gives an empty optional.
    EXPECT_EQ(stringToInputChannelType("ADAT"), InputChannel::Type::preamp);
    EXPECT_EQ(InputChannel::stringToMode("inst"), InputChannel::Mode::inst);
    EXPECT_EQ(InputChannel::stringToMode("instrument"), std::nullopt);
    EXPECT_EQ(InputChannel::toInputType(InputChannel::Mode::mic), vov::InputType::microphone);
    EXPECT_EQ(InputChannel::vovInputTypeToMode(vov::InputType::instrument), InputChannel::Mode::inst);
    EXPECT_EQ(InputChannel::vovInputTypeToMode(std::optional<vov::InputType> {}), std::nullopt);
}

} // namespace

} // namespace inputChannelTests
} // namespace tamberly
