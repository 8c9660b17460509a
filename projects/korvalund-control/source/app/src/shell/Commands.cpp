/*
 * Ties the application's commands to key presses, menu items and dispatched actions. CommandTarget
 * holds a table of commands, each with an id, texts, a category, an optional key and a function
 * that dispatches an action. CommandManager keeps the targets in the order they were added and
 * uses that order as the chain JUCE walks when a target does not handle a command.
 * TamberlyApplicationMenu only refers to command ids, so the text, key and enabled state of an
 * item come from what the targets reported to the manager.
 */
#include "app/Commands.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/ApplicationActions.h"

#include <algorithm>

namespace tamberly
{
namespace
{

// A command without a category gets an empty name, and so does a value outside the enum, because
// both fall through to the final return.
juce::String categoryName(CommandTarget::Command::Category category)
{
    switch (category)
    {
        case CommandTarget::Command::Category::window:
            return localise(strings::window);
        case CommandTarget::Command::Category::help:
            return localise(strings::help);
        case CommandTarget::Command::Category::none:
            break;
    }
    return {};
}

// The returned function holds a reference, not a copy, so the dispatcher handed to CommandTarget's
// constructor must outlive every command built with it.
template <typename ActionType>
std::function<void()> dispatching(korvalund::ActionDispatcher& actions)
{
    return [&actions] { actions.dispatch<ActionType>(); };
}

} // namespace

CommandManager::CommandManager()
{
    getKeyMappings()->resetToDefaultMappings();
}

void CommandManager::registerAndAddTarget(juce::ApplicationCommandTarget* target)
{
    // Registration calls back into the target for its ids and their details, so its command table
    // must be filled before it gets here.
    registerAllCommandsForTarget(target);
    addTarget(target);
}

void CommandManager::registerAndAddTargets(const std::vector<juce::ApplicationCommandTarget*>& newTargets)
{
    for (auto* target : newTargets)
        registerAndAddTarget(target);
}

// Targets are held as plain pointers and not owned. Adding one twice keeps its first place, and
// the first target added is where JUCE starts its search.
void CommandManager::addTarget(juce::ApplicationCommandTarget* target)
{
    targets.addIfNotAlreadyThere(target);
    if (targets.size() == 1)
        setFirstCommandTarget(target);
}

juce::ApplicationCommandTarget* CommandManager::getNextCommandTarget(const juce::ApplicationCommandTarget* target) const
{
    // The const_cast is needed only because the array stores non-const pointers; the target is
    // compared, not changed.
    const auto index = targets.indexOf(const_cast<juce::ApplicationCommandTarget*>(target));
    // An unknown target has index -1 and ends the chain, as does the last one. With targets A, B
    // and C, B has index 1 and yields C, while C gives 2 + 1 >= 3 and yields null.
    if (index < 0 || index + 1 >= targets.size())
        return nullptr;
    return targets[index + 1];
}

CommandTarget::CommandTarget(CommandManager& commandManager, korvalund::ActionDispatcher& actions)
    : commandManager(commandManager)
    , actions(actions)
{
    using Category = Command::Category;
    const auto command = juce::ModifierKeys::commandModifier;
    addCommand({ commandIds::checkForUpdates, localise(strings::checkForUpdates), {}, Category::none, std::nullopt,
        dispatching<actions::CheckForUpdates>(actions) });
    addCommand({ commandIds::preferences, localise(strings::preferences), {}, Category::none,
        juce::KeyPress(',', command, 0), dispatching<actions::ShowPreferences>(actions) });
    addCommand({ commandIds::about, localise(strings::aboutTitle), {}, Category::none, std::nullopt,
        dispatching<actions::ShowAbout>(actions) });
    addCommand({ commandIds::minimize, localise(strings::minimize), {}, Category::window,
        juce::KeyPress('m', command, 0), dispatching<actions::MinimizeWindow>(actions) });
    addCommand({ commandIds::bringAllToFront, localise(strings::bringAllToFront), {}, Category::window, std::nullopt,
        dispatching<actions::BringAllWindowsToFront>(actions) });
}

// Stores a copy. Growing the vector can move its elements, so a pointer from findCommand must not
// be kept across this call.
void CommandTarget::addCommand(const Command& command)
{
    commands.push_back(command);
}

// Only the address is kept: a delegate has to be removed before it is destroyed. Added twice, it
// is asked twice, and one removeDelegate call drops both entries.
void CommandTarget::addDelegate(CommandTargetDelegate& delegate)
{
    delegates.push_back(&delegate);
}

void CommandTarget::removeDelegate(CommandTargetDelegate& delegate)
{
    delegates.erase(std::remove(delegates.begin(), delegates.end(), &delegate), delegates.end());
}

const CommandTarget::Command* CommandTarget::findCommand(juce::CommandID commandId) const
{
    const auto found = std::find_if(
        commands.begin(), commands.end(), [commandId](const auto& command) { return command.commandId == commandId; });
    return found == commands.end() ? nullptr : &*found;
}

// Returns false and leaves info untouched for an id that is not in the table, so a caller can go
// on to ask elsewhere.
bool CommandTarget::updateCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info) const
{
    const auto* command = findCommand(commandId);
    if (command == nullptr)
        return false;
    // The flags start from 0 here, so the delegates have to run after this call or their changes
    // would be lost.
    info.setInfo(command->shortName, command->description, categoryName(command->category), 0);
    if (command->defaultKeyPress.has_value())
        info.addDefaultKeypress(command->defaultKeyPress->getKeyCode(), command->defaultKeyPress->getModifiers());
    updateCommandInfo(info);
    return true;
}

void CommandTarget::updateCommandInfo(juce::ApplicationCommandInfo& info) const
{
    // A command is active unless a delegate disables it. The loop stops at the first one that
    // does, so a later delegate cannot enable the command again.
    info.setActive(true);
    for (const auto* delegate : delegates)
    {
        if (delegate->wantsToUpdateCommandInfo(info))
            delegate->updateCommandInfo(info);
        if ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0)
            break;
    }
}

juce::ApplicationCommandTarget* CommandTarget::getNextCommandTarget()
{
    return commandManager.getNextCommandTarget(this);
}

// Appends without clearing, which getApplicationCommands relies on: it has already put the quit id
// in the same array.
void CommandTarget::getAllCommands(juce::Array<juce::CommandID>& ids)
{
    for (const auto& command : commands)
        ids.add(command.commandId);
}

// The application object has to answer through updateCommandInfo; calling this method from there
// would recurse without end.
void CommandTarget::getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    // The application object answers for every command and asks this target first; without one
    // (tools, tests) this target answers alone.
    if (auto* application = juce::JUCEApplication::getInstance())
        application->getCommandInfo(commandId, info);
    else
        (void)updateCommandInfo(commandId, info);
}

// False passes the command on to the next target. The action is called unchecked, so each entry in
// the table needs a callable one.
bool CommandTarget::perform(const InvocationInfo& invocation)
{
    const auto* command = findCommand(invocation.commandID);
    if (command == nullptr)
        return false;
    command->action();
    return true;
}

void getApplicationCommands(CommandTarget& target, juce::Array<juce::CommandID>& ids)
{
    ids.add(juce::StandardApplicationCommandIDs::quit);
    target.getAllCommands(ids);
}

bool performApplicationCommand(const juce::ApplicationCommandTarget::InvocationInfo& invocation)
{
    if (invocation.commandID != juce::StandardApplicationCommandIDs::quit)
        return false;
    // The quit goes through the application's own request handler, which may still decline or
    // delay it. The command counts as handled even when no application object exists.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
    return true;
}

TamberlyApplicationMenu::TamberlyApplicationMenu(CommandManager& commandManager)
    : commandManager(commandManager)
{
    // Watching the manager lets the menu refresh when commands change. The manager must outlive
    // this object, whose base class unregisters from it on destruction.
    setApplicationCommandManagerToWatch(&commandManager);
}

TamberlyApplicationMenu::~TamberlyApplicationMenu()
{
    // On macOS the system menu keeps a pointer to this model, which must be cleared before the
    // object goes.
    resignMainMenuStatus();
}

void TamberlyApplicationMenu::becomeTheMainMenu()
{
#if JUCE_MAC
    const auto extraItems = createExtraApplicationMenuItems();
    juce::MenuBarModel::setMacMainMenu(this, &extraItems, {});
#endif
}

void TamberlyApplicationMenu::resignMainMenuStatus()
{
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(nullptr, nullptr, {});
#endif
}

juce::PopupMenu TamberlyApplicationMenu::createExtraApplicationMenuItems() const
{
    juce::PopupMenu menu;
    menu.addCommandItem(&commandManager, commandIds::about);
    menu.addCommandItem(&commandManager, commandIds::checkForUpdates);
    menu.addSeparator();
    menu.addCommandItem(&commandManager, commandIds::preferences);
    return menu;
}

juce::StringArray TamberlyApplicationMenu::getMenuBarNames()
{
    return { localise(strings::window), localise(strings::help) };
}

juce::PopupMenu TamberlyApplicationMenu::getMenuForIndex(int, const juce::String& menuName)
{
    juce::PopupMenu menu;
    createMenu(menu, menuName);
    return menu;
}

// Nothing to do: items added with addCommandItem are invoked through the command manager.
void TamberlyApplicationMenu::menuItemSelected(int, int) { }

void TamberlyApplicationMenu::createMenu(juce::PopupMenu& menu, const juce::String& menuName) const
{
    // Menus are matched by their localised name, not by index, so these strings must be the ones
    // getMenuBarNames returns. Another name leaves the menu empty.
    if (menuName == localise(strings::window))
        createWindowMenu(menu);
    else if (menuName == localise(strings::help))
        createHelpMenu(menu);
}

void TamberlyApplicationMenu::createWindowMenu(juce::PopupMenu& menu) const
{
    menu.addCommandItem(&commandManager, commandIds::minimize);
    menu.addSeparator();
    menu.addCommandItem(&commandManager, commandIds::bringAllToFront);
}

void TamberlyApplicationMenu::createHelpMenu(juce::PopupMenu& menu) const
{
    // JUCE adds an item only for an id registered with the manager, so each entry appears once
    // some target has registered its command.
    menu.addCommandItem(&commandManager, commandIds::getBundledSoftware);
    menu.addCommandItem(&commandManager, commandIds::helpCentre);
    menu.addCommandItem(&commandManager, commandIds::giveFeedback);
}

} // namespace tamberly
