/*
 * Drives a CommandTarget registered with a CommandManager by key press, direct invocation and
 * menu, and checks which actions come out on the dispatcher. The Commands fixture joins them: the
 * target sends to the bus, ActionNames turns what arrives into names, and MinimizeEnabler decides
 * whether Minimize is greyed out. Delivery goes through the message loop, so a test has to drain
 * it before it compares names. The help entries bypass the bus and write to helpChosen at once.
 * ShellApplication adds a second target at the end of the chain for the Quit command.
 */
#include "app/Commands.h"

#include "model/actions/ApplicationActions.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace commandsTests
{

namespace
{

using namespace tamberly;

// Turns delivered actions into names that a test can compare as a list. It registers through its
// own copy of the dispatcher, and the tests rely on that copy hearing what is sent on the
// fixture's bus. The destructor unregisters through the same copy, so the bus never calls a
// listener that is gone.
class ActionNames : public korvalund::ActionDispatcher::Listener
{
public:
    explicit ActionNames(const korvalund::ActionDispatcher& bus)
        : actions(bus)
    {
        actions.addListener(*this);
    }
    ~ActionNames() override { actions.removeListener(*this); }

    void handleAction(const korvalund::Action& action) override
    {
        // A type without a name here is recorded as "other" and not dropped, so an unexpected
        // action still makes the list comparison fail.
        if (action.to<actions::ShowPreferences>() != nullptr)
            names.add("ShowPreferences");
        else if (action.to<actions::MinimizeWindow>() != nullptr)
            names.add("MinimizeWindow");
        else if (action.to<actions::ShowAbout>() != nullptr)
            names.add("ShowAbout");
        else
            names.add("other");
    }

    // Every action dispatched so far, once the bus has delivered them.
    juce::StringArray delivered()
    {
        // Dispatching only queues an action. Without the drain the list would still be empty right
        // after a key press.
        testsupport::drainMessageLoop();
        // The exchange leaves an empty list behind, so each call returns just what arrived since
        // the previous call and a test can check one step at a time.
        return std::exchange(names, {});
    }

private:
    korvalund::ActionDispatcher actions;
    juce::StringArray names;
};

// Greys Minimize out while the window it would minimise is not there.
struct MinimizeEnabler : CommandTargetDelegate
{
    // Counts each query, also those for commands it does not want. The method is const, which is
    // why the counter is mutable.
    bool wantsToUpdateCommandInfo(const juce::ApplicationCommandInfo& info) const override
    {
        ++asked;
        // True only for Minimize: the other commands stay active even while enabled is false.
        return info.commandID == commandIds::minimize;
    }
    void updateCommandInfo(juce::ApplicationCommandInfo& info) const override { info.setActive(enabled); }

    bool enabled = true;
    mutable int asked = 0;
};

// One target on one manager, set up anew for each test. The target is built from the manager and
// the bus, so both are declared before it and outlive it.
struct Commands : ::testing::Test
{
    // Each callback takes its own juce::String copy of the name, because the loop's pair is gone
    // by the time the command runs. The entries go in as feedback, support, software, an order
    // that the command list keeps and the Help menu reverses.
    Commands()
    {
        // The header's help entries are added before the targets are registered.
        for (const auto& [id, name] : { std::pair { commandIds::giveFeedback, "Give feedback" },
                 std::pair { commandIds::helpCentre, "Get support" },
                 std::pair { commandIds::getBundledSoftware, "Get bundled software" } })
            target.addCommand({ id, name, {}, CommandTarget::Command::Category::help, std::nullopt,
                [this, name = juce::String(name)] { helpChosen.add(name); } });
        target.addDelegate(minimizeEnabler);
        manager.registerAndAddTarget(&target);
    }

    // Sends the key through the manager's mappings, as a window listening to them would. The
    // result says whether a mapping used the key, not that an action has been delivered yet.
    bool press(int key, juce::ModifierKeys modifiers)
    {
        return manager.getKeyMappings()->keyPressed(juce::KeyPress(key, modifiers, 0), nullptr);
    }

    // The part of a menu entry that the tests compare. The defaulted equality lets a whole menu be
    // checked as one vector.
    struct Item
    {
        int id;
        juce::String text;
        bool enabled;
        bool operator==(const Item&) const = default;
    };
    static std::vector<Item> items(const juce::PopupMenu& menu)
    {
        std::vector<Item> result;
        // The iterator stays on the top level of the menu and does not enter submenus.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            // A separator is given the id 0 whatever the item holds, so the expected lists can
            // write it as 0, no text, enabled.
            result.push_back({ item.isSeparator ? 0 : item.itemID, item.text, item.isEnabled });
        }
        return result;
    }

    korvalund::ActionDispatcher bus;
    ActionNames dispatched { bus };
    CommandManager manager;
    CommandTarget target { manager, bus };
    MinimizeEnabler minimizeEnabler;
    juce::StringArray helpChosen;
};

// commandModifier is Cmd on macOS and Ctrl elsewhere, so the shortcuts are tested with the
// modifier of the platform.
const auto command = juce::ModifierKeys::commandModifier;
const auto shift = juce::ModifierKeys::shiftModifier;

TEST_F(Commands, ShortcutsDispatchTheirActionOnceAndAGreyedOutCommandNothing)
{
    EXPECT_TRUE(press(',', command));
    // Comparing with a list of one name also shows that the action came once: a second delivery
    // would make the list longer.
    EXPECT_EQ(dispatched.delivered(), juce::StringArray { "ShowPreferences" });

    EXPECT_TRUE(press('m', command));
    EXPECT_EQ(dispatched.delivered(), juce::StringArray { "MinimizeWindow" });

    // The modifiers have to match exactly. Command+Shift+M and a bare M are both left unused, so
    // another listener can still have them.
    EXPECT_FALSE(press('m', command | shift));
    EXPECT_FALSE(press('m', 0));
    EXPECT_TRUE(dispatched.delivered().isEmpty());

    minimizeEnabler.enabled = false;
    // The return value is not checked here; what counts is that no action follows.
    press('m', command);
    EXPECT_TRUE(dispatched.delivered().isEmpty());
}

TEST_F(Commands, InfoCarriesNameCategoryAndKeyAndDelegatesGreyOnlyWhatTheyWant)
{
    // The info starts with the id 0, and the id passed beside it selects the command.
    juce::ApplicationCommandInfo info(0);
    ASSERT_TRUE(target.updateCommandInfo(commandIds::minimize, info));
    EXPECT_EQ(info.shortName, "Minimize");
    EXPECT_EQ(info.categoryName, "Window");
    EXPECT_EQ(info.defaultKeypresses, (juce::Array { juce::KeyPress('m', command, 0) }));
    EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // With the delegate switched off, just one of the six ids may come back disabled. The id is
    // streamed into the message because the loop would otherwise hide which one failed.
    minimizeEnabler.enabled = false;
    for (const auto id : { commandIds::checkForUpdates, commandIds::preferences, commandIds::about,
             commandIds::minimize, commandIds::bringAllToFront, commandIds::giveFeedback })
    {
        juce::ApplicationCommandInfo each(0);
        each.commandID = id;
        ASSERT_TRUE(target.updateCommandInfo(id, each));
        EXPECT_EQ((each.flags & juce::ApplicationCommandInfo::isDisabled) != 0, id == commandIds::minimize) << id;
    }
    // An id that no command has is refused by both calls, which is what lets the search go on to
    // the next target in the chain.
    juce::ApplicationCommandInfo unknown(0);
    EXPECT_FALSE(target.updateCommandInfo(0x300008, unknown));
    EXPECT_FALSE(target.perform(juce::ApplicationCommandTarget::InvocationInfo(0x300008)));
}

TEST_F(Commands, DelegatesAreAskedInOrderUntilOneGreysOutAndRemovingOneRemovesEveryEntry)
{
    // Has its own counter and leaves Minimize active. It is added twice on purpose, to show that
    // each entry is asked and that one removal takes both.
    MinimizeEnabler second;
    minimizeEnabler.enabled = false;
    target.addDelegate(second);
    target.addDelegate(second);

    juce::ApplicationCommandInfo info(commandIds::minimize);
    target.updateCommandInfo(info);
    // The fixture's delegate comes first and greys the command out, so the later ones are not
    // asked.
    EXPECT_EQ(second.asked, 0);

    target.removeDelegate(minimizeEnabler);
    target.updateCommandInfo(info);
    // Both entries are asked once, so the count goes from 0 to 2. The same info object is used
    // again: its disabled flag from the first update has to be cleared as well.
    EXPECT_EQ(second.asked, 2);
    EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    target.removeDelegate(second);
    target.updateCommandInfo(info);
    // Still 2 after another update, so the single removal took out both entries.
    EXPECT_EQ(second.asked, 2);
}

TEST_F(Commands, TheFirstCommandWithAnIdentifierAnswersForItsInfoAndAction)
{
    // Takes an id that the target already has. The lookup has to stop at the first match, both for
    // the name and for the action.
    target.addCommand({ commandIds::preferences, "Other", {}, CommandTarget::Command::Category::help, std::nullopt,
        [this] { helpChosen.add("second preferences"); } });
    juce::ApplicationCommandInfo info(0);
    target.updateCommandInfo(commandIds::preferences, info);
    EXPECT_EQ(info.shortName, "Preferences");
    EXPECT_TRUE(target.perform(juce::ApplicationCommandTarget::InvocationInfo(commandIds::preferences)));
    EXPECT_EQ(dispatched.delivered(), juce::StringArray { "ShowPreferences" });
    EXPECT_TRUE(helpChosen.isEmpty());

    // The second argument asks for a synchronous call, so the callback has run by the next line
    // and no drain is needed.
    EXPECT_TRUE(manager.invokeDirectly(commandIds::helpCentre, false));
    EXPECT_EQ(helpChosen, juce::StringArray { "Get support" });
}

TEST_F(Commands, TheManagerChainsItsTargetsEachOnceInTheOrderAdded)
{
    CommandTarget second(manager, bus);
    // The target is already registered by the fixture and is named twice more here. The chain
    // still runs target, second, end, with no repeated link.
    manager.registerAndAddTargets({ &target, &second, &target });
    EXPECT_EQ(manager.getFirstCommandTarget(0), &target);
    EXPECT_EQ(target.getNextCommandTarget(), &second);
    EXPECT_EQ(second.getNextCommandTarget(), nullptr);
    // A null target has no successor, and asking for one gives null.
    EXPECT_EQ(manager.getNextCommandTarget(nullptr), nullptr);
}

// Stands in for the application object, answering as the last command target as it does.
class ShellApplication : public juce::JUCEApplication
{
public:
    explicit ShellApplication(CommandTarget& commands)
        : commandTarget(commands)
    {
    }

    const juce::String getApplicationName() override { return "shell"; }
    const juce::String getApplicationVersion() override { return "0"; }
    void initialise(const juce::String&) override { }
    void shutdown() override { }
    // Counts the request in place of JUCE's own handling, which would quit the application and end
    // the test run.
    void systemRequestedQuit() override { ++quitRequests; }

    // Points back to the command target, whose own successor is this application once it is
    // registered. The two form a ring, so a search that starts at either one reaches both.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return &commandTarget; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override { getApplicationCommands(commandTarget, ids); }
    // The command target answers first. Ids that it refuses, such as Quit, get JUCE's standard
    // description.
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        if (! commandTarget.updateCommandInfo(id, info))
            juce::JUCEApplication::getCommandInfo(id, info);
    }
    bool perform(const InvocationInfo& invocation) override { return performApplicationCommand(invocation); }

    int quitRequests = 0;

private:
    CommandTarget& commandTarget;
};

TEST_F(Commands, TheApplicationAnswersForQuitAfterTheCommandTargetAndAsksItForTheRest)
{
    ShellApplication application(target);
    manager.registerAndAddTarget(&application);
    EXPECT_EQ(target.getNextCommandTarget(), &application);

    juce::Array<juce::CommandID> ids;
    application.getAllCommands(ids);
    // Quit comes first, then the target's own commands, then the help entries in the order in
    // which the fixture added them.
    EXPECT_EQ(ids,
        (juce::Array<juce::CommandID> { juce::StandardApplicationCommandIDs::quit, commandIds::checkForUpdates,
            commandIds::preferences, commandIds::about, commandIds::minimize, commandIds::bringAllToFront,
            commandIds::giveFeedback, commandIds::helpCentre, commandIds::getBundledSoftware }));

    juce::ApplicationCommandInfo info(0);
    target.getCommandInfo(commandIds::preferences, info);
    EXPECT_EQ(info.shortName, "Preferences");
    juce::ApplicationCommandInfo quitInfo(0);
    // The search starts at the command target, which does not know Quit, and moves on to the
    // application.
    EXPECT_EQ(manager.getTargetForCommand(juce::StandardApplicationCommandIDs::quit, quitInfo), &application);
    EXPECT_EQ(quitInfo.shortName, "Quit");

    EXPECT_TRUE(manager.invokeDirectly(juce::StandardApplicationCommandIDs::quit, false));
    EXPECT_EQ(application.quitRequests, 1);
    EXPECT_TRUE(manager.invokeDirectly(commandIds::about, false));
    EXPECT_EQ(dispatched.delivered(), juce::StringArray { "ShowAbout" });
    // The application refuses About when asked directly, since that command belongs to the command
    // target. The quit count stays at 1, so the refusal has no side effect.
    EXPECT_FALSE(application.perform(juce::ApplicationCommandTarget::InvocationInfo(commandIds::about)));
    EXPECT_EQ(application.quitRequests, 1);
}

TEST_F(Commands, TheMenusListTheirCommandsInOrderWithShortcutsAndEnablement)
{
    TamberlyApplicationMenu menu(manager);
    menu.becomeTheMainMenu();
    EXPECT_EQ(menu.getMenuBarNames(), (juce::StringArray { "Window", "Help" }));

    // Set before the menus are built, because the items take their enabled state when they are
    // created.
    minimizeEnabler.enabled = false;
    EXPECT_EQ(items(menu.getMenuForIndex(0, "Window")),
        (std::vector<Item> { { commandIds::minimize, "Minimize", false }, { 0, {}, true },
            { commandIds::bringAllToFront, "Bring All to Front", true } }));
    // Index 0 again, yet this is the Help menu: the menu is picked by its name and not by its
    // index. An unknown name such as "Edit" gives an empty menu.
    EXPECT_EQ(items(menu.getMenuForIndex(0, "Help")),
        (std::vector<Item> { { commandIds::getBundledSoftware, "Get bundled software", true },
            { commandIds::helpCentre, "Get support", true }, { commandIds::giveFeedback, "Give feedback", true } }));
    EXPECT_TRUE(items(menu.getMenuForIndex(1, "Edit")).empty());
    EXPECT_EQ(items(menu.createExtraApplicationMenuItems()),
        (std::vector<Item> { { commandIds::about, "About Korvalund Control 2", true },
            { commandIds::checkForUpdates, "Check for Updates...", true }, { 0, {}, true },
            { commandIds::preferences, "Preferences", true } }));

    // The menu shows the shortcuts of the key mappings, which the main window listens to.
    EXPECT_EQ(manager.getKeyMappings()->getKeyPressesAssignedToCommand(commandIds::minimize),
        (juce::Array { juce::KeyPress('m', command, 0) }));
    EXPECT_EQ(manager.getKeyMappings()->getKeyPressesAssignedToCommand(commandIds::preferences),
        (juce::Array { juce::KeyPress(',', command, 0) }));

    // The window shows the model in its own bar.
    juce::MenuBarComponent bar(&menu);
    bar.setSize(240, 24);
    EXPECT_TRUE(testsupport::saveScreenshot(bar, juce::File("commands-menu-bar.png")));

    // The Window menu as a user opens it: Minimize greyed out with its shortcut shown.
    auto& desktop = juce::Desktop::getInstance();
    // The popup opens later, as a desktop window of its own. The count taken now is how the test
    // notices that it has appeared and that it has gone.
    const auto windowsBefore = desktop.getNumComponents();
    menu.getMenuForIndex(0, "Window").showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({ 10, 10, 1, 1 }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return desktop.getNumComponents() > windowsBefore; }));
    // The newest desktop component is the last one, here the popup just opened.
    auto* popup = desktop.getComponent(desktop.getNumComponents() - 1);
    EXPECT_TRUE(testsupport::saveScreenshot(*popup, juce::File("commands-window-menu.png")));
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissal also needs the message loop. Waiting for the old count keeps the popup from
    // outliving the menu model and the manager.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return desktop.getNumComponents() == windowsBefore; }));
}

} // namespace

} // namespace commandsTests
