/*
 * Exercises the main modal host with the preset, failure and phone pairing dialogs, on a real
 * window with simulated clicks and keys. A dialog is opened by an action, changes the model's
 * current modal, and answers by dispatching actions that the recorder keeps. The tests play the
 * part of the presets mediator: they dispatch its notices that a write or an import succeeded or
 * failed, and check how the dialogs react. Dispatches are followed by a drain of the message loop
 * where the effect arrives later. A manual clock stands in for time where a dialog ignores presses
 * just after it appears.
 */
#include "DialogHostWindow.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/actions/RemoteDeviceActions.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"
#include "ui/dialogs/PresetFailureNotice.h"
#include "ui/modal/MainModalHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace presetDialogTests
{

namespace
{

using namespace tamberly;
using Method = actions::DismissModalDialog::Method;
using ConfirmationKind = actions::ShowPresetConfirmationModal::Kind;
using Write = actions::NotifyPresetWritten::Write;

// Repeats by character, so the size in bytes is times multiplied by the character's UTF-8 length:
// 75 of a three-byte character make 225 bytes.
juce::String repeated(const char* utf8, int times)
{
    return juce::String::repeatedString(juce::String::fromUTF8(utf8), times);
}

// A larger minutesAgo makes an older preset. Both dates are the same, as for a preset not changed
// since it was created.
PresetMetadata presetNamed(const juce::String& name, int minutesAgo)
{
    PresetMetadata preset;
    preset.name = name;
    preset.version = 1;
    preset.dateCreated = juce::Time::getCurrentTime() - juce::RelativeTime::minutes(minutesAgo);
    preset.dateModified = preset.dateCreated;
    return preset;
}

// The main host over a window on the desktop, the model on the inputs page with two presets.
class PresetDialogHost : public ::testing::Test
{
protected:
    // "Live" is the older of the two presets and is added first. The host gets the manual clock
    // before any dialog opens, so time moves for it when a test advances the clock.
    PresetDialogHost()
    {
        model.setActivePage(Page::inputsPage);
        model.addPresets({ presetNamed("Live", 10), presetNamed("Studio", 5) });
        host = test::showDialogHost(window, model, dispatcher);
        host->setClock(clock);
    }

    // The host goes first and the loop is drained after it, so messages it left behind are handled
    // while the window, dispatcher and model still exist.
    ~PresetDialogHost() override
    {
        host.reset();
        testsupport::drainMessageLoop();
    }

    // Opens a dialog by action and returns once the queued messages are handled, so callers can
    // check the component straight away.
    void show(Modal::Dialog kind, Modal::Dismissal dismissal = Modal::Dismissal::dismissible)
    {
        Modal modal;
        modal.dialog = kind;
        modal.dismissal = dismissal;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
        testsupport::drainMessageLoop();
    }

    // Asks to dismiss, which the modal may refuse: a nonDismissible one stays open. closeShown, in
    // contrast, closes that kind too.
    void dismiss(Method method)
    {
        dispatcher.dispatch<actions::DismissModalDialog>(method);
        testsupport::drainMessageLoop();
    }

    // What the shown dialog's own buttons do.
    void closeShown()
    {
        // With no dialog open there is nothing to close, and the call just drains the loop.
        if (const auto shown = model.getCurrentModalDialog())
            dispatcher.dispatch<actions::CloseModalDialog>(*shown);
        testsupport::drainMessageLoop();
    }

    // Streams the component's ID, as the ASSERT is in a helper and its line alone would not tell
    // which click failed. A failure ends the helper, not the test.
    void click(juce::Component& target) { ASSERT_TRUE(window.clickOnShown(target)) << target.getComponentID(); }

    std::optional<Modal::Dialog> shownKind() const { return model.getCurrentModalDialog(); }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    // Shared with the host, so that advancing it here moves the time the host reads.
    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
    std::unique_ptr<MainModalHost> host;
};

// Takes ten dialogs through the same two showings: one that Escape closes, and one that refuses an
// outside click and closes by CloseModalDialog.
TEST_F(PresetDialogHost, EachNewKindShowsItsOwnDialogAndTheRulesCloseIt)
{
    struct Case
    {
        Modal::Dialog kind;
        const char* componentId;
        // Returns the base type, so that one loop can check dialogs of different classes.
        std::function<ModalDialog&(MainModalHost&)> dialogOf;
    };
    const Case cases[] = {
        { Modal::Dialog::connectMobileApp, "connectMobileAppDialogId",
            [](MainModalHost& h) -> ModalDialog& { return h.getConnectMobileAppDialog(); } },
        { Modal::Dialog::mixDestinations, "mixDestinationsDialogId",
            [](MainModalHost& h) -> ModalDialog& { return h.getMixDestinationsDialog(); } },
        { Modal::Dialog::scanQrCode, "scanQrCodeDialogId",
            [](MainModalHost& h) -> ModalDialog& { return h.getScanQrCodeDialog(); } },
        { Modal::Dialog::gettingStartedWithPresets, "gettingStartedWithPresetsView",
            [](MainModalHost& h) -> ModalDialog& { return h.getGettingStartedWithPresetsDialog(); } },
        { Modal::Dialog::presetImportFailure, "presetImportFailureDialogId",
            [](MainModalHost& h) -> ModalDialog& { return h.getPresetImportFailureDialog(); } },
        { Modal::Dialog::loadPreset, "loadPresetView",
            [](MainModalHost& h) -> ModalDialog& { return h.getLoadPresetDialog(); } },
        { Modal::Dialog::savePreset, "saveNewPresetView",
            [](MainModalHost& h) -> ModalDialog& { return h.getSavePresetDialog(); } },
        { Modal::Dialog::renamePreset, "renamePresetView",
            [](MainModalHost& h) -> ModalDialog& { return h.getRenamePresetDialog(); } },
        { Modal::Dialog::presetConfirmation, "presetWarningDialog",
            [](MainModalHost& h) -> ModalDialog& { return h.getPresetWarningDialog(); } },
        { Modal::Dialog::presetWriteFailure, "presetWriteFailureDialog",
            [](MainModalHost& h) -> ModalDialog& { return h.getPresetWriteFailureDialog(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.componentId);
        auto& dialog = c.dialogOf(*host);
        EXPECT_EQ(dialog.getComponentID(), c.componentId);
        // Compares addresses: the kind has to lead to this very component, not to another of the
        // same class.
        EXPECT_EQ(host->getDialogFor(c.kind), &dialog);
        EXPECT_FALSE(dialog.isVisible());

        show(c.kind);
        EXPECT_TRUE(dialog.isShowing());
        EXPECT_TRUE(dialog.getHeader().getCloseButton().isVisible());
        EXPECT_EQ(shownKind(), c.kind);
        // The host may have children that are not dialogs; the cast leaves them out, and any other
        // dialog has to be hidden.
        for (const auto* other : host->getChildren())
            if (other != &dialog && dynamic_cast<const ModalDialog*>(other) != nullptr)
            {
                EXPECT_FALSE(other->isVisible()) << other->getComponentID();
            }
        // The showing above used the default, dismissible, so Escape is enough.
        dismiss(Method::escapeKey);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(shownKind().has_value());

        // The same component is shown again with the other rule. Its close button was visible a
        // moment ago and now has to be hidden, so the rule must be applied at each showing.
        show(c.kind, Modal::Dismissal::nonDismissible);
        EXPECT_FALSE(dialog.getHeader().getCloseButton().isVisible());
        dismiss(Method::clickOutside);
        EXPECT_TRUE(dialog.isVisible());
        // Needed before the next kind: the outside click was refused, and the dialog would
        // otherwise still be open.
        closeShown();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(host->isVisible());
    }
}

// Runs one warning dialog through delete, overwrite and delete again, so its texts have to change
// both ways between showings.
TEST_F(PresetDialogHost, AConfirmationRequestOpensTheWarningThatOnlyItsButtonsClose)
{
    struct Case
    {
        ConfirmationKind kind;
        juce::Identifier description;
        juce::Identifier confirmText;
        // True presses the primary button and expects the callback to run once; false presses the
        // secondary one and expects no run.
        bool confirm;
    };
    const Case cases[] = {
        { ConfirmationKind::deletePreset, strings::presetDeleteWarning, strings::deleteString, true },
        { ConfirmationKind::overwritePreset, strings::presetOverwriteWarning, strings::overwrite, true },
        { ConfirmationKind::deletePreset, strings::presetDeleteWarning, strings::deleteString, false },
    };
    auto& warning = host->getPresetWarningDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.confirmText.toString() + (c.confirm ? " confirmed" : " cancelled"));
        int confirmed = 0;
        // The callback holds a reference to a counter local to this round, so the warning has to
        // be closed before the round ends, as the checks below confirm.
        dispatcher.dispatch<actions::ShowPresetConfirmationModal>(c.kind, "Live", [&confirmed] { ++confirmed; });
        testsupport::drainMessageLoop();
        ASSERT_TRUE(warning.isShowing());
        EXPECT_EQ(warning.getDescription().getText(), localise(c.description));
        EXPECT_EQ(warning.getFooter().getPrimaryButton().getLabel().getText(), localise(c.confirmText));
        EXPECT_EQ(warning.getHeader().getSecondaryText().getText(), "Live");
        EXPECT_FALSE(warning.getHeader().getCloseButton().isVisible());

        // The warning opened without a close button, and Escape has to be refused as well: the
        // question needs an answer.
        dismiss(Method::escapeKey);
        EXPECT_TRUE(warning.isVisible());
        // The two buttons are brought to one type by the cast, as a conditional expression needs.
        click(c.confirm ? static_cast<juce::Component&>(warning.getFooter().getPrimaryButton())
                        : warning.getFooter().getSecondaryButton());
        EXPECT_EQ(confirmed, c.confirm ? 1 : 0);
        EXPECT_FALSE(warning.isVisible());
        EXPECT_FALSE(shownKind().has_value());
    }
}

// The request carries the preset's name, which has to reach the text field as the starting text.
TEST_F(PresetDialogHost, ARenameRequestOpensTheRenameDialogOnThatPreset)
{
    dispatcher.dispatch<actions::ShowRenamePresetModal>("Studio");
    testsupport::drainMessageLoop();
    auto& rename = host->getRenamePresetDialog();
    ASSERT_TRUE(rename.isShowing());
    EXPECT_EQ(rename.getNameField().getTextField().getText(), "Studio");
    EXPECT_TRUE(rename.getHeader().getCloseButton().isVisible());
    EXPECT_EQ(shownKind(), Modal::Dialog::renamePreset);
}

// Types names into the save dialog and presses its button. A refused name leaves the dialog open
// with a message and sends nothing; an accepted one sends SavePreset and then waits for the
// answer.
TEST_F(PresetDialogHost, ANameIsRefusedInPlaceForTheMediatorsReasons)
{
    struct Case
    {
        const char* label;
        juce::String typed;
        // Empty when the name is accepted.
        juce::String error;
    };
    const auto taken = localise(strings::presetNameAlreadyExistsError);
    const auto empty = localise(strings::emptyPresetNameError);
    // The limit counts UTF-8 bytes, not characters, so the same limit allows 225 plain letters but
    // 75 three-byte characters.
    const juce::String tooLong = "A preset name is too long for a file name: it may take 225 bytes, where a plain "
                                 "Latin letter takes 1, an accented one 2, a Chinese, Japanese or Korean character 3 "
                                 "and an emoji 4";
    // The limit cases come in pairs around 225 bytes: 225 x 1 fits and 226 does not; 75 x 3 = 225
    // fits and one more letter makes 226; 56 x 4 + 1 = 225 fits and 56 x 4 + 2 = 226 does not.
    const Case cases[] = {
        { "empty", "", empty },
        { "blank", "   ", empty },
        { "taken", "Studio", taken },
        { "separator", "Gigs/Live", "A preset name may not contain a path separator" },
        { "backslash", "Gigs\\Live", "A preset name may not contain a path separator" },
        { "parent", "..", "A preset name may not contain \"..\"" },
        { "leading dot", ".Live", "A preset name may not start with a dot" },
        { "control", "Li\nve", "A preset name may not contain control characters" },
        { "Latin at the limit", repeated("x", 225), "" },
        { "Latin one past", repeated("x", 226), tooLong },
        { "CJK at the limit", repeated("\u97f3", 75), "" },
        { "CJK one past", repeated("\u97f3", 75) + "x", tooLong },
        { "emoji at the limit", repeated("\U0001F3B8", 56) + "x", "" },
        { "emoji one past", repeated("\U0001F3B8", 56) + "xy", tooLong },
        { "accepted", "  Live 2 ", "" },
    };
    auto& save = host->getSavePresetDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Emptied for each name, so that a save accepted in an earlier round is not taken for this
        // one.
        recorder.clear();
        show(Modal::Dialog::savePreset);
        // The field has to start from the proposed name at each opening, whatever was typed in the
        // round before.
        EXPECT_EQ(save.getNameField().getTextField().getText(), localise(strings::newPreset));
        save.getNameField().getTextField().setText(c.typed, juce::dontSendNotification);
        click(save.getFooter().getPrimaryButton());
        EXPECT_EQ(save.getError(), c.error);
        // Escape closes the refused dialog, so that the next round opens it afresh with the
        // proposed name and no message.
        if (c.error.isNotEmpty())
        {
            EXPECT_TRUE(save.isVisible());
            EXPECT_TRUE(recorder.all<actions::SavePreset>().empty());
            dismiss(Method::escapeKey);
            continue;
        }
        const auto* saved = recorder.single<actions::SavePreset>();
        ASSERT_NE(saved, nullptr);
        // Blanks at the ends are dropped before the name is sent: "  Live 2 " is saved as "Live
        // 2".
        EXPECT_EQ(saved->name, c.typed.trim());
        EXPECT_TRUE(save.isVisible()) << "it waits for the presets mediator's answer";
        // Dispatched by the test in the mediator's place; without it the dialog would stay open
        // into the next round.
        dispatcher.dispatch<actions::NotifyPresetWritten>(Write::save, saved->name);
        testsupport::drainMessageLoop();
        EXPECT_FALSE(save.isVisible());
    }
}

// A name dialog opens with the keyboard in its field and the proposed name selected: what the user
// types replaces it and Return confirms.
TEST_F(PresetDialogHost, ANameDialogOpensTypingInItsFieldAndReturnConfirms)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        std::function<PresetNameDialog&()> dialog;
        // Says whether the action that Return should send was recorded, with the names expected in
        // it.
        std::function<bool()> confirmed;
        Write write;
        // The name the mediator's answer carries: the new preset's, or the renamed preset's old one.
        juce::String answered;
    };
    const Case cases[] = {
        { "save", [this] { show(Modal::Dialog::savePreset); },
            [this]() -> PresetNameDialog& { return host->getSavePresetDialog(); },
            [this]
            {
                const auto* saved = recorder.single<actions::SavePreset>();
                return saved != nullptr && saved->name == "Gig";
            },
            Write::save, "Gig" },
        { "rename",
            [this]
            {
                // Opens through the rename request rather than show, because this dialog needs to
                // know which preset it renames.
                dispatcher.dispatch<actions::ShowRenamePresetModal>("Live");
                testsupport::drainMessageLoop();
            },
            [this]() -> PresetNameDialog& { return host->getRenamePresetDialog(); },
            [this]
            {
                const auto* renamed = recorder.single<actions::RenamePreset>();
                return renamed != nullptr && renamed->oldName == "Live" && renamed->newName == "Gig";
            },
            Write::rename, "Live" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.clear();
        c.open();
        auto& dialog = c.dialog();
        ASSERT_TRUE(dialog.isShowing());
        auto& editor = dialog.getNameField().getTextField().getEditor();
        // Keyboard focus may arrive some time after the dialog shows, and keys sent before it
        // would miss the field.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return editor.hasKeyboardFocus(false); }));
        // The selection spans the whole text, so the first key typed replaces the proposed name
        // instead of adding to it.
        EXPECT_EQ(editor.getHighlightedRegion().getLength(), editor.getTotalNumChars());
        // Compared as std::string, since comparing two char pointers would compare addresses and
        // not text.
        if (std::string(c.name) == "save")
        {
            EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("save-preset-dialog-opened.png")));
        }
        for (const auto character : juce::String("Gig"))
        {
            // The last argument is the text character, which is what an editor inserts; the key
            // code alone does not put text in the field.
            testsupport::pressKey(window, juce::KeyPress(static_cast<int>(character), {}, character));
            // Drained after each key, so the letters are handled one at a time and in order.
            testsupport::drainMessageLoop();
        }
        testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::returnKey));
        testsupport::drainMessageLoop();
        // Holds for exactly "Gig": had the proposed text not been selected, the name sent would
        // still contain it.
        EXPECT_TRUE(c.confirmed()) << recorder.names().size();
        // A rename is answered under the old name, "Live", although the preset is now to be called
        // "Gig".
        dispatcher.dispatch<actions::NotifyPresetWritten>(c.write, c.answered);
        testsupport::drainMessageLoop();
        EXPECT_FALSE(dialog.isVisible());
    }
}

// A name dialog closes once the presets mediator says its preset is written; when it is not, the
// dialog stays open with the mediator's message, and the user may try again.
TEST_F(PresetDialogHost, TheNameDialogsCloseOnlyOnceTheirPresetIsWritten)
{
    struct Case
    {
        const char* label;
        std::function<void()> open;
        // A reference into the host, which owns the dialogs and outlives this table.
        PresetNameDialog& dialog;
        Write write;
        // The name the answer carries: the new preset's, or the renamed preset's old one.
        juce::String answered;
    };
    const Case cases[] = {
        { "save", [this] { show(Modal::Dialog::savePreset); }, host->getSavePresetDialog(), Write::save, "Gig" },
        { "rename",
            [this]
            {
                dispatcher.dispatch<actions::ShowRenamePresetModal>("Live");
                testsupport::drainMessageLoop();
            },
            host->getRenamePresetDialog(), Write::rename, "Live" },
    };
    const juce::String refusal = "The preset \"Gig\" could not be saved: could not write /x/.Gig.kd2.partial-1: No "
                                 "space left on device";
    // Counts saves and renames together, so a request of the wrong kind from either dialog would
    // show in the total as well.
    const auto requests = [this]
    { return recorder.all<actions::SavePreset>().size() + recorder.all<actions::RenamePreset>().size(); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        c.open();
        // Emptied after the opening, so the counts below start from zero for this dialog. It is
        // not emptied again before the retry.
        recorder.clear();
        c.dialog.getNameField().getTextField().setText("Gig", juce::dontSendNotification);
        click(c.dialog.getFooter().getPrimaryButton());
        // A second press while the first request is unanswered must send nothing more.
        click(c.dialog.getFooter().getPrimaryButton());
        EXPECT_EQ(requests(), 1u) << "one request while it waits";
        // An answer has to match in both the kind of write and the name. For the save dialog,
        // rename of "Gig" and save of "Other" each match in one of them and must be ignored; save
        // of "Gig" is the one it waits for.
        const auto otherWrite = c.write == Write::save ? Write::rename : Write::save;
        dispatcher.dispatch<actions::NotifyPresetWritten>(otherWrite, c.answered);
        dispatcher.dispatch<actions::NotifyPresetWritten>(c.write, juce::String("Other"));
        testsupport::drainMessageLoop();
        EXPECT_TRUE(c.dialog.isVisible()) << "another write's answer is not its own";

        // The failure matches in kind and name, so the dialog takes it as its own: it shows the
        // message, keeps the typed name and stops waiting.
        dispatcher.dispatch<actions::NotifyPresetWriteFailed>(c.write, c.answered, refusal);
        testsupport::drainMessageLoop();
        EXPECT_TRUE(c.dialog.isVisible());
        EXPECT_EQ(c.dialog.getError(), refusal);
        EXPECT_EQ(c.dialog.getNameField().getTextField().getText(), "Gig");

        click(c.dialog.getFooter().getPrimaryButton());
        // The first request and this retry make two. A dialog still waiting after the failure
        // would have ignored the press and left the count at one.
        EXPECT_EQ(requests(), 2u) << "asked again";
        // The old message goes as soon as the retry is sent, before its answer comes.
        EXPECT_EQ(c.dialog.getError(), "");
        dispatcher.dispatch<actions::NotifyPresetWritten>(c.write, c.answered);
        testsupport::drainMessageLoop();
        EXPECT_FALSE(c.dialog.isVisible());
    }
}

// Renames "Live" three ways: to the name of another preset, to its own name and to a free one.
TEST_F(PresetDialogHost, RenameSendsOnlyANewFreeName)
{
    struct Case
    {
        juce::String typed;
        bool refused;
        bool renamed;
    };
    // "Studio" is taken, so it is refused with a message. "Live" is the preset's own name: no
    // error and no request, the dialog just closes. "Gig" is free and sends the rename.
    const Case cases[] = { { "Studio", true, false }, { "Live", false, false }, { "Gig", false, true } };
    auto& rename = host->getRenamePresetDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        recorder.clear();
        dispatcher.dispatch<actions::ShowRenamePresetModal>("Live");
        testsupport::drainMessageLoop();
        rename.getNameField().getTextField().setText(c.typed, juce::dontSendNotification);
        click(rename.getFooter().getPrimaryButton());
        // Of the three, keeping the own name is the case that closes at once; a refusal and a
        // pending rename both stay open.
        EXPECT_EQ(rename.isVisible(), c.refused || c.renamed) << "a rename waits for the mediator's answer";
        EXPECT_EQ(rename.getError().isNotEmpty(), c.refused);
        const auto renames = recorder.all<actions::RenamePreset>();
        ASSERT_EQ(renames.size(), c.renamed ? 1u : 0u);
        if (c.renamed)
        {
            EXPECT_EQ(renames.front()->oldName, "Live");
            EXPECT_EQ(renames.front()->newName, "Gig");
            // Carries the old name, by which the dialog knows its own rename.
            dispatcher.dispatch<actions::NotifyPresetWritten>(Write::rename, juce::String("Live"));
            testsupport::drainMessageLoop();
            EXPECT_FALSE(rename.isVisible());
        }
        // A refused name leaves the dialog open, and it has to be closed before the next request.
        if (c.refused)
            dismiss(Method::escapeKey);
    }
}

// The toggled row marks the active preset, and a click on a row sends the load.
TEST_F(PresetDialogHost, LoadListsThePresetsInTheModelsOrderAndLoadsTheClickedOne)
{
    model.setActivePreset("Studio");
    show(Modal::Dialog::loadPreset);
    auto& load = host->getLoadPresetDialog();
    EXPECT_EQ(load.getPresetNames(), (std::vector<juce::String> { "Live", "Studio" }));
    EXPECT_TRUE(load.findRow("Studio")->isToggled());
    EXPECT_FALSE(load.findRow("Live")->isToggled());

    click(*load.findRow("Live"));
    const auto* loaded = recorder.single<actions::LoadPreset>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, "Live");
    // Unlike the name dialogs, this one closes on the click without waiting for an answer.
    EXPECT_FALSE(load.isVisible());

    // A preset added while the dialog is closed is there when it opens again.
    model.addPreset(presetNamed("Gig", 1));
    show(Modal::Dialog::loadPreset);
    EXPECT_EQ(load.getPresetNames(), (std::vector<juce::String> { "Live", "Studio", "Gig" }));
}

// A user who kept every take has hundreds of presets, or thousands: the list reads them only once
// it opens, builds only the rows in view and a screen around them, and the user's wheel reaches
// the last of them, which loads as any other.
TEST_F(PresetDialogHost, ALongListBuildsTheRowsInViewAndTheWheelReachesTheLast)
{
    constexpr int count = 500;
    // Pads the number to three digits, so 7 gives "Take 007".
    const auto nameOf = [](int number) { return "Take " + juce::String(number).paddedLeft('0', 3); };
    std::vector<PresetMetadata> takes;
    for (int number = 1; number <= count; ++number)
        takes.push_back(presetNamed(nameOf(number), 1));
    // Added to the two presets of the fixture, which makes 502 in all; hence the count + 2 below.
    model.addPresets(takes);
    model.setActivePreset(nameOf(1));
    auto& load = host->getLoadPresetDialog();
    // The host already exists and the presets are in the model, so rows built on a model change
    // rather than on opening would show here.
    EXPECT_TRUE(load.getItems().empty()) << "nothing is built while the list is closed";

    show(Modal::Dialog::loadPreset);
    ASSERT_TRUE(load.isShowing());
    // The names cover the whole list, while getItems holds the rows that are built; the checks
    // below rest on that difference.
    ASSERT_EQ(load.getPresetNames().size(), std::size_t(count + 2));
    auto& view = load.getContentScrollContainer();
    // Taken from the first built row; the height of the whole content, checked below, shows that
    // the rows share one height.
    const auto rowHeight = load.getItems().front().item->getHeight();
    EXPECT_EQ(load.getHeight(), host->getHeight()) << "as tall as the window lets it be";
    EXPECT_EQ(load.getContentComponent().getHeight(), (count + 2) * rowHeight) << "room for every row";
    // One view height of rows in sight, one above and one below, with two more for rows cut by the
    // edges. A view of 400 with rows of 40 gives 3 x 400 / 40 + 2 = 32.
    const auto mostRows = static_cast<std::size_t>(3 * view.getViewHeight() / rowHeight + 2);
    EXPECT_LE(load.getItems().size(), mostRows);
    ASSERT_NE(load.findRow(nameOf(1)), nullptr);
    EXPECT_TRUE(load.findRow(nameOf(1))->isToggled());

    // Worked out once: scrolling moves the content, while the view stays where it is in the
    // window.
    const auto listPoint = window.getLocalPoint(&view, view.getLocalBounds().getCentre());
    // Turns the wheel until a turn leaves the position as it was, which is the end of the list.
    // Starting from -1 makes the first comparison differ, so at least one turn is made.
    for (auto before = -1; before != view.getViewPositionY();)
    {
        before = view.getViewPositionY();
        ASSERT_TRUE(testsupport::scrollAt(window, listPoint, -1.0f));
        testsupport::drainMessageLoop();
        // The view's area is widened by its own height above and below, so a built row may lie one
        // screen away but no further. This is checked after each turn, not just at the end.
        for (const auto& entry : load.getItems())
            ASSERT_TRUE(entry.item->getBounds().intersects(view.getViewArea().expanded(0, view.getViewHeight())))
                << entry.item->getButtonText() << " is built a long way from the view";
        // Rows left behind have to be dropped as new ones come in, or the number built would grow
        // past the bound on the way down.
        ASSERT_LE(load.getItems().size(), mostRows);
    }
    // findRow gives null for a preset whose row is not built, as the check on the first take below
    // relies on, so the pointer is tested before use.
    auto* last = load.findRow(nameOf(count));
    ASSERT_NE(last, nullptr) << "the last take is built at the end of the list";
    EXPECT_TRUE(last->isShowing());
    EXPECT_EQ(load.findRow(nameOf(1)), nullptr) << "the first, a long way up, is let go";
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preset-load-dialog-long-list-end.png")));

    // A change while the list shows reaches the rows in view at once.
    model.setActivePreset(nameOf(count));
    // Looked up again instead of using the earlier pointer, so the check does not depend on the
    // old row outliving the change.
    ASSERT_NE(load.findRow(nameOf(count)), nullptr);
    EXPECT_TRUE(load.findRow(nameOf(count))->isToggled());
    // This preset is already the active one, and clicking its row still has to send a load.
    click(*load.findRow(nameOf(count)));
    const auto* loaded = recorder.single<actions::LoadPreset>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, nameOf(count));
}

// Both dialogs offer the same footer: the secondary button imports files, the primary one goes on
// to the save dialog.
TEST_F(PresetDialogHost, TheFooterSavesANewPresetOrImportsChosenFiles)
{
    const std::vector<juce::File> chosen { juce::File("/tmp/one.kd2"), juce::File("/tmp/two.kd2") };
    PresetFileRequests requests;
    // Answers at once with the prepared files in place of a file chooser, so the import is sent
    // within the click.
    requests.chooseFilesToImport = [&chosen](auto answer) { answer(chosen); };
    host->setPresetFileRequests(requests);

    struct Case
    {
        Modal::Dialog kind;
        // Tells from which dialog the import was started; the files are the same in both cases, so
        // this is what tells the two requests apart.
        actions::ImportPresets::Method method;
        std::function<ModalDialog&(MainModalHost&)> dialogOf;
    };
    const Case cases[] = {
        { Modal::Dialog::loadPreset, actions::ImportPresets::Method::loadPresetDialog,
            [](MainModalHost& h) -> ModalDialog& { return h.getLoadPresetDialog(); } },
        { Modal::Dialog::gettingStartedWithPresets, actions::ImportPresets::Method::gettingStartedWithPresetsDialog,
            [](MainModalHost& h) -> ModalDialog& { return h.getGettingStartedWithPresetsDialog(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto& dialog = c.dialogOf(*host);
        show(c.kind);
        // Emptied after the opening in each round, so the import found below belongs to this
        // dialog.
        recorder.clear();
        click(dialog.getFooter().getSecondaryButton());
        const auto* imported = recorder.single<actions::ImportPresets>();
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->files, chosen);
        EXPECT_EQ(imported->method, c.method);

        // Asks for the dialog again for the second button, whatever the import did to it.
        show(c.kind);
        click(dialog.getFooter().getPrimaryButton());
        EXPECT_EQ(shownKind(), Modal::Dialog::savePreset);
        EXPECT_TRUE(host->getSavePresetDialog().isShowing());
        // Closes the save dialog that took its place, so the next round starts with nothing open.
        dismiss(Method::escapeKey);
    }
}

// Picks row options by calling the dialog directly, without opening a menu. Delete and overwrite
// pass through the warning, rename opens its own dialog, and export goes straight to the file
// request.
TEST_F(PresetDialogHost, RowOptionsAskFirstForDeleteAndOverwriteAndExportToTheChosenFile)
{
    const juce::File exportTo("/tmp/Live.kd2");
    PresetFileRequests requests;
    // Ignores the first argument and answers at once with the fixed file in place of a file
    // chooser.
    requests.chooseExportFile = [&exportTo](const juce::String&, auto answer) { answer(exportTo); };
    host->setPresetFileRequests(requests);
    auto& load = host->getLoadPresetDialog();
    auto& warning = host->getPresetWarningDialog();

    show(Modal::Dialog::loadPreset);
    load.chooseOption("Live", LoadPresetDialog::deleteOption);
    testsupport::drainMessageLoop();
    ASSERT_TRUE(warning.isShowing());
    // Choosing the option sends nothing yet; the delete is dispatched after the warning's primary
    // button is pressed.
    EXPECT_TRUE(recorder.all<actions::DeletePreset>().empty());
    click(warning.getFooter().getPrimaryButton());
    ASSERT_NE(recorder.single<actions::DeletePreset>(), nullptr);
    EXPECT_EQ(recorder.single<actions::DeletePreset>()->name, "Live");

    // The warning took the load dialog's place, so the list has to be asked for again before each
    // further option.
    show(Modal::Dialog::loadPreset);
    load.chooseOption("Studio", LoadPresetDialog::overwriteOption);
    testsupport::drainMessageLoop();
    click(warning.getFooter().getPrimaryButton());
    // The delete recorded earlier is still there; looking up by action type keeps the two apart.
    ASSERT_NE(recorder.single<actions::OverwritePreset>(), nullptr);
    EXPECT_EQ(recorder.single<actions::OverwritePreset>()->name, "Studio");

    show(Modal::Dialog::loadPreset);
    load.chooseOption("Live", LoadPresetDialog::renameOption);
    testsupport::drainMessageLoop();
    EXPECT_TRUE(host->getRenamePresetDialog().isShowing());

    // The rename dialog is still open and gives way to the list.
    show(Modal::Dialog::loadPreset);
    load.chooseOption("Live", LoadPresetDialog::exportOption);
    testsupport::drainMessageLoop();
    const auto* exported = recorder.single<actions::ExportPreset>();
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->name, "Live");
    // The file comes from the answer to the request, not from the preset's name.
    EXPECT_EQ(exported->file, exportTo);
}

// The failure dialogs say what the presets mediator reported; the mediator opens them.
TEST_F(PresetDialogHost, TheFailureDialogsSayWhatWasNotImportedOrWritten)
{
    using Reason = actions::NotifyPresetImportFailed::FailReason;
    auto& importFailure = host->getPresetImportFailureDialog();
    struct Case
    {
        Reason reason;
        juce::String description;
    };
    // Two of the reasons share one description; a failure to write has its own, as the files
    // themselves were readable.
    const Case cases[] = {
        { Reason::otherProduct, localise(strings::importFailureDescription) },
        { Reason::notWritten, localise(strings::importWriteFailureDescription) },
        { Reason::notAReadablePreset, localise(strings::importFailureDescription) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // One line per file. The dialog shows the text as given in its note, whatever the reason,
        // and the reason chooses the description.
        const juce::String details = "Vocals.kd2: A preset of another product\nDrums.kd2: its copy could not be stored";
        dispatcher.dispatch<actions::NotifyPresetImportFailed>(
            c.reason, actions::ImportPresets::Method::loadPresetDialog, details);
        testsupport::drainMessageLoop();
        EXPECT_FALSE(importFailure.isVisible()) << "the notification alone does not open it";
        // The order is notice first, then the request to show: the dialog needs the text by the
        // time it appears.
        show(Modal::Dialog::presetImportFailure);
        ASSERT_TRUE(importFailure.isShowing());
        EXPECT_EQ(importFailure.getDescription().getText(), c.description);
        EXPECT_EQ(importFailure.getNote().getText(), details);
        click(importFailure.getFooter().getPrimaryButton());
        EXPECT_FALSE(importFailure.isVisible());
    }

    auto& writeFailure = host->getPresetWriteFailureDialog();
    const juce::String message
        = "The preset \"Live\" could not be exported: could not write /x: No space left on device";
    // Not drained on its own; show dispatches next and drains both.
    dispatcher.dispatch<actions::NotifyPresetWriteFailed>(Write::exportToFile, juce::String("Live"), message);
    show(Modal::Dialog::presetWriteFailure);
    ASSERT_TRUE(writeFailure.isShowing());
    EXPECT_EQ(writeFailure.getDescription().getText(), message);
    // A failure already happened and leaves nothing to choose, so there is a single button.
    EXPECT_FALSE(writeFailure.getFooter().getSecondaryButton().isVisible());
    click(writeFailure.getFooter().getPrimaryButton());
    EXPECT_FALSE(writeFailure.isVisible());
}

// Failures told one after another while the notice shows, or waits under a dialog the user opened
// meanwhile: each shows on its own, in the order told, once he has closed the one before, and none
// takes the place of one he has not read. One a name dialog said in place is never told again;
// past the most that wait, a failure is only in the log.
TEST_F(PresetDialogHost, EachFailureToldShowsInTurnOnceTheUserClosedTheOneBefore)
{
    struct Case
    {
        const char* name;
        Modal::Dialog kind;
        // Reports a failure without asking for the dialog; tell below adds the request, and the
        // difference decides whether the notice shows it.
        std::function<void(const juce::String&)> notify;
        std::function<PresetMessageDialog&()> dialog;
        // Reads the text that names the failure. A write failure stands in the description, an
        // import failure in the note under a general description.
        std::function<juce::String(const PresetMessageDialog&)> told;
        // What the last one shown says of the failures that do not show.
        juce::String moreFailed;
    };
    const Case cases[] = {
        { "writes", Modal::Dialog::presetWriteFailure,
            [&](const juce::String& what) {
                dispatcher.dispatch<actions::NotifyPresetWriteFailed>(
                    Write::overwrite, what, what + " was not written.");
            },
            [&]() -> PresetMessageDialog& { return host->getPresetWriteFailureDialog(); },
            [](const PresetMessageDialog& d) { return d.getDescription().getText(); },
            localise(strings::presetWriteFailuresNotShown) },
        { "imports", Modal::Dialog::presetImportFailure,
            [&](const juce::String& what)
            {
                dispatcher.dispatch<actions::NotifyPresetImportFailed>(
                    actions::NotifyPresetImportFailed::FailReason::notAReadablePreset,
                    actions::ImportPresets::Method::loadPresetDialog, what + " was not written.");
            },
            [&]() -> PresetMessageDialog& { return host->getPresetImportFailureDialog(); },
            [](const PresetMessageDialog& d) { return d.getNote().getText(); },
            localise(strings::importFailuresNotShown) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& dialog = c.dialog();
        // A notice followed by a request to show, the pair that makes a failure the dialog's to
        // tell.
        const auto tell = [&](const juce::String& what)
        {
            c.notify(what);
            show(c.kind);
        };
        const auto closeByDone = [&]
        {
            // Read before it is closed: a notice that follows the closing of the one before takes
            // no press in the moment it shows.
            clock->advance(ModalHost::pauseBeforeAnswers);
            click(dialog.getFooter().getPrimaryButton());
            testsupport::drainMessageLoop();
        };

        tell("First");
        ASSERT_TRUE(dialog.isShowing());
        // The first is still unread, so the second waits and the text does not change.
        tell("Second");
        EXPECT_EQ(c.told(dialog), "First was not written.");
        // The user opens a dialog over the notice; a failure told meanwhile waits with it, and one
        // said in place (no request to show the notice follows) is not the notice's.
        show(Modal::Dialog::savePreset);
        tell("Third");
        // Reported without a request to show. The sequence below goes from "Third" to nothing,
        // which proves it was left out.
        c.notify("Said in place");
        testsupport::drainMessageLoop();
        // Closes the save dialog on top, after which the waiting notice comes back by itself with
        // the first failure still unread.
        closeShown();
        ASSERT_TRUE(dialog.isShowing());
        EXPECT_EQ(c.told(dialog), "First was not written.");
        EXPECT_TRUE(testsupport::saveScreenshot(
            window, juce::File("preset-failure-first-of-three-" + juce::String(c.name) + ".png")));

        // Closing one notice brings up the next in the same dialog, in the order told.
        for (const auto* next : { "Second was not written.", "Third was not written." })
        {
            closeByDone();
            ASSERT_TRUE(dialog.isShowing()) << next;
            EXPECT_EQ(shownKind(), c.kind);
            EXPECT_EQ(c.told(dialog), next);
            // A press in the moment it shows, the second of a double click on Done, was meant for
            // the one before: it stays.
            click(dialog.getFooter().getPrimaryButton());
            testsupport::drainMessageLoop();
            EXPECT_EQ(c.told(dialog), next);
            EXPECT_LE(dialog.getBottom(), host->getHeight());
        }
        // The third was the last one waiting, so this press closes the dialog for good.
        closeByDone();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(shownKind(), std::nullopt);

        // A flood: the notice keeps the first that fit, the first first, and the last of them says
        // how many more failed. One told while the user reads them is one more too: none shows
        // after the one that says so.
        for (std::size_t failure = 0; failure < PresetFailureNotice::maximumTold + 2; ++failure)
            tell("P" + juce::String(failure));
        // Three do not show: the two told beyond the maximum, and "During", told below while the
        // user is reading. With a maximum of N, P0 to P(N-1) show, and P(N), P(N+1) and "During"
        // are counted.
        const auto more = c.moreFailed.replace("{number}", "3");
        for (std::size_t failure = 0; failure < PresetFailureNotice::maximumTold; ++failure)
        {
            ASSERT_TRUE(dialog.isShowing()) << failure;
            const auto isLast = failure + 1 == PresetFailureNotice::maximumTold;
            const juce::String expected = "P" + juce::String(failure) + " was not written.";
            // For imports the failure and the count share the note, so the count follows after an
            // empty line. For writes the failure is in the description and the note is checked
            // separately.
            EXPECT_EQ(c.told(dialog),
                isLast && c.kind == Modal::Dialog::presetImportFailure ? expected + "\n\n" + more : expected);
            // The count has to appear on the last notice and on none before it.
            EXPECT_EQ(dialog.getNote().getText().endsWith(more), isLast) << failure;
            if (isLast)
            {
                EXPECT_LE(dialog.getBottom(), host->getHeight());
                // The component's height is a whole number while the minimum is a fraction, so the
                // minimum is rounded down before they are compared.
                EXPECT_GE(static_cast<float>(dialog.getHeight()),
                    std::floor(dialog.getMinimumHeight(static_cast<float>(dialog.getWidth()))));
                EXPECT_TRUE(testsupport::saveScreenshot(
                    window, juce::File("preset-failure-last-of-a-flood-" + juce::String(c.name) + ".png")));
            }
            closeByDone();
            // Told after P0 is closed, when a place might seem free. It still must not show, but
            // has to raise the count on the last notice.
            if (failure == 0)
                tell("During");
        }
        EXPECT_FALSE(dialog.isVisible());

        // Closed, the notice says the next failure alone.
        tell("Q");
        ASSERT_TRUE(dialog.isShowing());
        EXPECT_EQ(c.told(dialog), "Q was not written.");
        closeByDone();
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Saves a picture of each dialog in a telling state. The checks are that the pictures can be
// saved; the dialogs' behaviour is tested elsewhere.
TEST_F(PresetDialogHost, ScreenshotsOfThePresetDialogs)
{
    model.setActivePreset("Live");
    // Closes the dialog after its picture, so the next one opens on an empty host. The capture
    // comes after a drain, which lets layout and painting requests be handled.
    const auto shoot = [this](const std::function<void()>& open, const char* file)
    {
        open();
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File(file)));
        closeShown();
    };
    shoot([this] { show(Modal::Dialog::gettingStartedWithPresets); }, "preset-getting-started-dialog.png");
    shoot([this] { show(Modal::Dialog::loadPreset); }, "preset-load-dialog.png");
    shoot(
        [this]
        {
            show(Modal::Dialog::savePreset);
            host->getSavePresetDialog().getNameField().getTextField().setText("Studio", juce::dontSendNotification);
            // Submits without a click. "Studio" belongs to a preset of the fixture, so the dialog
            // stays open with the message that is to be pictured.
            host->getSavePresetDialog().submit();
        },
        "preset-save-dialog-taken-name.png");
    shoot([this] { dispatcher.dispatch<actions::ShowRenamePresetModal>("Live"); }, "preset-rename-dialog.png");
    // No callback is given, as the warning is closed here without being confirmed.
    shoot([this] { dispatcher.dispatch<actions::ShowPresetConfirmationModal>(ConfirmationKind::deletePreset, "Live",
                       nullptr); },
        "preset-delete-warning-dialog.png");
    shoot(
        [this]
        {
            dispatcher.dispatch<actions::NotifyPresetImportFailed>(
                actions::NotifyPresetImportFailed::FailReason::otherProduct,
                actions::ImportPresets::Method::loadPresetDialog,
                juce::String("Broken.kd2: Not a readable preset\nVocals.kd2: A preset of another product"));
            show(Modal::Dialog::presetImportFailure);
        },
        "preset-import-failure-dialog.png");
    shoot(
        [this]
        {
            show(Modal::Dialog::savePreset);
            // 76 characters of three bytes make 228, just over the 225 allowed, which brings up
            // the longest of the name messages.
            host->getSavePresetDialog().getNameField().getTextField().setText(
                repeated("\u97f3", 76), juce::dontSendNotification);
            host->getSavePresetDialog().submit();
        },
        "preset-save-dialog-name-too-long.png");
}

// Follows one phone through pairing. The test changes the model in the server's place and opens
// the second dialog itself; the dialogs supply the answer, the code and the closing.
TEST_F(PresetDialogHost, APhoneIsApprovedThenShownItsTokenAndTheDialogClosesOncePaired)
{
    const juce::String key("a1b2c3"), token("5f3c2a9d0e1b4c7a8f6e5d4c3b2a1908");
    model.addPendingRemoteClient(key, "Anna's phone", Token { token });
    // Opened nonDismissible, so the phone's request is answered by a button and not by Escape or a
    // click outside.
    show(Modal::Dialog::connectMobileApp, Modal::Dismissal::nonDismissible);
    auto& connect = host->getConnectMobileAppDialog();
    ASSERT_TRUE(connect.isShowing());
    EXPECT_TRUE(connect.getHeading().getText().contains("\"Anna's phone\" would like to connect"));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("pairing-connect-mobile-app-request.png")));
    click(connect.getFooter().getPrimaryButton());
    const auto* response = recorder.single<actions::SendPendingRemoteConnectionResponse>();
    ASSERT_NE(response, nullptr);
    // The answer is matched to the phone by its key, not by the name it shows.
    EXPECT_EQ(response->publicKey, key.toStdString());
    EXPECT_EQ(response->response, actions::SendPendingRemoteConnectionResponse::Response::accept);

    // As the server answers the approval.
    model.updatePendingRemoteClientState(key, PendingRemoteClient::State::awaitingConnection);
    show(Modal::Dialog::scanQrCode, Modal::Dismissal::nonDismissible);
    auto& scan = host->getScanQrCodeDialog();
    ASSERT_TRUE(scan.isShowing());
    EXPECT_TRUE(scan.getHeading().getText().startsWith("Point your Anna's phone to this screen"));
    // Reads the code back from the window's picture, so what a phone would see is compared with
    // the token, not a value held in the dialog.
    EXPECT_EQ(test::readQrCodeIn(window), token.toStdString());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("pairing-scan-qr-code-dialog.png")));

    // Nothing asks the dialog to close: it has to notice by itself that its phone is no longer
    // pending. That may take a turn of the message loop, hence the wait.
    model.upgradePendingRemoteClientToRemoteClient(key);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! scan.isVisible(); }));
    EXPECT_FALSE(shownKind().has_value());
    EXPECT_FALSE(scan.getQrCodeArea().isVisible());
    // Reads the dialog's own component, as it is no longer visible in the window. The code area
    // and the key must be cleared too, so that nothing of this pairing is left for the next.
    EXPECT_EQ(test::readQrCodeIn(scan), "") << "the token is forgotten with the dialog";
    EXPECT_TRUE(scan.getPairingPublicKey().empty());
}

TEST_F(PresetDialogHost, WithoutAnAskingPhoneTheAppDialogOnlyDescribesTheApp)
{
    show(Modal::Dialog::connectMobileApp);
    auto& connect = host->getConnectMobileAppDialog();
    // Depends on how the program was built, so the test asks for the address and holds for builds
    // with and without one.
    const auto hasAddress = ConnectMobileAppDialog::getMobileAppAddress().isNotEmpty();
    EXPECT_EQ(connect.getHeading().isVisible(), hasAddress);
    EXPECT_EQ(connect.getDescription().getText(), localise(strings::downloadMobileAppPageDescription));
    // With no phone waiting there is nothing to accept or refuse, so the footer with its buttons
    // is hidden.
    EXPECT_FALSE(connect.getFooter().isVisible());
    EXPECT_EQ(connect.getQrCodeArea().isVisible(), hasAddress);
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("pairing-connect-mobile-app-dialog.png")));
}

// The app's download address is a build setting: a build without one shows no code and does not
// ask the user to scan it; a build with one shows the code that opens it, and asks.
TEST(ConnectMobileAppDialogs, PromiseACodeOnlyWhenTheBuildHasAnAddressToShow)
{
    struct Case
    {
        const char* address;
        bool promisesACode;
        const char* screenshot;
    };
    const Case cases[] = {
        { "", false, "connect-mobile-app-without-address.png" },
        { "https://apps.example.com/korvalund-control-2", true, "connect-mobile-app-with-address.png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.screenshot);
        // Everything is made anew in each round, since the address is given to the dialog when it
        // is constructed. No modal host takes part.
        Model model;
        const korvalund::ActionDispatcher dispatcher;
        test::ThemedWindow window;
        // The address is passed in, so both kinds of build are covered whatever this one was built
        // with.
        ConnectMobileAppDialog dialog(model, dispatcher, c.address);
        window.addAndMakeVisible(dialog);
        // The width has to be known first, because the height needed depends on how the text wraps
        // at that width.
        const auto width = dialog.getMinimumWidth();
        dialog.setBounds(0, 0, juce::roundToInt(width), juce::roundToInt(dialog.getMinimumHeight(width)));
        // The window is fitted to the dialog, so the picture and the code reader see the dialog
        // and nothing around it.
        window.setSize(dialog.getWidth(), dialog.getHeight());
        window.putOnScreen();
        testsupport::drainMessageLoop();

        EXPECT_EQ(dialog.getHeading().isVisible(), c.promisesACode);
        EXPECT_EQ(dialog.getHeading().getText(),
            c.promisesACode ? localise(strings::downloadMobileAppPageTitle) : juce::String());
        EXPECT_TRUE(dialog.getDescription().isVisible());
        EXPECT_EQ(dialog.getQrCodeArea().isVisible(), c.promisesACode);
        // Covers both rounds: the reader gives an empty string when it finds no code, which equals
        // the empty address.
        EXPECT_EQ(test::readQrCodeIn(window), c.address);
        EXPECT_FALSE(dialog.getFooter().isVisible());
        // The description stands where the code would be, not beside an empty space.
        EXPECT_EQ(dialog.getDescription().getX() == 0, ! c.promisesACode);
        EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File(c.screenshot)));
    }
}

// The warning asks about a delete, then about an overwrite: its button reads the whole new word.
// A failure naming a long path says it on lines inside the dialog.
TEST_F(PresetDialogHost, ARenamedAnswerAndAMessageWithALongPathFitTheirDialogs)
{
    auto& warning = host->getPresetWarningDialog();
    auto& confirm = warning.getFooter().getPrimaryButton();
    // The order matters: the button is laid out for the delete word first and then has to make
    // room for the overwrite word.
    for (const auto kind : { ConfirmationKind::deletePreset, ConfirmationKind::overwritePreset })
    {
        SCOPED_TRACE(static_cast<int>(kind));
        dispatcher.dispatch<actions::ShowPresetConfirmationModal>(kind, "Live", nullptr);
        testsupport::drainMessageLoop();
        ASSERT_TRUE(confirm.isShowing());
        const auto& label = confirm.getLabel();
        // Rounded up, because a whole-number width below a fractional minimum would cut the text.
        EXPECT_GE(confirm.getWidth(), static_cast<int>(std::ceil(confirm.getMinimumWidth())));
        EXPECT_GE(static_cast<float>(label.getWidth()), label.getMinimumWidth()) << label.getText();
        if (kind == ConfirmationKind::overwritePreset)
        {
            EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preset-overwrite-warning-dialog.png")));
        }
        // Closes the warning so that the next kind is a new showing.
        closeShown();
    }

    auto& writeFailure = host->getPresetWriteFailureDialog();
    const juce::String message = "The preset \"Live\" could not be overwritten: could not write "
                                 "/home/someone/.config/Korvalund/Presets/"
                                 "Live-2026-12-29-very-long-preset-name-for-the-evening-show.kd2.part-1a2b3c4d: "
                                 "No space left on device";
    dispatcher.dispatch<actions::NotifyPresetWriteFailed>(Write::overwrite, juce::String("Live"), message);
    show(Modal::Dialog::presetWriteFailure);
    ASSERT_TRUE(writeFailure.isShowing());
    // The getter gives a const reference, while painting the component below needs a non-const
    // one.
    auto& description = const_cast<korvalund::Label&>(writeFailure.getDescription());
    EXPECT_LE(description.getRight(), writeFailure.getContentComponent().getWidth());
    // Painted with room to spare on its right, the text still ends inside the label.
    juce::Image image(juce::Image::ARGB, description.getWidth() * 3, description.getHeight(), true);
    {
        // The inner block ends the drawing before the pixels are read.
        juce::Graphics g(image);
        description.paintEntireComponent(g, false);
    }
    // Ends as one past the rightmost column with ink, so it compares directly with a width: ink up
    // to column 199 gives 200, which fits a label 200 wide.
    auto inkRight = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                inkRight = std::max(inkRight, x + 1);
    // Zero would mean that nothing was painted, and the width check below would then pass without
    // proving anything.
    EXPECT_GT(inkRight, 0);
    EXPECT_LE(inkRight, description.getWidth());
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preset-write-failure-long-path-dialog.png")));
}

} // namespace

} // namespace presetDialogTests
