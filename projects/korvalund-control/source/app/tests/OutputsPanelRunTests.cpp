/*
 * Drives the outputs panel with real clicks, drags and key presses on the running content, and
 * checks both ends: what the panel shows and what the model reports after the simulated device has
 * answered. A test connects a device, acts through the parent component or dispatches an action on
 * the bus, then runs the message loop until the model or the knob has the expected value. Input,
 * actions and device answers take effect only as that loop runs, so waiting comes before checking.
 * The recorder on the same bus tells which action carried a change. The last test starts the
 * content with the arguments of the run script instead of the fixture.
 */
#include "RunningContent.h"

#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualZeqZenth.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/look/FocusOutline.h"
#include "ui/outputs/OutputsPanel.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

#include <regex>

namespace outputsPanelRunTests
{

namespace
{

using namespace tamberly;

// The application's content with a simulated device behind the real view mediator and device
// mediation, as the outputs panel meets them.
class OutputsPanelRun : public testing::Test, protected test::RunningContent
{
protected:
    // The parent has to have its size before the content takes over its local bounds, since
    // otherwise the content would be laid out in an empty area and the positions clicked later
    // would mean nothing.
    OutputsPanelRun()
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        start();
        parent.setSize(1400, 860);
        content->setBounds(parent.getLocalBounds());
    }

    // Dismissed menus go away through the message loop, so it runs until none is left. This
    // happens in the destructor's body, while the content and the bus of the base class still
    // exist, and keeps an open menu from reaching into the next test.
    ~OutputsPanelRun() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
    }

    // Waits for the inputs page and the panel together, as either may come first. A fatal
    // assertion can't be used in a function that returns a value, so a failed connection is
    // recorded here and answered with null, and each caller asserts on the pointer before using
    // it.
    OutputsPanel* connect(VirtualDevice::Options options)
    {
        if (! connectSimulated(options,
                [&] { return model.getActivePage() == Page::inputsPage && content->getOutputsPanel() != nullptr; }))
        {
            ADD_FAILURE() << "no outputs panel on the inputs page, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        testsupport::drainMessageLoop();
        return content->getOutputsPanel();
    }

    // Aims at the target's centre in the parent's coordinates and returns what the click helper
    // reported. The loop is drained before returning, so callers see the state after the messages
    // that the click had queued.
    bool click(juce::Component& target)
    {
        const auto clicked = testsupport::clickAt(parent, testsupport::centreIn(parent, target));
        testsupport::drainMessageLoop();
        return clicked;
    }

    // Takes the bus of the base class, which is built before this member and destroyed after it.
    // As a member it also exists before the constructor's body calls start().
    test::ActionRecorder recorder { bus };
};

TEST_F(OutputsPanelRun, OnASimulatedVesk4thGenThePanelDrivesTheDeviceAndFollowsIt)
{
    auto* panel = connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponentID(), "outputsPanel");
    EXPECT_TRUE(panel->isShowing());
    EXPECT_EQ(panel->getRight(), content->getWidth()) << "at the window's right edge";
    // The minimum width may be fractional and is rounded up, so that nothing is cut off: 210.2
    // would need 211 pixels.
    EXPECT_EQ(panel->getWidth(), static_cast<int>(std::ceil(panel->getMinimumWidth())));
    EXPECT_LE(content->getPageSwitcher().getRight(), panel->getX()) << "the page ends where the panel starts";
    const auto& entries = panel->getOutputDropDown().getEntries();
    ASSERT_GE(entries.size(), 2u) << "the main outputs and the headphones";
    EXPECT_TRUE(isMainOutputs(entries.front()));

    // Mute reaches the device, whose answer the model and the button show.
    ASSERT_TRUE(model.getMainOutputsMuted().has_value());
    const auto muted = *model.getMainOutputsMuted();
    ASSERT_TRUE(panel->getMuteButton().isShowing());
    ASSERT_TRUE(click(panel->getMuteButton()));
    // An empty optional is equal to neither true nor false, so a mute state that is missing for a
    // moment keeps the wait going instead of ending it.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getMainOutputsMuted() == ! muted; }));
    EXPECT_EQ(panel->getMuteButton().getToggleState(), ! muted);

    // A headphone output's level set from the knob comes back from the device.
    ASSERT_TRUE(testsupport::chooseInMenu(parent, panel->getOutputDropDown().getOpener(), { entries[1].name }));
    testsupport::drainMessageLoop();
    EXPECT_FALSE(panel->getDimButton().isVisible());
    // The model looks levels up by this id, while choosing in the menu goes by the entry's name.
    const auto headphones = getMainId(*entries[1].output);
    const auto before = model.getOutputLevel(headphones);
    ASSERT_TRUE(before.has_value());
    // The drag starts on the cap and ends 25 pixels further down, which must lower the level.
    const auto cap = testsupport::centreIn(parent, panel->getLevelKnob().getCap());
    ASSERT_TRUE(testsupport::dragFrom(parent, cap, cap.translated(0, 25)));
    // Falling back to the earlier level makes a missing one count as unchanged, so only a real
    // drop ends the wait.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return model.getOutputLevel(headphones).value_or(*before) < *before; }));
    // The level alone wouldn't show which way the change went. With the headphones picked, the
    // knob must use the action for a single output and leave the main outputs' action alone.
    EXPECT_FALSE(recorder.all<actions::SetOutputLevel>().empty());
    EXPECT_TRUE(recorder.all<actions::SetMainOutputLevel>().empty());
}

TEST_F(OutputsPanelRun, OnASimulatedZeqZenthDimAndMuteSitOverMonoAndTalk)
{
    auto* panel = connect(getZeqZenthOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(panel, nullptr);
    // Gives a button's area in the panel's coordinates, so that buttons can be compared whichever
    // component holds them.
    const auto at = [&](juce::Component& c) { return panel->getLocalArea(&c, c.getLocalBounds()); };
    ASSERT_TRUE(panel->getDimButton().isVisible());
    ASSERT_TRUE(panel->getMuteButton().isVisible());
    EXPECT_LT(at(panel->getDimButton()).getX(), at(panel->getMuteButton()).getX());
    // Mono and Talk are compared only where they are visible, while Dim and Mute are required
    // above.
    for (auto* below : std::initializer_list<juce::Component*> { &panel->getMonoButton(), &panel->getTalkButton() })
        if (below->isVisible())
        {
            // The bottom is the first pixel row below the button, so the strict comparison demands
            // a gap: a Dim button ending at 40 fails against a button starting at 40.
            EXPECT_LT(at(panel->getDimButton()).getBottom(), at(*below).getY());
        }
    if (panel->getMonoButton().isVisible() && panel->getTalkButton().isVisible())
    {
        EXPECT_LT(at(panel->getMonoButton()).getX(), at(panel->getTalkButton()).getX());
    }
}

// A keyboard user tabs from the output drop-down to the level knob: the knob shows it has the
// keyboard, round the ring as drawn, and Up raises the main outputs' level on the device.
TEST_F(OutputsPanelRun, TheLevelKnobTabbedToShowsTheOutlineAndUpRaisesTheMainOutputs)
{
    auto* panel = connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(panel, nullptr);
    auto& knob = panel->getLevelKnob();
    ASSERT_TRUE(knob.isShowing());
    panel->getOutputDropDown().getOpener().grabKeyboardFocus();
    auto& slider = knob.getInnerSlider();
    // Stops at the slider or after eight presses, so a broken tab order ends in the failed
    // assertion below and not in an endless loop. The false asks for focus on the slider itself,
    // not on a child of it.
    for (int press = 0; press < 8 && ! slider.hasKeyboardFocus(false); ++press)
    {
        testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey));
        testsupport::drainMessageLoop();
    }
    ASSERT_TRUE(slider.hasKeyboardFocus(false));
    EXPECT_TRUE(isOutlinePaintedRound(slider));
    // Both areas are converted to the parent's coordinates before they are compared. The outline's
    // canvas must be the slider's outlined area grown by the extent on all four sides.
    const auto& outline = content->getFocusOutline();
    EXPECT_EQ(parent.getLocalArea(&outline, outline.getCanvas().getBounds()),
        parent.getLocalArea(&slider, korvalund::FocusOutline::getOutlinedArea(slider)).expanded(FocusOutline::extent));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("outputs-panel-level-knob-focus.png")));

    const auto before = model.getMainOutputsLevel();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return model.getMainOutputsLevel().value_or(*before).toDecibels() > before->toDecibels(); }));
    EXPECT_FALSE(recorder.all<actions::SetMainOutputLevel>().empty());
}

// The user turns the main outputs down two steps and picks the headphones before the second step
// was sent (within 0.1 s): that step reaches the main outputs, for which it was made, and never the
// headphones; the knob shows the headphones' own level, and the next step starts from it.
TEST_F(OutputsPanelRun, ATurnJustBeforeAnotherOutputIsPickedStaysWithTheOutputItWasMadeFor)
{
    auto* panel = connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(panel, nullptr);
    const auto& entries = panel->getOutputDropDown().getEntries();
    ASSERT_GE(entries.size(), 2u);
    const auto headphones = getMainId(*entries[1].output);
    // The two levels start 20 dB apart, so a step that lands on the wrong output, or starts from
    // the wrong level, can't be mistaken for the right one.
    bus.dispatch<actions::SetMainOutputLevel>(utils::Level::fromDecibels(-20.0f, -128.0f));
    bus.dispatch<actions::SetOutputLevel>(*entries[1].output, utils::Level::fromDecibels(-40.0f, -128.0f));
    // Half a decibel of tolerance is less than one knob step of 1 dB, so -21 doesn't pass for -22.
    // A missing level is never near.
    const auto near = [](const std::optional<utils::Level>& level, double decibels)
    { return level.has_value() && std::abs(level->toDecibels() - decibels) < 0.5; };
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return near(model.getMainOutputsLevel(), -20.0) && near(model.getOutputLevel(headphones), -40.0); }));
    auto& knob = panel->getLevelKnob();
    // The knob follows the model in its own time. Stepping before it shows -20 would start from an
    // older value.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(knob.getValue() + 20.0) < 0.5; }));
    // The knob's 0.1 s go by only when the test says.
    const auto clock = std::make_shared<korvalund::analytics::ManualClock>();
    // Set before the first step, so that both steps fall into the same standing instant and the
    // second is still held back when the other output is picked.
    knob.setClock(clock);
    // The click is there for the focus: the key presses below go to whichever component has it.
    ASSERT_TRUE(click(knob.getCap()));
    ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));
    // A failed assertion in here leaves only the lambda; the test itself goes on, with the failure
    // recorded.
    const auto press = [&](int key, int modifiers = 0)
    {
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(key, juce::ModifierKeys(modifiers), 0)));
        testsupport::drainMessageLoop();
    };

    press(juce::KeyPress::downKey);
    press(juce::KeyPress::downKey);
    ASSERT_TRUE(knob.isReportTimerRunning()) << "the second step is still to be sent";
    // From the keyboard at once, as the knob's value still shows over the drop-down.
    press(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE(panel->getOutputDropDown().getOpener().hasKeyboardFocus(false));
    press(juce::KeyPress::spaceKey);
    // The first component takes the key presses for the menu, the second is the row whose
    // highlight is checked. The first stays null until the row is found.
    std::pair<juce::Component*, juce::Component*> row;
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            row = testsupport::findMenuRow(entries[1].name, parent);
            return row.first != nullptr;
        }));
    // Moves down until the wanted row is lit, at most four times. Return picks the lit row, so the
    // assertion after the loop has to come before it.
    for (int down = 0; down < 4 && ! testsupport::isMenuRowLit(*row.second); ++down)
    {
        row.first->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        testsupport::drainMessageLoop();
    }
    ASSERT_TRUE(testsupport::isMenuRowLit(*row.second));
    row.first->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; }));
    testsupport::drainMessageLoop();
    // One second is well past the 0.1 s, so a step still waiting would go out now, after the
    // headphones were picked. This is where it could reach the wrong output.
    clock->advance(std::chrono::seconds(1));
    testsupport::drainMessageLoop();
    // Two steps down from -20 give -22. If the second one had been lost, the main outputs would
    // stay at -21 and the wait would run out.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return near(model.getMainOutputsLevel(), -22.0); }));
    EXPECT_TRUE(near(model.getOutputLevel(headphones), -40.0));
    EXPECT_TRUE(recorder.all<actions::SetOutputLevel>().size() == 1u) << "only the test's own";
    EXPECT_NEAR(knob.getValue(), -40.0, 0.5);
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("outputs-panel-headphones-picked-after-a-turn.png")));

    ASSERT_TRUE(click(knob.getCap()));
    // From the headphones' own -40 one step up gives -39. A knob still holding the main outputs'
    // -22 would send -21 instead.
    press(juce::KeyPress::upKey);
    clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return near(model.getOutputLevel(headphones), -39.0); }));
    EXPECT_TRUE(near(model.getMainOutputsLevel(), -22.0));
}

// The user steps the main level, a phone puts it back, the user steps it again: the device must
// take the second step as it took the first, though the knob sent that very level before.
TEST_F(OutputsPanelRun, AKnobStepAfterARemoteChangeBackReachesTheDeviceAgain)
{
    auto* panel = connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(panel, nullptr);
    auto& knob = panel->getLevelKnob();
    ASSERT_TRUE(knob.isShowing());
    ASSERT_TRUE(click(knob.getCap()));
    ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));
    const auto start = knob.getValue();
    // Steps down unless the knob already stands at the bottom of its range, where a step down
    // would change nothing. A start of -20 gives -21; a start at the lower end goes 1 dB up.
    const auto down = start > knob.getNormalisableRange().start;
    const auto stepped = start + (down ? -1.0 : 1.0);
    const auto deviceAt = [&](double decibels)
    {
        const auto level = model.getMainOutputsLevel();
        return level.has_value() && std::abs(level->toDecibels() - decibels) < 0.5;
    };
    // Waits for the device and also for the report timer to stop, so that no report of this step
    // is pending when the level is changed from the other side.
    const auto step = [&]
    {
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(down ? juce::KeyPress::downKey : juce::KeyPress::upKey)));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return deviceAt(stepped) && ! knob.isReportTimerRunning(); }));
    };

    // A fatal failure inside the lambda leaves only the lambda, so this wrapper is what ends the
    // test.
    ASSERT_NO_FATAL_FAILURE(step());
    bus.dispatch<actions::SetMainOutputLevel>(utils::Level::fromDecibels(static_cast<float>(start), -128.0f));
    // The knob must be back at the start as well as the model, since the second step is taken from
    // the knob's value and has to arrive at the same level as the first.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return deviceAt(start) && std::abs(knob.getValue() - start) < 0.5; }));
    testsupport::drainMessageLoop();
    // The change from outside must not have moved the focus, or the next key press would go
    // elsewhere.
    ASSERT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false));
    ASSERT_NO_FATAL_FAILURE(step());
}

TEST_F(OutputsPanelRun, ARemoteMainLevelChangeLeavesAChannelNameBeingTyped)
{
    auto* panel = connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_NE(panel, nullptr);
    auto* page = content->getInputsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getPanel().getChannelStripGroup(), nullptr);
    ASSERT_GT(page->getPanel().getChannelStripGroup()->getNumStrips(), 0);
    auto& name = page->getPanel().getChannelStripGroup()->getStrip(0)->getControls().getNameField();
    ASSERT_TRUE(click(name));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return name.getState() == TextField::State::editing; }));
    // One typed character makes the name differ from the stored one, so an early commit would have
    // something to send.
    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress('V', {}, 'V')));
    // Drops what connecting and clicking have dispatched, so the search at the end sees only
    // actions that follow the typing.
    recorder.clear();

    // The phone turns the main level down, the device answers, the model tells the panel.
    const auto before = model.getMainOutputsLevel();
    ASSERT_TRUE(before.has_value());
    bus.dispatch<actions::SetMainOutputLevel>(utils::Level::fromDecibels(-33.0, -128.0f));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return std::abs(model.getMainOutputsLevel().value_or(*before).toDecibels() + 33.0f) < 0.5f; }));
    testsupport::drainMessageLoop();
    EXPECT_EQ(juce::roundToInt(panel->getLevelKnob().getValue()), -33);
    EXPECT_EQ(name.getState(), TextField::State::editing) << "the half-typed name stays in its field";
    // The true also accepts focus on a child of the field, such as a text editor inside it.
    EXPECT_TRUE(name.hasKeyboardFocus(true));
    // A name committed by the panel's update would show up as an action with this word in its
    // name.
    for (const auto& action : recorder.names())
        EXPECT_EQ(action.find("CustomName"), std::string::npos) << action;
}

// The arguments `make run` starts the program with, as scripts/run-app.sh lists them; the test
// runner names the source folder.
juce::StringArray readMakeRunArguments()
{
    // When the script can't be read or holds no such list, the result is empty and the caller's
    // assertion on the connect argument stops the test.
    const auto root = juce::SystemStats::getEnvironmentVariable("KC_SOURCE_DIR", {});
    const auto text = juce::File(root).getChildFile("scripts/run-app.sh").loadFileAsString().toStdString();
    std::smatch found;
    juce::StringArray arguments;
    // Captures all text between the opening bracket and the first closing one, line breaks
    // included, so a closing bracket inside an argument would end the list early.
    if (! std::regex_search(text, found, std::regex(R"(args=\(([^)]*)\))")))
        return arguments;
    // The shell's placeholder for passed-on arguments is removed, then the rest is split at
    // blanks, tabs and line breaks. No quote character is given, so a quoted value with a blank
    // would be split too. A list of --auto-connect=Vesk and the placeholder leaves just the first.
    arguments.addTokens(juce::String(found[1].str()).replace("\"$@\"", ""), " \n\t", "");
    // Indentation puts several separators side by side, and these leave empty tokens behind.
    arguments.removeEmptyStrings();
    return arguments;
}

// `make run`: within a few seconds of starting, the simulated device's inputs page shows its strips
// beside the outputs panel, and the navigation offers all four device pages.
TEST(MakeRunSmoke, TheSimulatedDeviceShowsItsInputsTheOutputsPanelAndFourPages)
{
    auto arguments = readMakeRunArguments();
    ASSERT_TRUE(arguments.contains("--auto-connect=Vesk")) << arguments.joinIntoString(" ");
    test::RunningContent running;
    // Points the preferences at the test's own folder, so the run neither reads nor changes those
    // of the person running it.
    arguments.add("--custom-user-preferences-location=" + juce::String(running.folder.path().string()));
    // In place before start(), so the content starts under these arguments.
    korvalund::ScopedCommandLine makeRun { arguments };
    running.start();
    const auto started = std::chrono::steady_clock::now();
    // The wait is longer than the limit checked after it, so a slow start is told apart from one
    // that never gets there.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            auto* page = running.content->getInputsPage();
            return running.model.getActivePage() == Page::inputsPage && page != nullptr && page->isShowing()
                && running.content->getOutputsPanel() != nullptr;
        },
        std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    auto* group = running.content->getInputsPage()->getPanel().getChannelStripGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->getNumStrips(), 0);
    EXPECT_TRUE(running.content->getOutputsPanel()->isShowing());
    EXPECT_EQ(running.content->getHeader().getTitleText(), "Inputs");
    auto& nav = running.content->getNavBar();
    for (const auto* id : { "inputNavButton", "mixerNavButton", "routingNavButton", "meteringNavButton" })
        EXPECT_TRUE(nav.containsItem(id)) << id;
}

} // namespace

} // namespace outputsPanelRunTests
