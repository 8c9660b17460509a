/*
 * Tests the view side of the model: dialogs, windows, skipped warnings, view settings saved for
 * each device, and which pages may be shown. Setters are checked by the text they leave in the
 * tree, the value read back and the callbacks recorded, with silence expected where nothing
 * changed. Page availability is derived from several parts of the model at once, so each case
 * starts from a settled state, applies one arrangement and compares the whole set of pages.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelViewTests
{

namespace
{

using test::RecordingModelListener;
using Pages = std::unordered_set<Page>;

TEST(ModelView, ANewModel)
{
    const Model model;
    EXPECT_EQ(model.getActivePage(), Page::loadingPage);
    EXPECT_FALSE(model.getCurrentModalDialog());
    EXPECT_FALSE(model.hasCurrentModalDialog());
    EXPECT_EQ(model.getPeakAutoResetDuration(), PeakAutoResetDuration::off);
    EXPECT_EQ(model.getWelcomePageState(), WelcomePageState::skip);
}

// The callback carries the dialog that was showing before, not the new one, which a listener reads
// from the model.
TEST(ModelView, ModalDialogsReportThePreviousDialog)
{
    Model model;
    RecordingModelListener listener(model);
    // Nothing is open, so clearing is silent. Together with the repeated dialog below, that leaves
    // 1 callback, and its previous dialog is empty.
    model.clearCurrentModalDialog();
    model.setCurrentModalDialog(Modal::Dialog::scanQrCode);
    model.setCurrentModalDialog(Modal::Dialog::scanQrCode);
    ASSERT_EQ(listener.count("onModalDialogChanged"), 1u);
    EXPECT_FALSE(std::get<0>(*listener.lastArguments<std::optional<Modal::Dialog>>("onModalDialogChanged")));

    model.setCurrentModalDialog(Modal::Dialog::deviceRestartInProgress);
    // The stored text differs from the enumerator's name and must still read back as the same
    // dialog, so neither can be derived from the other.
    EXPECT_EQ(model.getModalSubtree()["modalDialogType"].toString(), "digitalRestartInProgress");
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::deviceRestartInProgress);
    model.clearCurrentModalDialog();
    EXPECT_EQ(std::get<0>(*listener.lastArguments<std::optional<Modal::Dialog>>("onModalDialogChanged")),
        Modal::Dialog::deviceRestartInProgress);
}

TEST(ModelView, SettersAndTheirKinds)
{
    Model model;
    RecordingModelListener listener(model);
    // No window is active yet, so this changes nothing and does not appear in the list at the end.
    model.setActiveWindow(std::nullopt);
    model.setActiveWindow(Window::about);
    EXPECT_EQ(model.getViewSubtree()["activeWindow"].toString(), "about");
    model.addSkippedWarningModal(WarningModal::deletePreset);
    model.addSkippedWarningModal(WarningModal::deletePreset);
    // Each call adds a node and is reported, even for a warning already skipped. Reading them into
    // a set folds the two nodes into one.
    EXPECT_EQ(model.getSkippedWarningModalsSubtree().getNumChildren(), 2);
    EXPECT_EQ(model.getSkippedWarningModals(), std::set<WarningModal> { WarningModal::deletePreset });

    // Puts in a text that is no duration on offer. Setting off afterwards causes no callback, so
    // the model already takes the text for off.
    model.getViewSubtree().setProperty("peakAutoResetDuration", "7s", nullptr);
    model.setPeakAutoResetDuration(PeakAutoResetDuration::off);
    model.setApplicationWindowPosition({ 10, 20 });
    model.setApplicationWindowPosition({ 10, 20 });
    EXPECT_EQ(model.getApplicationWindowPosition(), juce::Point<int>(10, 20));
    // Nothing was cleared on the way, so the exact list also proves which calls above were silent.
    EXPECT_EQ(listener.getNames(),
        (std::vector<std::string> { "onActiveWindowChanged", "onSkippedWarningModalsChanged",
            "onSkippedWarningModalsChanged", "onApplicationWindowPositionChanged" }));
}

TEST(ModelView, SavedViewSettingsAreReplacedInPlace)
{
    Model model;
    model.setDeviceViewSettings({ "A", Page::mixerPage, 2 });
    model.setDeviceViewSettings({ "B", Page::inputsPage, std::nullopt });
    // The second entry for "A" takes the place of the first, so there are still 2 nodes and "A"
    // stays at index 0. Its active mix of 2 must not survive, since the new settings have none.
    model.setDeviceViewSettings({ "A", Page::routingPage, std::nullopt });
    const auto saved = model.getViewSubtree().getChildWithName("SavedViewSettings");
    ASSERT_EQ(saved.getNumChildren(), 2);
    // Node identity, not equal contents: the lookup by serial number finds the very node at index
    // 0.
    EXPECT_EQ(saved.getChild(0), model.getSavedViewSettingsSubtreeForDevice("A"));
    EXPECT_FALSE(saved.getChild(0).hasProperty("activeMix"));

    auto state = test::sectionsFixture();
    // The saved settings are matched to the shown device by serial number.
    state.serialNumber = "A";
    model.setDevice(state);
    EXPECT_EQ(
        model.getSavedViewSettingsForCurrentDevice(), (DeviceViewSettings { "A", Page::routingPage, std::nullopt }));
}

// The rules are tried in order and the first that applies decides alone: a device in low power
// gives the low power page and nothing else, although the same product otherwise gives inputs and
// mixer.
TEST(PageAvailability, FollowsTheFirstRuleThatApplies)
{
    using Consent = korvalund::analytics::Model::Consent;
    struct Case
    {
        const char* name;
        // Runs after the settled state is set up, so it can undo any part of it.
        std::function<void(Model&)> arrange;
        Pages expected;
    };
    const auto withDevice = [](vov::ProductId product)
    {
        // The product is captured by value because the returned function runs long after this call
        // has ended, when its parameter is gone.
        return [product](Model& model)
        {
            auto state = test::sectionsFixture();
            state.productId = product;
            model.setDevice(state);
        };
    };
    const Case cases[] = {
        { "welcome shown", [](Model& m) { m.setWelcomePageState(WelcomePageState::show); }, { Page::welcomePage } },
        { "consent never asked", [](Model& m) { m.setAnalyticsConsent(Consent::notAsked); },
            { Page::analyticsConsentPage } },
        { "removal required", [](Model& m) { m.setKd1UninstallationStage(Kd1UninstallationStage::required); },
            { Page::legacyDeviceOnboardingPage } },
        { "removal offered", [](Model& m) { m.setKd1UninstallationStage(Kd1UninstallationStage::offered); },
            { Page::kd1UninstallPrompt } },
        { "app update needed",
            [&](Model& m)
            {
                // The device comes first and the flag second, so the update page is seen to win
                // over the pages this device would otherwise offer.
                withDevice(0x4E18)(m);
                m.setDeviceNeedsAppUpdate(true);
            },
            { Page::appNeedsUpdatePage } },
        { "firmware status",
            [](Model& m)
            {
                m.setFirmwareUpdate({});
                m.setFirmwareUpdateStatus(firmwareUpdate::Available {});
            },
            { Page::deviceFirmwareUpdatePage } },
        { "factory reset", [](Model& m) { m.startFactoryResetProcess({}); }, { Page::factoryResetPage } },
        { "unsupported with a link", [](Model& m) { m.setUnsupportedDevice(UnsupportedDevice(0x4C12)); },
            { Page::deviceUnsupportedPage } },
        { "unsupported without a link", [](Model& m) { m.setUnsupportedDevice(UnsupportedDevice(0x1234)); },
            { Page::deviceDisconnectedPage } },
        { "no device", [](Model&) {}, { Page::deviceDisconnectedPage } },
        { "low power",
            [&](Model& m)
            {
                withDevice(0x4E18)(m);
                m.setPowerMode(DevicePowerMode::Mode::lowPower);
            },
            { Page::lowPowerPage } },
        { "inputs and mixer only", withDevice(0x4E18), { Page::inputsPage, Page::mixerPage } },
        { "every device page", withDevice(0x4E1C),
            { Page::inputsPage, Page::mixerPage, Page::routingPage, Page::meteringPage } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model model;
        // Settles the welcome page, the consent question and the removal step, so that none of
        // them answers in place of the rule under test. A case about one of these sets it back in
        // its own arrangement.
        model.setWelcomePageState(WelcomePageState::dismiss);
        model.setAnalyticsConsent(Consent::granted);
        model.setKd1UninstallationStage(Kd1UninstallationStage::completed);
        c.arrange(model);
        EXPECT_EQ(page::getAllAvailable(model), c.expected);
    }
}

} // namespace

} // namespace modelViewTests
} // namespace tamberly
