#include "RunningContent.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/inputs/AutoGainControls.h"
#include "ui/inputs/AutoGainProgress.h"
#include "ui/inputs/InputChannelStripGroup.h"
#include "ui/inputs/InputsPage.h"
#include "ui/inputs/PreampControls.h"
#include "ui/look/ColourId.h"
#include "ui/mixer/MixBusChannelStrip.h"
#include "ui/mixer/MixBusSideBar.h"
#include "ui/mixer/MixerChannelStrip.h"
#include "ui/mixer/MixerChannelStripGroup.h"
#include "ui/mixer/MixerPage.h"
#include "ui/outputs/OutputsPanel.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace inputStripsRunTests
{

namespace
{

using namespace tamberly;

// A simulated device's inputs page and outputs panel through the real mediation, as a user meets
// them in the window.
class RunningStrips : public testing::Test, protected test::RunningContent
{
protected:
    void SetUp() override
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::denied);
        start();
    }

    bool connect(const VirtualDevice::Options& options)
    {
        return connectSimulated(options,
            [&] { return model.getActivePage() == Page::inputsPage && group() != nullptr && group()->getNumStrips() > 0; });
    }

    InputChannelStripGroup* group()
    {
        auto* page = content != nullptr ? content->getInputsPage() : nullptr;
        return page != nullptr ? page->getPanel().getChannelStripGroup() : nullptr;
    }

    InputChannelStrip& strip(const juce::String& name)
    {
        const auto id = model.getInputChannel(name).value_or(InputChannel {}).id;
        auto* strips = group();
        for (int index = 0; strips != nullptr && index < strips->getNumStrips(); ++index)
            if (const auto shown = strips->getStrip(index)->getChannel();
                std::holds_alternative<InputChannel>(shown) && std::get<InputChannel>(shown).id == id)
                return *strips->getStrip(index);
        throw std::logic_error(("no strip for " + name).toStdString());
    }

    vov::SourceId source(const juce::String& name) const { return model.getInputChannel(name).value_or(InputChannel {}).id; }

    double gainOf(const juce::String& name) const
    {
        return toKnobDecibels(model.getPreampGain(source(name)).value_or(utils::Level {}));
    }

    bool click(juce::Component& component)
    {
        if (! component.isShowing())
            return false;
        return testsupport::clickAt(parent, testsupport::centreIn(parent, component));
    }

    // A click on the navigation bar's item, and the page it opens on show.
    bool openPage(const juce::String& navItemId, Page page)
    {
        auto& nav = content->getNavBar();
        for (int index = 0; index < nav.getNumberOfItems(); ++index)
            if (auto* item = nav.getItem(index); item->getComponentID() == navItemId)
                return click(*item) && testsupport::runMessageLoopUntil([&] { return model.getActivePage() == page; });
        return false;
    }
};

// The simulated Vesk 4th Gen's inputs page through the real mediation, at the window sizes a user
// has: every strip's Velvane button reads a name, never a letter and an ellipsis.
class VeskInputStrips : public RunningStrips
{
protected:
    void SetUp() override
    {
        RunningStrips::SetUp();
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVSK0000000138";
        ASSERT_TRUE(connect(options));
    }
};

TEST_F(VeskInputStrips, EveryVelvaneButtonReadsItsNameOrItsWholeTextAtEveryWindowSize)
{
    const juce::Rectangle<int> sizes[] = { { 1280, 800 }, { 1600, 1000 } };
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.toString());
        parent.setSize(size.getWidth(), size.getHeight());
        content->setBounds(parent.getLocalBounds());
        testsupport::drainMessageLoop();
        auto* strips = group();
        ASSERT_NE(strips, nullptr);
        auto checked = 0;
        for (int index = 0; index < strips->getNumStrips(); ++index)
        {
            auto& button = strips->getStrip(index)->getControls().getVelvaneButton();
            if (! button.isShowing())
                continue;
            ++checked;
            const auto& label = button.getLabel();
            SCOPED_TRACE(button.getButtonText());
            EXPECT_TRUE(label.getText() == button.getButtonText() || label.getText() == "Velvane") << label.getText();
            EXPECT_EQ(label.getDisplayedText(), label.getText()) << "cut to " << label.getDisplayedText();
            EXPECT_TRUE(button.getLocalBounds().contains(label.getBounds()));
        }
        EXPECT_GT(checked, 0) << "the Vesk's inputs have Velvane";
        EXPECT_TRUE(testsupport::saveScreenshot(
            parent, juce::File("vesk-input-strips-" + juce::String(size.getWidth()) + ".png")));
    }
}

// Auto Gain on two of the Vesk's inputs in one session, through their strips, the simulated device
// and the real mediation, with the count-in off; the device's runs end when the test says.
class VeskAutoGainStrips : public VeskInputStrips
{
protected:
    void SetUp() override
    {
        VeskInputStrips::SetUp();
        if (HasFatalFailure())
            return;
        parent.setSize(1600, 1000);
        content->setBounds(parent.getLocalBounds());
        bus.dispatch<actions::SetAutoGainCountIn>(AutoGainCountIn::off);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAutoGainCountIn() == AutoGainCountIn::off; }));
    }

    // The main part of the split button, left of its chevron.
    bool clickAutoGain(const juce::String& name)
    {
        auto& button = strip(name).getControls().getAutoGainButton();
        if (! button.isShowing() || ! button.isEnabled())
            return false;
        const auto area = parent.getLocalArea(&button, button.getLocalBounds());
        return testsupport::clickAt(parent, { area.getX() + area.getWidth() / 4, area.getCentreY() });
    }

    void link(const juce::String& name, const juce::String& partner)
    {
        bus.dispatch<actions::SetChannelLink>(source(name), true);
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&]
            {
                return model.getInputChannel(source(name)).value_or(InputChannel {}).controls.linked == true
                    && model.getInputChannel(source(partner)).value_or(InputChannel {}).controls.linked == true;
            }));
    }

    // A click on the strip's Auto Gain (or the same start from a phone), and the device's runs on
    // these inputs ended with success.
    void runAutoGainFrom(const juce::String& name, const std::vector<vov::SourceId>& ended, bool byPhone = false)
    {
        if (byPhone)
            bus.dispatch<actions::StartAutoGain>(source(name));
        else
            ASSERT_TRUE(clickAutoGain(name)) << name;
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return model.getAutoGainState(source(name)) == AutoGainState::inProgress; }));
        endDeviceRuns(ended);
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return model.getAutoGainState(source(name)) == AutoGainState::success; }));
    }

    // Ends the runs the device has going on these inputs, as its timer would.
    void endDeviceRuns(const std::vector<vov::SourceId>& sources)
    {
        const auto device = mediator->getConnectedVirtualDevice().lock();
        ASSERT_NE(device, nullptr);
        device->getTaskSequencer()
            .push(
                [&]
                {
                    for (const auto& each : sources)
                        if (const auto run = device->getPendingAutoGainRun(each))
                            device->resolveAutoGain(each, *run);
                })
            .get();
    }

    test::ActionRecorder recorder { bus };
};

// Done on one strip while the other input's result still shows: that strip's knob shows the gain
// the run set, and a small turn of it goes on from there, never from the gain before the run.
TEST_F(VeskAutoGainStrips, ADismissedResultsKnobShowsTheRunsGainAndATurnGoesOnFromThere)
{
    constexpr double runGain = 50.0;
    struct Case
    {
        const char* name;
        bool linked;
        std::vector<juce::String> started;
        juce::String dismissed;
        juce::String other;
    };
    const Case cases[] = {
        { "a linked pair started from one strip", true, { "Analogue 3" }, "Analogue 3", "Analogue 4" },
        { "two inputs started one after the other", false, { "Analogue 5", "Analogue 6" }, "Analogue 6",
            "Analogue 5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto dismissed = source(c.dismissed);
        const auto other = source(c.other);
        if (c.linked)
        {
            ASSERT_NO_FATAL_FAILURE(link(c.dismissed, c.other));
        }
        ASSERT_LT(gainOf(c.dismissed), runGain - 10.0) << "the run moves the gain a long way";

        for (const auto& name : c.started)
            ASSERT_NO_FATAL_FAILURE(runAutoGainFrom(name, { dismissed, other }));
        for (const auto& name : { c.dismissed, c.other })
        {
            auto* panel = strip(name).getAutoGainControls();
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return panel->isShowing(); })) << name;
            EXPECT_EQ(panel->getTitleLabel().getText(), "Auto Gain successful") << name;
            EXPECT_NEAR(gainOf(name), runGain, 0.01) << name;
        }

        ASSERT_TRUE(click(strip(c.dismissed).getAutoGainControls()->getActionButton()));
        auto& controls = strip(c.dismissed).getControls();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return controls.isShowing(); }));
        EXPECT_FALSE(model.getAutoGainState(dismissed).has_value());
        EXPECT_EQ(model.getAutoGainState(other), AutoGainState::success) << "the other result still shows";
        auto& knob = controls.getKnob();
        ASSERT_TRUE(knob.isShowing());
        EXPECT_NEAR(knob.getValue(), runGain, 0.01) << "the gain the device has";
        EXPECT_TRUE(testsupport::saveScreenshot(parent,
            juce::File("vesk-auto-gain-one-done-" + juce::String(c.linked ? "linked" : "separate") + ".png")));

        // Another page and back, as the user may look elsewhere before touching the knob.
        ASSERT_TRUE(openPage("routingNavButton", Page::routingPage));
        ASSERT_TRUE(openPage("inputNavButton", Page::inputsPage));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return knob.isShowing(); }));
        EXPECT_NEAR(knob.getValue(), runGain, 0.01) << "after a page switch";
        {
            // The other result still reads as a success: its ring in the success colour, with its tick.
            auto& ring = strip(c.other).getAutoGainControls()->getRing();
            const auto success = ring.findColour(autoGainSucceededFillColourId, true);
            EXPECT_TRUE(ring.getSuccessIcon().isVisible());
            EXPECT_EQ(ring.findColour(lumbrelFillColourId), success) << "the ring of a run going on";
            EXPECT_EQ(ring.findColour(korvalund::iconColourId), success) << "the tick is not drawn";
        }

        recorder.clear();
        const auto centre = testsupport::centreIn(parent, knob);
        ASSERT_TRUE(testsupport::dragFrom(parent, centre, centre.translated(0, -6)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(gainOf(c.dismissed) - runGain) > 0.5; }));
        const auto sent = recorder.all<actions::SetPreampGain>();
        ASSERT_FALSE(sent.empty());
        for (const auto* each : sent)
        {
            EXPECT_EQ(each->channel, dismissed);
            EXPECT_GT(toKnobDecibels(each->gain), runGain) << "a turn up from the knob's gain";
            EXPECT_LT(toKnobDecibels(each->gain), runGain + 8.0) << "six pixels turn it a few decibels";
        }
        const auto turned = toKnobDecibels(sent.back()->gain);
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(gainOf(c.dismissed) - turned) < 0.01; }));
        if (c.linked)
        {
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(gainOf(c.other) - turned) < 0.01; }))
                << "the device moves the pair together";
            const auto partner = model.getInputChannel(other).value_or(InputChannel {}).controls;
            ASSERT_TRUE(partner.preampGain.has_value() && partner.preampGainRange.has_value());
            EXPECT_NEAR(strip(c.other).getAutoGainControls()->getRing().getLumbrel().getFillAmount(),
                autoGainProgress::getGainRingFill(
                    *partner.preampGain, partner.preampGainRange->minimum, partner.preampGainRange->maximum),
                1e-3f)
                << "the partner's result shows the gain it has now";
        }
        else
        {
            EXPECT_NEAR(gainOf(c.other), runGain, 0.01);
        }

        ASSERT_TRUE(click(strip(c.other).getAutoGainControls()->getActionButton()));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getAutoGainState().has_value(); }));
        EXPECT_NEAR(strip(c.other).getControls().getKnob().getValue(), gainOf(c.other), 0.01);
    }
}

// Done on one strip of a session: the keyboard focus stays with that strip, on its knob, and goes
// back to its Auto Gain button where the user started the run there. The other strip's result
// keeps showing without taking the focus to its title, and no other strip's knob takes it.
TEST_F(VeskAutoGainStrips, AfterOneStripsDoneTheFocusStaysWithThatStripAndNeverJumpsToTheOtherResult)
{
    struct Case
    {
        const char* name;
        bool linked;
        std::vector<juce::String> started; // from their strips, in this order
        std::vector<juce::String> done;
        bool byPhone = false; // the first of `done` started from elsewhere instead
    };
    const Case cases[] = {
        { "a linked pair started from one strip, that strip's Done first", true, { "Analogue 3" },
            { "Analogue 3", "Analogue 4" } },
        { "a linked pair started from one strip, the other strip's Done first", true, { "Analogue 3" },
            { "Analogue 4", "Analogue 3" } },
        { "two inputs started one after the other", false, { "Analogue 5", "Analogue 6" },
            { "Analogue 6", "Analogue 5" } },
        { "one input started by a phone", false, {}, { "Analogue 7" }, true },
    };
    const auto focusedComponent = []
    {
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        juce::String path;
        for (auto* each = focused; each != nullptr; each = each->getParentComponent())
            if (each->getComponentID().isNotEmpty())
                path << each->getComponentID() << " < ";
        return focused == nullptr ? juce::String("nothing") : path;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto first = source(c.done.front());
        const auto second = source(c.done.back());
        if (c.linked)
        {
            ASSERT_NO_FATAL_FAILURE(link(c.done.front(), c.done.back()));
        }
        if (c.byPhone)
        {
            ASSERT_NO_FATAL_FAILURE(runAutoGainFrom(c.done.front(), { first }, true));
        }
        for (const auto& name : c.started)
            ASSERT_NO_FATAL_FAILURE(runAutoGainFrom(name, { first, second }));
        for (const auto& name : c.done)
            ASSERT_TRUE(
                testsupport::runMessageLoopUntil([&] { return strip(name).getAutoGainControls()->isShowing(); }))
                << name;

        for (const auto& name : c.done)
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(click(strip(name).getAutoGainControls()->getActionButton()));
            auto& controls = strip(name).getControls();
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return controls.isShowing(); }));
            const auto startedHere = std::find(c.started.begin(), c.started.end(), name) != c.started.end();
            const auto expectedHasFocus = [&]
            {
                return startedHere ? controls.getAutoGainButton().hasKeyboardFocus(true)
                                   : controls.getKnob().getInnerSlider().hasKeyboardFocus(false);
            };
            testsupport::runMessageLoopUntil(expectedHasFocus, std::chrono::seconds(2));
            testsupport::drainMessageLoop();
            testsupport::drainMessageLoop();
            EXPECT_TRUE(expectedHasFocus()) << (startedHere ? "the Auto Gain button" : "the knob")
                                            << " of the strip; the focus is on " << focusedComponent();
            if (&c == &cases[1] && name == c.done.front())
            {
                EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("vesk-auto-gain-one-done-focus.png")));
            }
        }
        EXPECT_FALSE(model.getAutoGainState().has_value());
    }
}

// The user turns one level with the arrow keys while a phone sets another one (the remote server
// dispatches what the phone asks, the device answers): the change shows where it belongs, and the
// user's next keys still go to the knob the user clicked, never to the one that changed.
class LevelKeysRun : public RunningStrips
{
protected:
    struct Case
    {
        const char* name;
        juce::String turned; // the input whose gain knob the user turns; empty: the outputs knob
        juce::String changed; // the input whose gain the phone sets; empty: the main outputs
    };

    static constexpr double phoneGain = 40.0;
    static constexpr double phoneOutputs = -30.0;

    double mainOutputs() const { return model.getMainOutputsLevel().value_or(utils::Level {}).toDecibels(); }

    double levelOf(const juce::String& input) const { return input.isEmpty() ? mainOutputs() : gainOf(input); }

    Knob& knobOf(const juce::String& input)
    {
        return input.isEmpty() ? content->getOutputsPanel()->getLevelKnob() : strip(input).getControls().getKnob();
    }

    // Sets a level as a phone does, and waits until the device has it and the window shows it.
    bool setFromPhone(const juce::String& input, double decibels)
    {
        if (input.isEmpty())
            bus.dispatch<actions::SetMainOutputLevel>(utils::Level::fromDecibels(decibels, -128.0f));
        else
            bus.dispatch<actions::SetPreampGain>(source(input), utils::Level::fromDecibels(decibels, -128.0f));
        const auto shown = testsupport::runMessageLoopUntil(
            [&] { return std::abs(levelOf(input) - decibels) < 0.5 && std::abs(knobOf(input).getValue() - decibels) < 0.5; });
        testsupport::drainMessageLoop();
        return shown;
    }

    void runCases(std::initializer_list<Case> cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            const auto start = c.turned.isEmpty() ? -40.0 : 20.0;
            ASSERT_TRUE(setFromPhone(c.turned, start));
            auto& knob = knobOf(c.turned);
            ASSERT_TRUE(knob.isShowing());
            ASSERT_TRUE(click(knob.getCap()));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return knob.getInnerSlider().hasKeyboardFocus(false); }));
            const auto up = [&](double expected)
            {
                testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::upKey));
                return testsupport::runMessageLoopUntil(
                    [&] { return std::abs(levelOf(c.turned) - expected) < 0.5 && ! knob.isReportTimerRunning(); });
            };
            ASSERT_TRUE(up(start + 1.0));

            const auto phone = c.changed.isEmpty() ? phoneOutputs : phoneGain;
            ASSERT_TRUE(setFromPhone(c.changed, phone));
            EXPECT_TRUE(knob.getInnerSlider().hasKeyboardFocus(false)) << "the keys stay with the knob the user turns";
            for (const auto expected : { start + 2.0, start + 3.0, start + 4.0 })
                EXPECT_TRUE(up(expected)) << "the user's knob at " << levelOf(c.turned) << " dB, not " << expected;
            EXPECT_NEAR(levelOf(c.changed), phone, 0.5) << "the phone's level stays";
            EXPECT_NEAR(knobOf(c.changed).getValue(), phone, 0.5);
        }
    }
};

TEST_F(LevelKeysRun, OnAVesk4thGenAChangeFromAPhoneLeavesTheKeysWithTheKnobTheUserTurns)
{
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_NE(content->getOutputsPanel(), nullptr);
    runCases({
        { "another input's gain", "Analogue 3", "Analogue 1" },
        { "the main outputs", "Analogue 3", {} },
        { "an input's gain while the user turns the outputs", {}, "Analogue 1" },
    });
}

// The user turned a knob, then went to another program: a phone's change keeps no claim on the
// keyboard either, and the display's focus stays with that program.
TEST_F(LevelKeysRun, AChangeFromAPhoneLeavesTheKeyboardWithAnotherProgram)
{
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_NE(content->getOutputsPanel(), nullptr);
    const Case cases[] = {
        { "another input's gain", "Analogue 3", "Analogue 1" },
        { "the main outputs", "Analogue 3", {} },
        { "an input's gain after the outputs knob", {}, "Analogue 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& knob = knobOf(c.turned);
        ASSERT_TRUE(click(knob.getCap()));
        ASSERT_TRUE(testsupport::waitForDisplayFocus(parent));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return knob.getInnerSlider().hasKeyboardFocus(false); }));
        ASSERT_TRUE(testsupport::focusAnotherProgramAsWindowManager());
        ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }));

        ASSERT_TRUE(setFromPhone(c.changed, c.changed.isEmpty() ? phoneOutputs : phoneGain));
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
        ASSERT_NE(parent.getPeer(), nullptr);
        EXPECT_FALSE(parent.getPeer()->isFocused()) << "the display's focus came back to the application";
        ASSERT_TRUE(setFromPhone(c.changed, c.changed.isEmpty() ? -40.0 : 20.0));

        // The user comes back to the window before the next row's click, as a window manager
        // gives it the keyboard.
        parent.toFront(true);
        ASSERT_TRUE(testsupport::waitForDisplayFocus(parent));
    }
}

TEST_F(LevelKeysRun, OnADuonAChangeFromAPhoneLeavesTheKeysWithTheKnobTheUserTurns)
{
    // The Duon has no outputs panel: its main outputs are the device's own knob.
    ASSERT_TRUE(connect(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    runCases({ { "the other input's gain", "Analogue 2", "Analogue 1" } });
}

// The user steps a level with the arrow keys while a phone flips a switch, starts Auto Gain or
// links inputs (the remote server dispatches it, the device answers): the switch shows the change,
// and the user's next keys still step the level the user clicked.
class SwitchKeysRun : public RunningStrips
{
protected:
    struct Case
    {
        const char* name;
        Page page;
        std::function<Slider&()> turned; // the level the user steps
        std::function<juce::Component&()> changed; // the control that shows the phone's change
        // Dispatches the change as the remote server does; gives what tells that the window shows it.
        std::function<std::function<bool()>()> fromPhone;
        // What the user did before going to the level, if anything; false when it could not be done.
        std::function<bool()> userFirst = {};
    };

    Slider& knob(const juce::String& input) { return strip(input).getControls().getKnob(); }

    Slider& firstMixerFader()
    {
        auto* page = content->getMixerPage();
        if (page == nullptr || page->getChannelStripGroups().isEmpty()
            || page->getChannelStripGroups().getFirst()->getNumChannelStrips() == 0)
            throw std::logic_error("no mixer channel");
        return page->getChannelStripGroups().getFirst()->getChannelStrip(0)->getControls().getFader();
    }

    juce::Component& mixBusSwitch()
    {
        auto* page = content->getMixerPage();
        auto* bus = page != nullptr ? page->getMixBusSideBar().getChannelStrip() : nullptr;
        if (bus == nullptr)
            throw std::logic_error("no mix bus strip");
        return bus->getDirectMonitorSwitch();
    }

    bool open(Page page)
    {
        if (model.getActivePage() != page)
            bus.dispatch<actions::SetActivePage>(page);
        const auto opened = testsupport::runMessageLoopUntil([&] { return model.getActivePage() == page; });
        testsupport::drainMessageLoop();
        return opened;
    }

    void runCases(const std::vector<Case>& cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(open(c.page));
            if (c.userFirst)
                ASSERT_TRUE(c.userFirst());
            auto& inner = c.turned().getInnerSlider();
            ASSERT_TRUE(inner.isShowing());
            ASSERT_TRUE(c.changed().isShowing()) << "the control that could take the keys shows";
            ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, inner)));
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return inner.hasKeyboardFocus(false); }));
            // Down first, so that the Up steps below have room even at the top of the range.
            testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::downKey));
            testsupport::drainMessageLoop();

            ASSERT_TRUE(testsupport::runMessageLoopUntil(c.fromPhone())) << "the phone's change shows";
            testsupport::drainMessageLoop();
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ(focused, &inner) << "the keys stay with the level the user steps, not with "
                                       << (focused != nullptr ? focused->getTitle() : juce::String("nothing"));
            for (int step = 0; step < 2; ++step)
            {
                const auto before = inner.getValue();
                testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::upKey));
                EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return inner.getValue() > before; }))
                    << "Up steps the user's level";
            }
            testsupport::drainMessageLoop();
        }
    }
};

TEST_F(SwitchKeysRun, OnAVesk4thGenAPhonesSwitchLinkOrAutoGainRunLeavesTheKeysWithTheLevelTheUserSteps)
{
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_NE(content->getOutputsPanel(), nullptr);
    const auto outputs = [&]() -> Slider& { return content->getOutputsPanel()->getLevelKnob(); };
    const auto controlsOf
        = [&](const juce::String& name) { return model.getInputChannel(name).value_or(InputChannel {}).controls; };
    const auto isInst = [&] { return controlsOf("Analogue 1").mode == InputChannel::Mode::inst; };
    const auto velvane = [&] { return controlsOf("Analogue 2").velvane == true; };
    const auto linked
        = [&] { return controlsOf("Analogue 1").linked == true && controlsOf("Analogue 2").linked == true; };
    // The device's own select button has chosen the first input, as the mediation reports it (the
    // simulated device tells no selection of its own).
    model.setSelectedInputChannel(source("Analogue 1"));
    testsupport::drainMessageLoop();
    runCases({
        // The user's own run, left to step the outputs, is cancelled by the phone: the strip's
        // Auto Gain button would take the keys back as it does when the user ends the run there.
        { "Auto Gain the user started, cancelled by a phone", Page::inputsPage, outputs,
            [&]() -> juce::Component& { return strip("Analogue 1"); },
            [&]
            {
                bus.dispatch<actions::CancelAutoGain>();
                bus.dispatch<actions::DismissSingleAutoGainResults>(source("Analogue 1"));
                return std::function<bool()>(
                    [&]
                    {
                        return ! model.getAutoGainState().has_value()
                            && strip("Analogue 1").getControls().getAutoGainButton().isShowing();
                    });
            },
            [&]
            {
                // The main part of the split button, left of its chevron.
                auto& button = strip("Analogue 1").getControls().getAutoGainButton();
                const auto area = parent.getLocalArea(&button, button.getLocalBounds());
                return button.isShowing()
                    && testsupport::clickAt(parent, { area.getX() + area.getWidth() / 4, area.getCentreY() })
                    && testsupport::runMessageLoopUntil(
                        [&] { return model.getAutoGainState(source("Analogue 1")).has_value(); });
            } },
        { "Inst", Page::inputsPage, [&]() -> Slider& { return knob("Analogue 3"); },
            [&]() -> juce::Component& { return strip("Analogue 1").getControls().getInstButton(); },
            [&]
            {
                const auto wanted = ! isInst();
                bus.dispatch<actions::SetInputMode>(
                    source("Analogue 1"), wanted ? InputChannel::Mode::inst : InputChannel::Mode::line);
                return std::function<bool()>(
                    [&, wanted] {
                        return isInst() == wanted
                            && strip("Analogue 1").getControls().getInstButton().getToggleState() == wanted;
                    });
            } },
        { "Velvane", Page::inputsPage, [&]() -> Slider& { return knob("Analogue 3"); },
            [&]() -> juce::Component& { return strip("Analogue 2").getControls().getVelvaneButton(); },
            [&]
            {
                const auto wanted = ! velvane();
                bus.dispatch<actions::SetVelvane>(source("Analogue 2"), wanted);
                return std::function<bool()>(
                    [&, wanted] {
                        return velvane() == wanted
                            && strip("Analogue 2").getControls().getVelvaneButton().getToggleState() == wanted;
                    });
            } },
        // The selected strip takes the keyboard when its link changes: the user steps the outputs,
        // which select no strip.
        { "a link of the selected input", Page::inputsPage, outputs,
            [&]() -> juce::Component& { return strip("Analogue 1"); },
            [&]
            {
                EXPECT_TRUE(model.isInputChannelSelected(source("Analogue 1")));
                bus.dispatch<actions::SetChannelLink>(source("Analogue 1"), true);
                return std::function<bool()>(linked);
            } },
        // A run holds the other inputs' strips: the user steps the outputs meanwhile.
        { "Auto Gain started by a phone", Page::inputsPage, outputs,
            [&]() -> juce::Component& { return strip("Analogue 1"); },
            [&]
            {
                bus.dispatch<actions::StartAutoGain>(source("Analogue 1"));
                return std::function<bool()>([&]
                {
                    auto* controls = strip("Analogue 1").getAutoGainControls();
                    return model.getAutoGainState(source("Analogue 1")).has_value() && controls != nullptr && controls->isShowing();
                });
            } },
    });
}

TEST_F(SwitchKeysRun, OnADuonAPhonesSwitchLeavesTheKeysWithTheLevelTheUserSteps)
{
    ASSERT_TRUE(connect(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    const auto phantom = [&] { return model.getInputChannel("Analogue 1").value_or(InputChannel {}).controls.phantomPower == true; };
    const auto direct = [&] { return model.getDirectMonitorEnabled().value_or(false); };
    const auto mixBusSwitchOn = [&] { return dynamic_cast<juce::Button&>(mixBusSwitch()).getToggleState(); };
    runCases({
        { "phantom power", Page::inputsPage, [&]() -> Slider& { return knob("Analogue 2"); },
            [&]() -> juce::Component& { return group()->getGlobalPhantomPowerButton(); },
            [&]
            {
                const auto wanted = ! phantom();
                bus.dispatch<actions::SetPhantomPower>(source("Analogue 1"), wanted);
                return std::function<bool()>([&, wanted]
                    { return phantom() == wanted && group()->getGlobalPhantomPowerButton().getToggleState() == wanted; });
            } },
        { "direct monitor on the mixer page", Page::mixerPage, [&]() -> Slider& { return firstMixerFader(); },
            [&]() -> juce::Component& { return mixBusSwitch(); },
            [&]
            {
                const auto wanted = ! direct();
                bus.dispatch<actions::SetDirectMonitorEnabled>(wanted);
                return std::function<bool()>([&, wanted] { return direct() == wanted && mixBusSwitchOn() == wanted; });
            } },
    });
}

// The user steps a mixer channel's level with the arrow keys while a phone splits a pair into two
// channels or links them again (the remote server dispatches it, the device answers): the page
// builds its strips anew, and the keyboard goes with the user's channel, to the same control of its
// new strip: the left side of a split pair, the pair a side of which is linked again, the same
// channel where another one changed.
class MixerKeysRun : public RunningStrips
{
protected:
    MixerChannelStrip* findStrip(const juce::String& name)
    {
        auto* page = content->getMixerPage();
        if (page == nullptr)
            return nullptr;
        for (auto* group : page->getChannelStripGroups())
            for (int index = 0; index < group->getNumChannelStrips(); ++index)
                if (auto* strip = group->getChannelStrip(index); mixerChannel::getName(strip->getChannel()) == name)
                    return strip;
        return nullptr;
    }

    // Splits or links the pair as a phone does, and waits until the page shows it.
    bool splitFromPhone(const juce::String& pair, bool split)
    {
        // The pair's strip, or its left side's.
        auto* strip = findStrip(pair);
        if (strip == nullptr)
            strip = findStrip(pair.upToFirstOccurrenceOf(" - ", false, false));
        if (strip == nullptr)
            return false;
        bus.dispatch<actions::SetMixerSplitToMono>(mixerChannel::getMainId(strip->getChannel()), split);
        const auto shown = testsupport::runMessageLoopUntil([&] { return (findStrip(pair) == nullptr) == split; });
        testsupport::drainMessageLoop();
        return shown;
    }
};

TEST_F(MixerKeysRun, OnAVesk4thGenAPhoneSplittingOrLinkingAPairLeavesTheKeysWithTheChannelTheUserSteps)
{
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults)));
    ASSERT_TRUE(openPage("mixerNavButton", Page::mixerPage));
    testsupport::drainMessageLoop();
    using Control = juce::Component& (*)(MixerChannelStrip&);
    const Control fader = [](MixerChannelStrip& strip) -> juce::Component& { return strip.getControls().getFader(); };
    const Control mute
        = [](MixerChannelStrip& strip) -> juce::Component& { return strip.getControls().getMuteButton(); };
    struct Case
    {
        const char* what;
        // The strip and control the user has the keyboard on.
        juce::String channel;
        Control control;
        // The pair the phone splits (true) or links again (false).
        juce::String pair;
        bool split;
        // The strip that has the keyboard afterwards, on the same control.
        juce::String after;
    };
    const Case cases[] = {
        { "the user's pair split", "Playback 1 - 2", fader, "Playback 1 - 2", true, "Playback 1" },
        { "the user's channel linked again with its left side", "Playback 2", fader, "Playback 1 - 2", false,
            "Playback 1 - 2" },
        { "another pair split, the user on a mute", "Playback 1 - 2", mute, "Playback 3 - 4", true, "Playback 1 - 2" },
        { "another pair linked again, the user on a fader", "Playback 1 - 2", fader, "Playback 3 - 4", false,
            "Playback 1 - 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* strip = findStrip(c.channel);
        ASSERT_NE(strip, nullptr);
        // Tab brings the user to the control, the page scrolling it into view.
        auto& control = c.control(*strip);
        for (int tab = 0; tab < 300 && ! control.hasKeyboardFocus(true); ++tab)
            ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
        ASSERT_TRUE(control.hasKeyboardFocus(true));

        ASSERT_TRUE(splitFromPhone(c.pair, c.split));
        auto* after = findStrip(c.after);
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, strip) << "the strips were built anew";
        auto& now = c.control(*after);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE(now.hasKeyboardFocus(true))
            << "the keyboard is on " << (focused != nullptr ? focused->getTitle() : juce::String("nothing"));
        if (c.control == fader)
        {
            auto& newLevel = after->getControls().getFader().getInnerSlider();
            const auto before = newLevel.getValue();
            testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::upKey));
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return newLevel.getValue() > before; }))
                << "Up steps the channel's level";
        }
        else
        {
            auto& button = dynamic_cast<juce::Button&>(now);
            const auto before = button.getToggleState();
            testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::spaceKey));
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return button.getToggleState() != before; }))
                << "Space turns the channel's mute";
        }
        testsupport::drainMessageLoop();
    }
}

// A wheel turn and an arrow key step the gain by a whole decibel before and after Inst narrows the
// input's range, and what the knob shows is what the device was sent.
TEST_F(VeskInputStrips, TheGainKnobStepsByWholeDecibelsBeforeAndAfterInstChangesItsRange)
{
    const juce::String name = "Analogue 1";
    auto& controls = strip(name).getControls();
    auto& knob = controls.getKnob();
    auto& inst = controls.getInstButton();
    ASSERT_TRUE(knob.isShowing());
    ASSERT_TRUE(inst.isShowing());
    ASSERT_FALSE(inst.getToggleState());
    bus.dispatch<actions::SetPreampGain>(source(name), utils::Level::fromDecibels(20.0, -128.0f));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(gainOf(name) - 20.0) < 0.01; }));
    const auto rangeBefore = model.getPreampGainRange(source(name));
    ASSERT_TRUE(rangeBefore.has_value());
    test::ActionRecorder recorder { bus };

    const auto centre = testsupport::centreIn(parent, knob.getCap());
    const auto settlesAt = [&](double decibels)
    {
        return testsupport::runMessageLoopUntil(
            [&] { return std::abs(gainOf(name) - decibels) < 0.01 && ! knob.isReportTimerRunning(); });
    };
    ASSERT_TRUE(testsupport::scrollAt(parent, centre, 0.2f));
    EXPECT_TRUE(settlesAt(21.0)) << "one wheel turn, at " << gainOf(name);

    ASSERT_TRUE(click(inst));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return model.getPreampGainRange(source(name)) != rangeBefore && inst.getToggleState(); }))
        << "Inst gives the input another range";
    testsupport::drainMessageLoop();
    const auto afterInst = gainOf(name);

    for (const auto turn : { 1, 2 })
    {
        ASSERT_TRUE(testsupport::scrollAt(parent, centre, 0.2f));
        EXPECT_TRUE(settlesAt(afterInst + turn)) << "wheel turn " << turn << " after Inst, at " << gainOf(name);
    }
    ASSERT_TRUE(click(knob.getCap()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return knob.getInnerSlider().hasKeyboardFocus(false); }));
    testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_TRUE(settlesAt(afterInst + 3.0)) << "Up after Inst, at " << gainOf(name);

    const auto sent = recorder.all<actions::SetPreampGain>();
    ASSERT_FALSE(sent.empty());
    for (const auto* each : sent)
    {
        const auto decibels = toKnobDecibels(each->gain);
        EXPECT_NEAR(decibels, std::round(decibels), 0.01) << "a whole decibel, as the knob shows it";
    }
    EXPECT_EQ(knob.getCurrentLevelText(), juce::String(juce::roundToInt(gainOf(name))) + " dB");
    EXPECT_NEAR(knob.getValue(), gainOf(name), 0.01) << "the knob shows the gain the device has";
}

} // namespace

} // namespace inputStripsRunTests
