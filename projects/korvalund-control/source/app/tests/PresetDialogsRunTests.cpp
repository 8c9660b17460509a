// The preset dialogs as a user meets them: the running content with a simulated Duon, the real
// presets mediator and its files under a preferences folder of the test's own.

#include "DuonPresets.h"
#include "FullDisk.h"
#include "RunningContent.h"

#include "app/KeyboardCommandHandler.h"
#include "app/Logging.h"
#include "app/PresetFile.h"
#include "app/PresetsMediator.h"

#include "device/models/VirtualDuon4thGen.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/FlattenedGroups.h"
#include "model/actions/InputActions.h"
#include "model/testsupport/NamesInOtherScripts.h"
#include "ui/dialogs/PresetFailureNotice.h"
#include "ui/modal/MainModalHost.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace presetDialogsRunTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;

// Where a child draws its text: the pixels of its area in the parent that stand apart from the
// area's most common colour, its background. Colours that move with hover or a transition do not
// count, the shapes of the glyphs do.
std::vector<bool> inkOf(juce::Component& parent, const juce::Component& child)
{
    const auto image = parent.createComponentSnapshot(parent.getLocalArea(&child, child.getLocalBounds()), true, 1.0f);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            ++counts[pixels.getPixelColour(x, y).getARGB()];
    const auto background = juce::Colour(
        std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first);
    std::vector<bool> ink;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            ink.push_back(std::abs(pixels.getPixelColour(x, y).getPerceivedBrightness()
                              - background.getPerceivedBrightness())
                > 0.15f);
    return ink;
}

class PresetDialogsOnADuon : public testing::Test, protected test::RunningContent
{
protected:
    PresetDialogsOnADuon()
    {
        presets = std::make_unique<PresetsMediator>(model, bus);
        start();
        putOnDisplay();
        host().setClock(clock);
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

    // The user sees what shows before he answers it: a failure told by itself takes his input by
    // then.
    void lookAtTheWindow()
    {
        clock->advance(ModalHost::pauseBeforeAnswers);
        testsupport::drainMessageLoop();
    }

    void click(juce::Component& target)
    {
        lookAtTheWindow();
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

    // The user clicks into the field, selects what it holds and types the text.
    void typeInto(TextField& field, const juce::String& text)
    {
        click(field);
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0)));
        for (const auto character : text)
            ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(static_cast<int>(character), {}, character)));
        testsupport::drainMessageLoop();
        ASSERT_EQ(field.getText(), text);
    }

    // The named preset's row option, chosen from its ellipsis menu in the open load dialog.
    void chooseRowOption(const juce::String& preset, const juce::Identifier& option)
    {
        auto* row = host().getLoadPresetDialog().findRow(preset);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(testsupport::chooseInMenu(parent, row->getEllipsisMenu().getOpener(), { localise(option) }));
        testsupport::drainMessageLoop();
    }

    void screenshot(const char* file) { EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File(file))); }

    juce::File presetFileOf(const juce::String& name) const { return test::duonPresetFile(folder, name); }
    InputChannel firstPreamp() const { return test::firstPreampOf(model); }
    std::optional<utils::Level> gainOf(vov::SourceId id) const { return test::preampGainOf(model, id); }

    std::unique_ptr<PresetsMediator> presets;
    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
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

// A full disk: each write the user asks for fails, and each failure is told where the user looks.
TEST_F(PresetDialogsOnADuon, EveryFailedWriteIsToldToTheUser)
{
    ASSERT_TRUE(connectDuon());
    saveThroughTheDialog("Live");
    const auto live = presetFileOf("Live").loadFileAsString();
    auto& load = host().getLoadPresetDialog();
    const auto exportTo = juce::File(juce::String(folder.path().string())).getChildFile("Exports/gig.kd2");
    // The chooser answers when the test says, as a user picks the file a moment later.
    std::function<void(juce::File)> chooserAnswer;
    PresetFileRequests requests;
    requests.chooseExportFile = [&chooserAnswer](const juce::String&, auto answer) { chooserAnswer = answer; };
    host().setPresetFileRequests(requests);

    // Save: the dialog stays open with the name and says what could not be written, and why.
    click(content->getPresetsButton());
    click(load.getFooter().getPrimaryButton());
    auto& save = host().getSavePresetDialog();
    typeInto(save.getNameField().getTextField(), "Gig");
    {
        const test::FullDisk full;
        click(save.getFooter().getPrimaryButton());
    }
    EXPECT_TRUE(save.isShowing());
    EXPECT_TRUE(save.getError().startsWith("The preset \"Gig\" could not be saved: could not write "))
        << save.getError();
    EXPECT_TRUE(save.getError().endsWith("File too large")) << save.getError();
    EXPECT_EQ(save.getNameField().getTextField().getText(), "Gig");
    EXPECT_FALSE(model.hasPreset("Gig"));
    screenshot("preset-save-dialog-disk-full.png");
    // Room again: the same click saves and the dialog closes.
    click(save.getFooter().getPrimaryButton());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! save.isVisible(); }));
    EXPECT_TRUE(presetFileOf("Gig").existsAsFile());

    // Rename: the same, in the rename dialog.
    click(content->getPresetsButton());
    chooseRowOption("Live", strings::rename);
    auto& rename = host().getRenamePresetDialog();
    ASSERT_TRUE(rename.isShowing());
    typeInto(rename.getNameField().getTextField(), "Stage");
    {
        const test::FullDisk full;
        click(rename.getFooter().getPrimaryButton());
    }
    EXPECT_TRUE(rename.isShowing());
    EXPECT_TRUE(rename.getError().startsWith("The preset \"Live\" could not be renamed: ")) << rename.getError();
    EXPECT_TRUE(presetFileOf("Live").existsAsFile());
    EXPECT_FALSE(presetFileOf("Stage").exists());
    screenshot("preset-rename-dialog-disk-full.png");
    click(rename.getFooter().getSecondaryButton());

    // Overwrite and export: asked from the list, told in the failure dialog.
    struct Case
    {
        const char* label;
        juce::Identifier option;
        // The user's last step, which asks for the write.
        std::function<void()> confirm;
        const char* told;
        const char* screenshotFile;
    };
    const Case cases[] = {
        { "overwrite", strings::overwrite,
            [&] { click(host().getPresetWarningDialog().getFooter().getPrimaryButton()); },
            "The preset \"Live\" could not be overwritten: ", "preset-overwrite-failure-dialog.png" },
        { "export", strings::_export,
            [&]
            {
                ASSERT_TRUE(chooserAnswer);
                std::exchange(chooserAnswer, nullptr)(exportTo);
                testsupport::drainMessageLoop();
                testsupport::drainMessageLoop();
            },
            "The preset \"Live\" could not be exported: ", "preset-export-failure-dialog.png" },
    };
    auto& failure = host().getPresetWriteFailureDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        click(content->getPresetsButton());
        chooseRowOption("Live", c.option);
        {
            const test::FullDisk full;
            c.confirm();
        }
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return failure.isShowing(); }));
        const auto told = failure.getDescription().getText();
        EXPECT_TRUE(told.startsWith(c.told)) << told;
        EXPECT_TRUE(told.endsWith("File too large")) << told;
        screenshot(c.screenshotFile);
        click(failure.getFooter().getPrimaryButton());
        EXPECT_FALSE(failure.isVisible());
    }
    EXPECT_EQ(presetFileOf("Live").loadFileAsString(), live);
    EXPECT_FALSE(exportTo.exists());

    // Import: the failure dialog names the file and the write's reason.
    const auto drums = juce::File(juce::String(folder.path().string())).getChildFile("Drums.kd2");
    ASSERT_TRUE(presetFile::writeText(drums, live));
    requests.chooseFilesToImport = [drums](auto answer) { answer({ drums }); };
    host().setPresetFileRequests(requests);
    click(content->getPresetsButton());
    {
        const test::FullDisk full;
        click(load.getFooter().getSecondaryButton());
    }
    auto& importFailure = host().getPresetImportFailureDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return importFailure.isShowing(); }));
    EXPECT_EQ(importFailure.getDescription().getText(), localise(strings::importWriteFailureDescription));
    const auto details = importFailure.getNote().getText();
    EXPECT_TRUE(details.startsWith("Drums.kd2: its copy could not be stored among your presets: ")) << details;
    EXPECT_TRUE(details.endsWith("File too large")) << details;
    screenshot("preset-import-failure-dialog-disk-full.png");
    click(importFailure.getFooter().getPrimaryButton());
    EXPECT_EQ(load.getPresetNames(), (std::vector<juce::String> { "Live", "Gig" }));
}

// The presets button shows through the backdrop of the presets' dialogs, and a press on it there
// once only closed the dialog: after the export's file chooser, under which the list stays open,
// or an import's result, opening the presets took a second click. One click opens the list,
// whichever of the presets' dialogs shows; a confirmation, which only its own buttons close,
// keeps the press.
// On a full disk the user exports one preset and, while the export's file chooser is still open
// beside the list, overwrites another: the overwrite's failure shows, then the file he picks in
// the chooser cannot be written either. The notice keeps the overwrite's failure until he closes
// it, and the export's shows then: neither failure he was told of goes unread.
TEST_F(PresetDialogsOnADuon, ASecondFailedWriteShowsOnceTheUserClosedTheFirst)
{
    ASSERT_TRUE(connectDuon());
    saveThroughTheDialog("Live");
    saveThroughTheDialog("Gig");
    // The chooser answers when the test says, as a user picks the file a moment later.
    std::function<void(juce::File)> chooserAnswer;
    PresetFileRequests requests;
    requests.chooseExportFile = [&chooserAnswer](const juce::String&, auto answer) { chooserAnswer = answer; };
    host().setPresetFileRequests(requests);
    auto& failure = host().getPresetWriteFailureDialog();
    const auto told = [&] { return failure.getDescription().getText(); };

    click(content->getPresetsButton());
    chooseRowOption("Live", strings::_export);
    ASSERT_TRUE(chooserAnswer);
    chooseRowOption("Gig", strings::overwrite);
    {
        const test::FullDisk full;
        click(host().getPresetWarningDialog().getFooter().getPrimaryButton());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return failure.isShowing(); }));
    }
    EXPECT_TRUE(told().startsWith("The preset \"Gig\" could not be overwritten: ")) << told();
    {
        const test::FullDisk full;
        std::exchange(chooserAnswer, nullptr)(
            juce::File(juce::String(folder.path().string())).getChildFile("Exports/live.kd2"));
        testsupport::drainMessageLoop();
    }
    EXPECT_FALSE(juce::File(juce::String(folder.path().string())).getChildFile("Exports/live.kd2").exists());
    ASSERT_TRUE(failure.isShowing());
    EXPECT_TRUE(told().startsWith("The preset \"Gig\" could not be overwritten: ")) << told();
    screenshot("preset-write-failure-first-of-two.png");

    click(failure.getFooter().getPrimaryButton());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return failure.isShowing(); }));
    EXPECT_TRUE(told().startsWith("The preset \"Live\" could not be exported: ")) << told();
    EXPECT_GE(static_cast<float>(failure.getHeight()),
        std::floor(failure.getMinimumHeight(static_cast<float>(failure.getWidth()))));
    screenshot("preset-write-failure-second-of-two.png");
    click(failure.getFooter().getPrimaryButton());
    testsupport::drainMessageLoop();
    EXPECT_FALSE(failure.isVisible());
    EXPECT_EQ(model.getCurrentModalDialog(), std::nullopt);
}

// Twenty-four downloaded presets opened at once, each handed over by a launch of its own, onto a
// disk that takes none of their copies: the user closed sixteen notices, and the other eight
// failures were in the log alone, with nothing on the screen to say that more had failed. The
// last notice says how many more failed and names the log, which lists each one.
TEST_F(PresetDialogsOnADuon, TheLastFailureNoticeSaysHowManyMoreFailedAndWhereTheyAreListed)
{
    ASSERT_TRUE(connectDuon());
    const KeyboardCommandHandler keys { model, bus, *content };
    saveThroughTheDialog("Live");
    const auto live = presetFileOf("Live").loadFileAsString();
    const auto downloads = juce::File(juce::String(folder.path().string())).getChildFile("Downloads");
    std::vector<juce::File> downloaded;
    for (int take = 1; take <= 24; ++take)
    {
        downloaded.push_back(downloads.getChildFile("Take " + juce::String(take) + ".kd2"));
        ASSERT_TRUE(presetFile::writeText(downloaded.back(), live));
    }

    testsupport::LogCapture log;
    {
        const test::FullDisk full;
        for (const auto& file : downloaded)
            bus.dispatch<actions::ImportPresets>(
                std::vector<juce::File> { file }, actions::ImportPresets::Method::secondLaunch);
        testsupport::drainMessageLoop();
    }
    auto& notice = host().getPresetImportFailureDialog();
    const auto more = localise(strings::importFailuresNotShown).replace("{number}", "8");
    for (std::size_t shown = 0; shown < PresetFailureNotice::maximumTold; ++shown)
    {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return notice.isShowing(); }));
        const auto note = notice.getNote().getText();
        EXPECT_TRUE(note.startsWith(downloaded[shown].getFileName() + ": its copy could not be stored")) << note;
        if (shown + 1 < PresetFailureNotice::maximumTold)
        {
            EXPECT_FALSE(note.contains(more)) << note;
            click(notice.getFooter().getPrimaryButton());
        }
    }
    const auto last = notice.getNote().getText();
    EXPECT_TRUE(last.endsWith("\n\n" + more + "\n" + getLogFileLocation().getFullPathName())) << last;
    EXPECT_GE(static_cast<float>(notice.getHeight()),
        std::floor(notice.getMinimumHeight(static_cast<float>(notice.getWidth()))));
    screenshot("preset-import-failure-last-of-many.png");
    for (const auto& file : downloaded)
    {
        const auto messages = log.messages("presets");
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
            [&](const std::string& message) { return juce::String(message).endsWith(file.getFullPathName()); }))
            << file.getFileName() << " is in the log";
    }

    lookAtTheWindow();
    testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! notice.isVisible(); }));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(model.hasCurrentModalDialog()) << "no notice after the one that says how many more failed";
    EXPECT_EQ(model.getPresets().size(), 1u) << "none of them was imported";
}

TEST_F(PresetDialogsOnADuon, OneClickOnThePresetsButtonOpensTheListWhateverPresetsDialogShows)
{
    ASSERT_TRUE(connectDuon());
    saveThroughTheDialog("Live");
    auto& load = host().getLoadPresetDialog();
    auto& presetsButton = content->getPresetsButton();
    const auto foreign = juce::File(juce::String(folder.path().string())).getChildFile("Foreign.kd2");
    auto otherProduct = model.getDeviceSubtree().createCopy();
    otherProduct.setProperty("productId", 0x8215, nullptr);
    const auto now = juce::Time::getCurrentTime();
    ASSERT_TRUE(presetFile::write(foreign, { "Foreign", 1, now, now }, otherProduct));
    // The chooser answers when the test says, as a user picks the file a moment later.
    std::function<void(juce::File)> exportAnswer;
    PresetFileRequests requests;
    requests.chooseExportFile = [&exportAnswer](const juce::String&, auto answer) { exportAnswer = answer; };
    requests.chooseFilesToImport = [foreign](auto answer) { answer({ foreign }); };
    host().setPresetFileRequests(requests);

    struct Case
    {
        const char* label;
        std::function<void()> leaveShowing;
        Modal::Dialog shown;
    };
    const Case cases[] = {
        { "the list, left open under the export's file chooser",
            [&]
            {
                chooseRowOption("Live", strings::_export);
                ASSERT_TRUE(exportAnswer);
                std::exchange(exportAnswer, nullptr)(juce::File(juce::String((folder / "gig.kd2").string())));
                testsupport::drainMessageLoop();
            },
            Modal::Dialog::loadPreset },
        { "the save dialog", [&] { click(load.getFooter().getPrimaryButton()); }, Modal::Dialog::savePreset },
        { "the rename dialog", [&] { chooseRowOption("Live", strings::rename); }, Modal::Dialog::renamePreset },
        { "an import's failure",
            [&]
            {
                click(load.getFooter().getSecondaryButton());
                ASSERT_TRUE(testsupport::runMessageLoopUntil(
                    [&] { return host().getPresetImportFailureDialog().isShowing(); }));
            },
            Modal::Dialog::presetImportFailure },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        click(presetsButton);
        ASSERT_TRUE(load.isShowing());
        c.leaveShowing();
        ASSERT_EQ(model.getCurrentModalDialog(), c.shown);
        click(presetsButton);
        EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::loadPreset);
        EXPECT_TRUE(load.isShowing());
        // Anywhere else outside the dialog still closes it.
        ASSERT_TRUE(testsupport::clickAt(parent, { parent.getWidth() - 10, parent.getHeight() - 10 }));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getCurrentModalDialog().has_value(); }));
    }

    click(presetsButton);
    chooseRowOption("Live", strings::deleteString);
    auto& warning = host().getPresetWarningDialog();
    ASSERT_TRUE(warning.isShowing());
    click(presetsButton);
    EXPECT_EQ(model.getCurrentModalDialog(), Modal::Dialog::presetConfirmation);
    EXPECT_TRUE(warning.isShowing());
    click(warning.getFooter().getSecondaryButton());
    EXPECT_TRUE(presetFileOf("Live").existsAsFile());
}

// One Escape closes a dialog, as in every other: in the save and rename dialogs the first press,
// with the keyboard in the name field being edited, once only ended the edit. The keys go through
// the window's peer to the focused field and on to the application's own keys.
// A keyboard user Tabs through the presets list to a row's menu button: the button shows its
// dots under the outline, as it does under the pointer, rather than an empty box.
TEST_F(PresetDialogsOnADuon, ARowsMenuButtonShowsItselfUnderTheKeyboard)
{
    ASSERT_TRUE(connectDuon());
    saveThroughTheDialog("Live");
    ASSERT_TRUE(testsupport::moveMouseTo(parent, { 2, parent.getHeight() - 2 }));
    click(content->getPresetsButton());
    auto& load = host().getLoadPresetDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return load.isShowing(); }));
    ASSERT_TRUE(testsupport::moveMouseTo(parent, { 2, parent.getHeight() - 2 }));
    auto* row = load.findRow("Live");
    ASSERT_NE(row, nullptr);
    auto& menu = row->getEllipsisMenu();
    auto& opener = menu.getOpener();
    for (int press = 0; press < 12 && ! opener.hasKeyboardFocus(false); ++press)
    {
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
        testsupport::drainMessageLoop();
    }
    ASSERT_TRUE(opener.hasKeyboardFocus(false));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return menu.getAlpha() == 1.0f; }))
        << "alpha " << menu.getAlpha();
    const auto& outline = content->getFocusOutline();
    EXPECT_TRUE(outline.isOutlineShowing());
    EXPECT_EQ(outline.getOutlinedComponent(), &opener);
    screenshot("preset-row-menu-button-focus.png");

    // Away from it, it fades as it does when the pointer leaves.
    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return menu.getAlpha() == 0.0f; }));
}

TEST_F(PresetDialogsOnADuon, OneEscapeInTheNameFieldClosesTheSaveAndTheRenameDialog)
{
    ASSERT_TRUE(connectDuon());
    const KeyboardCommandHandler keys { model, bus, *content };
    saveThroughTheDialog("Live");
    auto& load = host().getLoadPresetDialog();
    struct Case
    {
        const char* label;
        std::function<void()> open;
        PresetNameDialog& dialog;
    };
    const Case cases[] = {
        { "save", [&] { click(load.getFooter().getPrimaryButton()); }, host().getSavePresetDialog() },
        { "rename", [&] { chooseRowOption("Live", strings::rename); }, host().getRenamePresetDialog() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        click(content->getPresetsButton());
        ASSERT_TRUE(load.isShowing());
        c.open();
        ASSERT_TRUE(c.dialog.isShowing());
        auto& field = c.dialog.getNameField().getTextField();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return field.getEditor().hasKeyboardFocus(false); }));
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress('x', {}, 'x')));
        testsupport::drainMessageLoop();
        ASSERT_EQ(field.getState(), TextField::State::editing);

        testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! c.dialog.isVisible(); }));
        EXPECT_FALSE(model.hasCurrentModalDialog());
        EXPECT_EQ(model.getPresets().size(), 1u) << "nothing saved or renamed";
        EXPECT_TRUE(model.hasPreset("Live"));
    }
}

// An import from the getting-started dialog, which closes itself, ends in the list of presets; an
// imported "Live" beside the user's own is numbered.
TEST_F(PresetDialogsOnADuon, AnImportShowsTheListWithTheImportedPresetBesideTheUsersOwn)
{
    ASSERT_TRUE(connectDuon());
    // A preset saved from this Duon elsewhere, which the user imports before having any.
    saveThroughTheDialog("Live");
    const auto elsewhere = juce::File(juce::String(folder.path().string())).getChildFile("Live.kd2");
    ASSERT_TRUE(presetFileOf("Live").moveFileTo(elsewhere));
    bus.dispatch<actions::DeletePreset>(juce::String("Live"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getPresets().empty(); }));

    PresetFileRequests requests;
    requests.chooseFilesToImport = [elsewhere](auto answer) { answer({ elsewhere }); };
    host().setPresetFileRequests(requests);
    click(content->getPresetsButton());
    auto& gettingStarted = host().getGettingStartedWithPresetsDialog();
    ASSERT_TRUE(gettingStarted.isShowing());
    click(gettingStarted.getFooter().getSecondaryButton());
    auto& load = host().getLoadPresetDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return load.isShowing(); }));
    EXPECT_FALSE(gettingStarted.isVisible());
    EXPECT_EQ(load.getPresetNames(), std::vector<juce::String> { "Live" });
    screenshot("preset-import-result-list.png");

    const auto users = presetFileOf("Live").loadFileAsString();
    click(load.getFooter().getSecondaryButton());
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.hasPreset("Live 2"); }));
    EXPECT_TRUE(load.isShowing());
    EXPECT_EQ(load.getPresetNames(), (std::vector<juce::String> { "Live", "Live 2" }));
    EXPECT_EQ(presetFileOf("Live").loadFileAsString(), users);
    EXPECT_FALSE(host().getPresetImportFailureDialog().isVisible());
    screenshot("preset-import-result-list-beside-the-users-own.png");

    // The list as it is after the import, in full: the dialog kept its height from before it
    // once, and the new row lay hidden below its edge until the dialog was opened again.
    auto* imported = load.findRow("Live 2");
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(load.getContentScrollContainer().getScreenBounds().contains(imported->getScreenBounds()))
        << imported->getScreenBounds().toString() << " outside "
        << load.getContentScrollContainer().getScreenBounds().toString();
    click(*imported);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePreset() == juce::String("Live 2"); }))
        << "a click on the new row loads it";
}

// Names typed in other scripts with the interface in English, whose fonts hold none of their
// characters: the name field, the side bar's presets button and the list draw the characters'
// glyphs, not the boxes that the same places draw for characters no font has.
TEST_F(PresetDialogsOnADuon, NamesInOtherScriptsAreDrawnNotBoxedWhereverTheyAreShown)
{
    ASSERT_TRUE(connectDuon());
    auto& presetsButton = content->getPresetsButton();
    auto& load = host().getLoadPresetDialog();
    for (const auto& c : test::namesInOtherScripts)
    {
        SCOPED_TRACE(c.script);
        const auto name = juce::String::fromUTF8(c.utf8);
        // The same name with a character no font has in place of each one that is not ASCII.
        juce::String boxes;
        for (const auto character : name)
            boxes << juce::String::charToString(character < 0x80 ? character : juce::juce_wchar(test::characterNoFontHas));
        ASSERT_FALSE(model.hasPreset(boxes));

        click(presetsButton);
        auto& opened = model.getPresets().empty() ? static_cast<ModalDialog&>(host().getGettingStartedWithPresetsDialog())
                                                  : load;
        click(opened.getFooter().getPrimaryButton());
        auto& save = host().getSavePresetDialog();
        auto& field = save.getNameField().getTextField();
        typeInto(field, boxes);
        const auto boxedField = inkOf(save.getNameField(), field);
        typeInto(field, name);
        EXPECT_NE(inkOf(save.getNameField(), field), boxedField) << "the name field";
        screenshot((juce::String("names-in-other-scripts-field-") + c.script + ".png").toRawUTF8());
        click(save.getFooter().getPrimaryButton());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! save.isVisible() && model.hasPreset(name); }));

        ASSERT_EQ(presetsButton.getPresetNameLabel().getText(), name);
        const auto sideBar = inkOf(presetsButton, presetsButton.getPresetNameLabel());
        click(presetsButton);
        ASSERT_NE(load.findRow(name), nullptr);
        const auto listed = inkOf(*load.findRow(name), load.findRow(name)->getTitleLabel());
        screenshot((juce::String("names-in-other-scripts-list-") + c.script + ".png").toRawUTF8());

        // The same places with the boxes, through the rename dialog.
        chooseRowOption(name, strings::rename);
        auto& rename = host().getRenamePresetDialog();
        ASSERT_TRUE(rename.isShowing());
        typeInto(rename.getNameField().getTextField(), boxes);
        click(rename.getFooter().getPrimaryButton());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! rename.isVisible() && model.hasPreset(boxes); }));
        ASSERT_EQ(presetsButton.getPresetNameLabel().getText(), boxes);
        EXPECT_NE(sideBar, inkOf(presetsButton, presetsButton.getPresetNameLabel())) << "the side bar";
        click(presetsButton);
        ASSERT_NE(load.findRow(boxes), nullptr);
        EXPECT_NE(listed, inkOf(*load.findRow(boxes), load.findRow(boxes)->getTitleLabel())) << "the list";
        click(load.getHeader().getCloseButton());
    }
}

} // namespace

} // namespace presetDialogsRunTests
