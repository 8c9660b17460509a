// What the user began in a field stays his, whatever else happens meanwhile, in the running
// content with a simulated device behind the real mediation, real keys and clicks through the
// window: a dialog that shows by itself (a phone asking to pair, a notice that the settings were
// not saved) ends a half-typed edit as Escape ends it and is answered by none of the keys and
// presses on their way to the field, and an edit in which nothing was typed sends nothing over a
// change made meanwhile from elsewhere.

#include "RunningContent.h"

#include "app/KeyboardCommandHandler.h"
#include "app/SettingsFile.h"

#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "model/CredentialStore.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/inputs/InputChannelStripGroup.h"
#include "ui/inputs/InputsPage.h"
#include "ui/inputs/PreampControls.h"
#include "ui/mixer/MixerChannelStrip.h"
#include "ui/mixer/MixerChannelStripGroup.h"
#include "ui/mixer/MixerPage.h"
#include "ui/modal/MainModalHost.h"
#include "ui/routing/OutputRoutingList.h"
#include "ui/routing/RoutingLevels.h"
#include "ui/routing/RoutingPage.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/WindowManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace unfinishedEditsRunTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;

// A field the user types into, wherever it lies in the window.
struct Field
{
    const char* what;
    Page page;
    // The field's own text, and whether it is being edited now.
    std::function<TextField&()> text;
    std::function<bool()> isEditing;
    // Where the user clicks to open it; a level opens for typing at its first character or at
    // Return, a name at the click.
    std::function<juce::Component&()> clicked;
    bool opensAtTyping;
    // What the device has, as the idle field shows it.
    std::function<juce::String()> deviceText;
    // Sets the device as a phone does (the remote server dispatches the change), and waits until
    // the window shows it: the first value, or the second.
    std::function<bool(bool second)> setFromPhone;
    std::function<std::size_t()> sent;
    // A level's "-20" or a name's "Kick", typed in two parts around something arriving.
    const char* typedFirst;
    const char* typedThen;
};

class UnfinishedEdits : public testing::Test, protected test::RunningContent
{
protected:
    UnfinishedEdits()
    {
        // Every save of the settings fails: a settings file made during a row tells it at once.
        std::filesystem::create_symlink("other.xml", folder / SettingsFile::fileName);
        std::filesystem::create_symlink(SettingsFile::fileName, folder / "other.xml");
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::denied);
        start();
        content->getModalHost().setClock(clock);
        keys = std::make_unique<KeyboardCommandHandler>(model, bus, *content);
        parent.setSize(1200, 900);
        content->setBounds(parent.getLocalBounds());
        parent.addToDesktop(0);
        parent.setVisible(true);
    }

    ~UnfinishedEdits() override
    {
        settings.reset();
        keys.reset();
        parent.removeFromDesktop();
    }

    bool connect(VirtualDevice::Options options, const char* serialNumber)
    {
        if (model.hasDevice())
        {
            bus.dispatch<actions::DisconnectVirtualDevice>();
            if (! testsupport::runMessageLoopUntil([&] { return ! model.hasDevice(); }))
                return false;
        }
        options.serialNumber = serialNumber;
        return connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; });
    }

    bool showPage(Page page)
    {
        bus.dispatch<actions::SetActivePage>(page);
        const auto shown = testsupport::runMessageLoopUntil([&] { return model.getActivePage() == page; });
        testsupport::drainMessageLoop();
        return shown;
    }

    void press(const juce::KeyPress& key)
    {
        testsupport::pressKey(parent, key);
        testsupport::drainMessageLoop();
    }

    void type(const juce::String& text)
    {
        for (const auto character : text)
            press(character == '\n' ? juce::KeyPress(juce::KeyPress::returnKey)
                                    : juce::KeyPress(static_cast<int>(character), {}, character));
    }

    bool click(juce::Component& target)
    {
        const auto clicked = target.isShowing() && testsupport::clickAt(parent, testsupport::centreIn(parent, target));
        testsupport::drainMessageLoop();
        return clicked;
    }

    // A click on the page, away from its controls.
    void clickOnThePage()
    {
        testsupport::clickAt(parent, { parent.getWidth() - 4, parent.getHeight() - 4 });
        testsupport::drainMessageLoop();
    }

    // The user clicks the field, and a name's text is his to type over.
    bool open(const Field& field)
    {
        if (! click(field.clicked()))
            return false;
        auto& editor = field.text().getEditor();
        return testsupport::runMessageLoopUntil([&]
            { return field.opensAtTyping ? field.clicked().hasKeyboardFocus(true) : editor.hasKeyboardFocus(false); });
    }

    // The level field of Output 5 - 6 on the routing page.
    Field outputLevel()
    {
        const auto row = [this]() -> OutputListRoutingRow&
        {
            for (const auto& list : content->getRoutingPage()->getOutputLists())
                for (auto* each : list->getRows())
                    if (getChannelName(each->getOutput()) == "Output 5 - 6")
                        return *each;
            throw std::logic_error("no Output 5 - 6");
        };
        const auto control = [row]() -> NumericTextField& { return row().stereoRow->getTrimControl(); };
        const auto level = [this, row]
        {
            const auto ids = getDestinationIds(row().getOutput());
            return controlValueFromLevel(model.getOutputLevel(ids.front()).value_or(utils::Level {}));
        };
        return { "the level of Output 5 - 6", Page::routingPage,
            [control]() -> TextField& { return control().getTextField(); },
            [control] { return control().isEditingText(); }, [control]() -> juce::Component& { return control(); },
            true, [level] { return juce::String(juce::roundToInt(level())); },
            [this, row, level](bool second)
            {
                const auto decibels = second ? -40.0 : -25.0;
                bus.dispatch<actions::SetOutputLevel>(row().getOutput(), levelFromControlValue(decibels));
                const auto shown
                    = testsupport::runMessageLoopUntil([&] { return std::abs(level() - decibels) < 0.01; });
                testsupport::drainMessageLoop();
                return shown;
            },
            [this] { return recorder.all<actions::SetOutputLevel>().size(); }, "-2", "0\n" };
    }

    // A name field of Analogue 3: its input strip's, or its strip's on the mixer page, each under
    // the key its own renaming sends.
    Field nameOfAnalogue3(bool onTheMixer)
    {
        struct Name
        {
            EditableLabel& field;
            vov::SourceId key;
            juce::String defaultName;
            juce::String shown;
        };
        const auto find = [this, onTheMixer]() -> Name
        {
            const auto input = *model.getInputChannel("Analogue 3");
            if (! onTheMixer)
            {
                auto* group = content->getInputsPage()->getPanel().getChannelStripGroup();
                for (int index = 0; index < group->getNumStrips(); ++index)
                    if (const auto channel = group->getStrip(index)->getChannel();
                        std::holds_alternative<InputChannel>(channel) && std::get<InputChannel>(channel).id == input.id)
                        return { group->getStrip(index)->getControls().getNameField(), getCustomNameKey(input),
                            input.name, getDisplayName(input, model) };
            }
            else
            {
                for (auto* group : content->getMixerPage()->getChannelStripGroups())
                    for (int index = 0; index < group->getNumChannelStrips(); ++index)
                        if (auto* strip = group->getChannelStrip(index);
                            mixerChannel::getName(strip->getChannel()) == input.name)
                            return { strip->getHeader().getNameEditor(), mixerChannel::getMainId(strip->getChannel()),
                                input.name, getCustomName(strip->getChannel(), model).value_or(input.name) };
            }
            throw std::logic_error("no name field of Analogue 3");
        };
        return { onTheMixer ? "the mixer's name of Analogue 3" : "the input name of Analogue 3",
            onTheMixer ? Page::mixerPage : Page::inputsPage, [find]() -> TextField& { return find().field; },
            [find] { return find().field.getState() == TextField::State::editing; },
            [find]() -> juce::Component& { return find().field; }, false, [find] { return find().shown; },
            [this, find](bool second)
            {
                const auto name = find();
                const juce::String custom = second ? "Snare" : "";
                bus.dispatch<actions::SetMonoCustomName>(name.key, name.defaultName, custom);
                const auto shown = testsupport::runMessageLoopUntil(
                    [&] { return find().shown == (second ? custom : name.defaultName); });
                testsupport::drainMessageLoop();
                return shown;
            },
            [this] {
                return recorder.all<actions::SetMonoCustomName>().size()
                    + recorder.all<actions::SetStereoCustomName>().size();
            },
            "Kic", "k\n" };
    }

    std::vector<Field> everyField() { return { outputLevel(), nameOfAnalogue3(false), nameOfAnalogue3(true) }; }

    // A dialog that comes by itself, as its sender asks for it.
    struct Arrival
    {
        const char* what;
        std::function<bool()> arrive;
        std::function<ModalDialog&()> dialog;
        // The key the user answers it with once he has read it.
        juce::KeyPress answer;
        // What is left of it once it was answered, or once the row ends.
        std::function<void()> cleanUp;
    };

    // A phone asks to pair, as the remote-control server asks: the phone in the model, then the
    // request that only the dialog's own buttons close.
    bool phoneAsksToPair()
    {
        model.addPendingRemoteClient("feedface", "Pixel", Token { "pairing-token" });
        Modal request;
        request.dialog = Modal::Dialog::connectMobileApp;
        request.dismissal = Modal::Dismissal::nonDismissible;
        request.arrival = Modal::Arrival::byItself;
        bus.dispatch<actions::ShowModalDialog>(request);
        return testsupport::runMessageLoopUntil([&] { return pairingDialog().isShowing(); });
    }

    ModalDialog& pairingDialog() { return content->getModalHost().getConnectMobileAppDialog(); }

    // The server ends the pairing the dialog answered or the phone left.
    void endPairing()
    {
        if (const auto pending = model.getPendingRemoteClient())
            model.updatePendingRemoteClientState(
                juce::String(pending->publicKey), PendingRemoteClient::State::connectionFailed);
        bus.dispatch<actions::CloseModalDialog>(Modal::Dialog::connectMobileApp);
        testsupport::drainMessageLoop();
    }

    Arrival pairingRequest()
    {
        return { "a phone asking to pair", [this] { return phoneAsksToPair(); },
            [this]() -> ModalDialog& { return pairingDialog(); }, juce::KeyPress(juce::KeyPress::returnKey),
            [this] { endPairing(); } };
    }

    Arrival settingsNotSaved()
    {
        return { "the settings not saved",
            [this]
            {
                settings = std::make_unique<SettingsFile>(model, bus, store);
                return testsupport::runMessageLoopUntil(
                    [&] { return content->getModalHost().getSettingsNotSavedDialog().isShowing(); });
            },
            [this]() -> ModalDialog& { return content->getModalHost().getSettingsNotSavedDialog(); },
            juce::KeyPress(juce::KeyPress::escapeKey), [this] { settings.reset(); } };
    }

    // The user reads what showed.
    void pause(std::chrono::milliseconds time = ModalHost::pauseBeforeAnswers)
    {
        clock->advance(time);
        testsupport::drainMessageLoop();
    }

    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
    std::unique_ptr<KeyboardCommandHandler> keys;
    InMemoryCredentialStore store;
    std::unique_ptr<SettingsFile> settings;
    test::ActionRecorder recorder { bus };
};

// A level or a name half typed as a phone asks to pair or the settings notice shows: the edit ends
// as Escape ends it, the device keeps its value and the field shows it; the rest of what the user
// typed, Return included, answers nothing; once he has read the dialog, his key answers it.
TEST_F(UnfinishedEdits, ADialogThatShowsByItselfSendsNothingHalfTypedAndTakesNoKeyOnItsWayToTheField)
{
    auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
    ASSERT_TRUE(connect(options, "TVSK0000000171"));
    auto shot = 0;
    for (const auto& field : everyField())
        for (const auto& arrival : { pairingRequest(), settingsNotSaved() })
        {
            SCOPED_TRACE(juce::String(field.what) + ", then " + arrival.what);
            // The first of each dialog, as the user sees it come and once he has paused.
            const auto screenshot = [&, first = shot++ < 2](const char* when)
            {
                if (first)
                    EXPECT_TRUE(testsupport::saveScreenshot(parent,
                        juce::File(juce::String("unfinished-edit-") + arrival.dialog().getComponentID() + "-" + when
                            + ".png")));
            };
            ASSERT_TRUE(showPage(field.page));
            ASSERT_TRUE(field.setFromPhone(false));
            const auto before = field.deviceText();
            ASSERT_TRUE(open(field));
            type(field.typedFirst);
            ASSERT_TRUE(field.isEditing());
            recorder.clear();

            ASSERT_TRUE(arrival.arrive());
            testsupport::drainMessageLoop();
            EXPECT_EQ(field.sent(), 0u) << "sent what was half typed";
            EXPECT_FALSE(field.isEditing());
            EXPECT_EQ(field.deviceText(), before);
            EXPECT_EQ(field.text().getText(), before);

            type(field.typedThen);
            screenshot("as-it-shows");
            EXPECT_TRUE(arrival.dialog().isShowing()) << "answered by a key meant for the field";
            EXPECT_EQ(field.sent(), 0u);
            EXPECT_EQ(field.deviceText(), before);

            pause();
            EXPECT_TRUE(arrival.dialog().hasKeyboardFocus(true)) << "the dialog has the keyboard once the user paused";
            screenshot("after-a-pause");
            press(arrival.answer);
            EXPECT_FALSE(arrival.dialog().isVisible()) << "the user's own key answers it";
            arrival.cleanUp();
            EXPECT_EQ(field.sent(), 0u);
            clickOnThePage();
        }
}

// When keys and presses reach a phone's request that showed while the user typed a level: those
// in the moment it shows and those that follow without a pause were on their way to the field
// (Return typed on, a key held since before and repeating, a click aimed at what lay there), and
// leave it unanswered; after a pause of the user's, a key or a click answers it.
TEST_F(UnfinishedEdits, KeysAndPressesAnswerARequestThatShowedByItselfOnlyAfterTheUserPaused)
{
    auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
    ASSERT_TRUE(connect(options, "TVSK0000000172"));
    ASSERT_TRUE(showPage(Page::routingPage));
    const auto field = outputLevel();
    enum class Input
    {
        returnKey,
        zeroKey,
        clickOnCancel,
    };
    struct Step
    {
        std::chrono::milliseconds after;
        Input input;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        // The step that answers the request; none when it is left showing.
        std::optional<std::size_t> answeredBy;
    };
    std::vector<Step> repeating;
    for (int repeat = 0; repeat < 50; ++repeat)
        repeating.push_back({ repeat == 0 ? 0ms : 40ms, Input::returnKey });
    const auto paused = ModalHost::pauseBeforeAnswers;
    const Case cases[] = {
        { "Return in the moment it shows", { { 0ms, Input::returnKey } }, std::nullopt },
        { "Return held from before it showed, repeating for two seconds", repeating, std::nullopt },
        { "typing on, then Return after a pause",
            { { 0ms, Input::zeroKey }, { 120ms, Input::returnKey }, { paused - 50ms, Input::returnKey },
                { paused, Input::returnKey } },
            3 },
        { "a click on its Cancel in the moment it shows", { { 100ms, Input::clickOnCancel } }, std::nullopt },
        { "a click on its Cancel after a pause", { { paused, Input::clickOnCancel } }, 0 },
        { "Return after a pause", { { paused, Input::returnKey } }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(field.setFromPhone(false));
        recorder.clear();
        ASSERT_TRUE(open(field));
        type(field.typedFirst);
        ASSERT_TRUE(field.isEditing());
        ASSERT_TRUE(phoneAsksToPair());
        std::optional<std::size_t> answeredBy;
        for (std::size_t step = 0; step < c.steps.size() && ! answeredBy.has_value(); ++step)
        {
            clock->advance(c.steps[step].after);
            switch (c.steps[step].input)
            {
                case Input::returnKey:
                    press(juce::KeyPress(juce::KeyPress::returnKey));
                    break;
                case Input::zeroKey:
                    type("0");
                    break;
                case Input::clickOnCancel:
                    ASSERT_TRUE(click(pairingDialog().getFooter().getSecondaryButton()));
                    break;
            }
            if (! pairingDialog().isVisible())
                answeredBy = step;
        }
        EXPECT_EQ(answeredBy, c.answeredBy);
        EXPECT_EQ(field.sent(), 0u);
        endPairing();
        pause();
        // The keyboard went back to the field; the next row opens it anew.
        clickOnThePage();
    }
}

// A field opened and left with nothing typed, while a phone set what it shows: whether the user
// ends the edit with a click on the page, with Return, or by going to another program, nothing is
// sent over the phone's value, and the field shows what the device has. On the simulated Vesk
// 4th Gen and 3rd Gen, for a level and for names.
TEST_F(UnfinishedEdits, AnEditWithNothingTypedSendsNothingAndShowsWhatThePhoneSet)
{
    struct Device
    {
        const char* name;
        VirtualDevice::Options options;
        const char* serialNumber;
    };
    const Device devices[] = {
        { "Vesk 4th Gen", getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults), "TVSK0000000173" },
        { "Vesk 3rd Gen", getTamberlyVesk3rdGenOptions(VirtualDevice::InitialState::defaults), "P9000000000173" },
    };
    struct Ending
    {
        const char* what;
        std::function<bool()> end;
    };
    const Ending endings[] = {
        { "a click on the page",
            [this]
            {
                clickOnThePage();
                return true;
            } },
        { "Return",
            [this]
            {
                press(juce::KeyPress(juce::KeyPress::returnKey));
                return true;
            } },
        { "another program taking the display's focus",
            [] { return testsupport::focusAnotherProgramAsWindowManager(); } },
    };
    for (const auto& device : devices)
    {
        SCOPED_TRACE(device.name);
        ASSERT_TRUE(connect(device.options, device.serialNumber));
        for (const auto& field : everyField())
            for (const auto& ending : endings)
            {
                SCOPED_TRACE(juce::String(field.what) + ", ended by " + ending.what);
                ASSERT_TRUE(showPage(field.page));
                ASSERT_TRUE(field.setFromPhone(false));
                ASSERT_TRUE(open(field));
                if (field.opensAtTyping)
                    press(juce::KeyPress(juce::KeyPress::returnKey));
                ASSERT_TRUE(field.isEditing());
                const auto opened = field.text().getText();
                ASSERT_TRUE(field.setFromPhone(true));
                EXPECT_EQ(field.text().getText(), opened) << "the text stays the user's while he edits";
                recorder.clear();

                ASSERT_TRUE(ending.end());
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! field.isEditing(); }));
                testsupport::drainMessageLoop();
                EXPECT_EQ(field.sent(), 0u) << "sent " << opened << " over the phone's " << field.deviceText();
                EXPECT_EQ(field.text().getText(), field.deviceText());
                EXPECT_NE(field.deviceText(), opened);

                if (! parent.getPeer()->isFocused())
                {
                    parent.toFront(true);
                    ASSERT_TRUE(testsupport::waitForDisplayFocus(parent));
                }
                // The next row opens the field anew.
                clickOnThePage();
            }
    }
}

} // namespace

} // namespace unfinishedEditsRunTests
