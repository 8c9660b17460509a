/*
 * Checks how view state is stored and read back: pages and windows, dialogs, the peak reset time,
 * a window position, and the view settings and window size of a device. Known values have to
 * survive the round trip, some of them through XML text. For unknown or missing input each type
 * has its own answer, such as an empty optional, a default or -1, and the tests pin which one
 * applies.
 */
#include "model/DeviceViewSettings.h"
#include "model/Modal.h"
#include "model/Page.h"
#include "model/ViewStates.h"
#include "model/WindowPosition.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace tamberly
{
namespace viewValueTests
{

namespace
{

TEST(Page, EveryPageSurvivesItsStoredName)
{
    const auto map = page::getSerialisationMap();
    // Adding a page means raising this count. With pages numbered from 0, the cast of 15 below is
    // the first value past the last and has no name, so it gives an empty string.
    ASSERT_EQ(map.size(), 15u);
    for (const auto& [value, name] : map)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(page::serialise(value), name);
        EXPECT_EQ(page::deserialise(name), value);
    }
    EXPECT_EQ(page::serialise(Page::kd1UninstallPrompt), "kd1UninstallPrompt");
    EXPECT_EQ(page::serialise(static_cast<Page>(15)), "");
    EXPECT_EQ(page::deserialise("InputsPage"), std::nullopt);
    EXPECT_EQ(window::getSerialisationMap().at(Window::about), "about");
}

TEST(Page, NinePagesHoldDialogsBack)
{
    // The names are collected from the whole map and compared as a set, so a page that wrongly
    // counts as an overlay fails the test just as a missing one does.
    std::set<juce::String> overlays;
    for (const auto& [value, name] : page::getSerialisationMap())
        if (page::isOverlayPage(value))
            overlays.insert(name);
    const std::set<juce::String> expected { "analyticsConsentPage", "appNeedsUpdatePage", "deviceFirmwareUpdatePage",
        "legacyDeviceOnboardingPage", "kd1UninstallPrompt", "lowPowerPage", "welcomePage", "loadingPage",
        "factoryResetPage" };
    EXPECT_EQ(overlays, expected);
}

TEST(Modal, OneDialogIsStoredUnderAnotherName)
{
// Expands to +1 for each dialog in the list, so three dialogs would give 0 +1 +1 +1 = 3. The loop
// below relies on the dialogs being numbered from 0 without gaps, which also makes kinds the first
// value without a name.
#define TAMBERLY_COUNT_MODAL_DIALOG(kind, stored) +1
    constexpr int kinds = 0 TAMBERLY_MODAL_DIALOGS(TAMBERLY_COUNT_MODAL_DIALOG);
#undef TAMBERLY_COUNT_MODAL_DIALOG
    // The stored text differs from the enumerator's name, and that name isn't accepted on reading.
    // Changing the text to match would make trees already saved with the old one read as no
    // dialog.
    EXPECT_EQ(Modal::toString(Modal::Dialog::deviceRestartInProgress), "digitalRestartInProgress");
    EXPECT_EQ(Modal::fromString("digitalRestartInProgress"), Modal::Dialog::deviceRestartInProgress);
    EXPECT_EQ(Modal::fromString("deviceRestartInProgress"), std::nullopt);
    EXPECT_EQ(modalDialogStrings::deviceRestartInProgress.get(), "digitalRestartInProgress");
    EXPECT_EQ(Modal::toString(static_cast<Modal::Dialog>(kinds)), "");
    for (int value = 0; value < kinds; ++value)
    {
        const auto dialog = static_cast<Modal::Dialog>(value);
        SCOPED_TRACE(Modal::toString(dialog));
        EXPECT_EQ(Modal::fromString(Modal::toString(dialog)), dialog);
    }
    EXPECT_EQ(Modal::toString(Modal::Dialog::autoGainCountInSettings), "autoGainCountInSettings");
}

TEST(PeakAutoResetDuration, UnknownTextReadsAsOff)
{
    using Converter = juce::VariantConverter<PeakAutoResetDuration>;
    for (const auto& entry : storedNames::peakAutoResetDuration)
        EXPECT_EQ(Converter::fromVar(Converter::toVar(entry.value)), entry.value);
    EXPECT_EQ(Converter::toVar(PeakAutoResetDuration::sixtySeconds), juce::var("60s"));
    // A value without a name is written as a void var, which reads back as off.
    EXPECT_TRUE(Converter::toVar(static_cast<PeakAutoResetDuration>(6)).isVoid());
    // The match is exact: "5S" fails on its capital letter.
    for (const auto& stored : { juce::var("7s"), juce::var(), juce::var("5S") })
        EXPECT_EQ(Converter::fromVar(stored), PeakAutoResetDuration::off);
}

TEST(WindowPosition, ReadsRoundedCoordinates)
{
    using Converter = juce::VariantConverter<juce::Point<int>>;
    struct Case
    {
        const char* stored;
        juce::Point<int> expected;
    };
    // Halves round away from zero: 12.5 gives 13, where rounding to even would give 12, and -3.5
    // gives -4. A missing coordinate is 0 and the space after the comma is optional. 1e300 is
    // limited to the largest int and -1e300 to its negative, one above the smallest int. The huge
    // exponent in the last row reads as 0 and isn't limited to the maximum.
    const Case cases[] = {
        { "12.5, -3.5", { 13, -4 } },
        { "100", { 100, 0 } },
        { "", { 0, 0 } },
        { "-7,8", { -7, 8 } },
        { "1e300, -1e300", { std::numeric_limits<int>::max(), -std::numeric_limits<int>::max() } },
        // Beyond any double: the framework's reader overflows an int on the exponent.
        { "1e6666666666666666666666666666666666666640, 5", { 0, 5 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Converter::fromVar(c.stored), c.expected);
    }
    EXPECT_EQ(Converter::toVar({ 640, -20 }), juce::var("640, -20"));
    EXPECT_EQ(Converter::fromVar(Converter::toVar({ 640, -20 })), juce::Point<int>(640, -20));
}

TEST(DeviceViewSettings, RoundTripAndTolerantRead)
{
    const DeviceViewSettings settings { "S123", Page::mixerPage, 2 };
    EXPECT_EQ(DeviceViewSettings::fromValueTree(test::throughXml(DeviceViewSettings::toValueTree(settings))), settings);

    const DeviceViewSettings bare { "S9", std::nullopt, std::nullopt };
    const auto bareNode = DeviceViewSettings::toValueTree(bare);
    // Unset options are left out of the node, not written as empty values, so the serial number is
    // the one property left.
    EXPECT_EQ(bareNode.getNumProperties(), 1);
    EXPECT_EQ(DeviceViewSettings::fromValueTree(bareNode), bare);

    // The serial number is required: without it nothing is read, even though activeMix is there.
    EXPECT_EQ(
        DeviceViewSettings::fromValueTree(juce::ValueTree("DeviceViewSettings").setProperty("activeMix", 1, nullptr)),
        std::nullopt);
    const auto unknownPage = juce::ValueTree("DeviceViewSettings")
                                 .setProperty("serialNumber", "S1", nullptr)
                                 .setProperty("activePage", "noSuchPage", nullptr);
    // An unknown page name isn't the same as no page. It reads as deviceDisconnectedPage, while a
    // node without the property gives an empty optional, as the bare settings above show.
    EXPECT_EQ(DeviceViewSettings::fromValueTree(unknownPage)->activePage, Page::deviceDisconnectedPage);
}

TEST(DeviceWindowSize, MissingSidesReadAsMinusOne)
{
    const DeviceWindowSize size { 1200, 800, 0x8215 };
    const auto node = size.toValueTree();
    EXPECT_EQ(node.getType().toString(), "DeviceWindowSize");
    // Checked on the node before the XML trip, since afterwards the property is text and no longer
    // a 64-bit number.
    EXPECT_TRUE(node["device"].isInt64());
    EXPECT_EQ(DeviceWindowSize::fromValueTree(test::throughXml(node)), size);
    // Missing sides give -1, which can't be taken for a real width or height, but a missing device
    // number gives 0.
    EXPECT_EQ(DeviceWindowSize::fromValueTree(juce::ValueTree("DeviceWindowSize")), (DeviceWindowSize { -1, -1, 0 }));
}

} // namespace

} // namespace viewValueTests
} // namespace tamberly
