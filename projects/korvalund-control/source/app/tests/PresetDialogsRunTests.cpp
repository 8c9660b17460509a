// The preset dialogs as a user meets them: the running content with a simulated Duon, the real
// presets mediator and its files under a preferences folder of the test's own.

#include "DuonPresets.h"
#include "RunningContent.h"

#include "app/PresetFile.h"
#include "app/PresetsMediator.h"

#include "device/models/VirtualDuon4thGen.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/FlattenedGroups.h"
#include "model/actions/InputActions.h"
#include "ui/modal/MainModalHost.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace presetDialogsRunTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;

class PresetDialogsOnADuon : public testing::Test, protected test::RunningContent
{
protected:
    PresetDialogsOnADuon()
    {
        presets = std::make_unique<PresetsMediator>(model, bus);
        start();
        putOnDisplay();
    }

    ~PresetDialogsOnADuon() override
    {
        parent.removeFromDesktop();
        presets.reset();
    }

    bool connectDuon()
    {
        auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TDVD0000000114";
        const auto connected = connectSimulated(options, [&] { return model.getDeviceState().has_value(); });
        model.setActivePage(Page::inputsPage);
        testsupport::drainMessageLoop();
        return connected;
    }

    void click(juce::Component& target)
    {
        ASSERT_TRUE(target.isShowing()) << target.getComponentID();
        const auto centre = parent.getLocalArea(&target, target.getLocalBounds()).getCentre();
        ASSERT_TRUE(testsupport::clickAt(parent, centre));
        testsupport::drainMessageLoop();
        testsupport::drainMessageLoop();
    }

    MainModalHost& host() { return content->getModalHost(); }

    // Through the presets button and the getting-started or load dialog's save button.
    void saveThroughTheDialog(const juce::String& name)
    {
        click(content->getPresetsButton());
        auto& opened = model.getPresets().empty() ? static_cast<ModalDialog&>(host().getGettingStartedWithPresetsDialog())
                                                  : host().getLoadPresetDialog();
        click(opened.getFooter().getPrimaryButton());
        auto& save = host().getSavePresetDialog();
        ASSERT_TRUE(save.isShowing());
        save.getNameField().getTextField().setText(name, juce::dontSendNotification);
        click(save.getFooter().getPrimaryButton());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.hasPreset(name); }));
    }

    juce::File presetFileOf(const juce::String& name) const { return test::duonPresetFile(folder, name); }
    InputChannel firstPreamp() const { return test::firstPreampOf(model); }
    std::optional<utils::Level> gainOf(vov::SourceId id) const { return test::preampGainOf(model, id); }

    std::unique_ptr<PresetsMediator> presets;
};

TEST_F(PresetDialogsOnADuon, SaveLoadRenameDeleteAndAForeignImportThroughTheDialogs)
{
    ASSERT_TRUE(connectDuon());

    saveThroughTheDialog("Live");
    EXPECT_TRUE(presetFileOf("Live").existsAsFile());
    click(content->getPresetsButton());
    auto& load = host().getLoadPresetDialog();
    ASSERT_TRUE(load.isShowing());
    EXPECT_EQ(load.getPresetNames(), std::vector<juce::String> { "Live" });
    click(*load.findRow("Live"));

    // A changed gain comes back when "Live" is loaded from the list.
    const auto preamp = firstPreamp();
    const auto savedGain = *preamp.controls.preampGain;
    const auto range = *preamp.controls.preampGainRange;
    const auto changedGain = savedGain == range.minimum ? range.maximum : range.minimum;
    bus.dispatch<actions::SetPreampGain>(preamp.id, changedGain);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return gainOf(preamp.id) == changedGain; }));
    click(content->getPresetsButton());
    click(*load.findRow("Live"));
    EXPECT_FALSE(load.isVisible());
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            delays->fire(0ms);
            return gainOf(preamp.id) == savedGain;
        }));

    // A taken name is refused in the rename dialog; nothing is renamed.
    saveThroughTheDialog("Studio");
    click(content->getPresetsButton());
    load.chooseOption("Studio", LoadPresetDialog::renameOption);
    testsupport::drainMessageLoop();
    auto& rename = host().getRenamePresetDialog();
    ASSERT_TRUE(rename.isShowing());
    rename.getNameField().getTextField().setText("Live", juce::dontSendNotification);
    click(rename.getFooter().getPrimaryButton());
    EXPECT_EQ(rename.getError(), localise(strings::presetNameAlreadyExistsError));
    EXPECT_TRUE(rename.isShowing());
    EXPECT_TRUE(presetFileOf("Studio").existsAsFile());
    EXPECT_TRUE(presetFileOf("Live").existsAsFile());
    click(rename.getFooter().getSecondaryButton());

    // Delete asks first; the file goes once the warning is confirmed.
    click(content->getPresetsButton());
    load.chooseOption("Studio", LoadPresetDialog::deleteOption);
    testsupport::drainMessageLoop();
    auto& warning = host().getPresetWarningDialog();
    ASSERT_TRUE(warning.isShowing());
    EXPECT_TRUE(presetFileOf("Studio").existsAsFile());
    click(warning.getFooter().getPrimaryButton());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! presetFileOf("Studio").exists(); }));
    EXPECT_FALSE(model.hasPreset("Studio"));

    // A preset of another product, imported from the load dialog, opens the failure dialog.
    auto otherProduct = model.getDeviceSubtree().createCopy();
    otherProduct.setProperty("productId", 0x8215, nullptr);
    const auto foreign = juce::File(juce::String(folder.path().string())).getChildFile("Foreign.kd2");
    const auto now = juce::Time::getCurrentTime();
    ASSERT_TRUE(presetFile::write(foreign, { "Foreign", 1, now, now }, otherProduct));
    PresetFileRequests requests;
    requests.chooseFilesToImport = [foreign](auto answer) { answer({ foreign }); };
    host().setPresetFileRequests(requests);
    click(content->getPresetsButton());
    click(load.getFooter().getSecondaryButton());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return host().getPresetImportFailureDialog().isShowing(); }));
    EXPECT_FALSE(model.hasPreset("Foreign"));
}

} // namespace

} // namespace presetDialogsRunTests
