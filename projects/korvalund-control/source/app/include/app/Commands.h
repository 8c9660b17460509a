#pragma once

// The application's menu commands. Each built-in command only dispatches an action, so windows
// and the updater react to actions rather than to menu clicks; delegates that know the window
// state may grey a command out.

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace tamberly
{

namespace commandIds
{
constexpr juce::CommandID checkForUpdates = 0x300000;
constexpr juce::CommandID preferences = 0x300001;
constexpr juce::CommandID about = 0x300002;
constexpr juce::CommandID minimize = 0x300003;
constexpr juce::CommandID bringAllToFront = 0x300004;
constexpr juce::CommandID giveFeedback = 0x300005;
constexpr juce::CommandID helpCentre = 0x300006;
constexpr juce::CommandID getBundledSoftware = 0x300007;
} // namespace commandIds

// The framework's command manager with the list of its targets, each at most once, in the
// order added; the first one added becomes the first command target.
class CommandManager : public juce::ApplicationCommandManager
{
public:
    CommandManager();

    void registerAndAddTarget(juce::ApplicationCommandTarget* target);
    void registerAndAddTargets(const std::vector<juce::ApplicationCommandTarget*>& targets);
    void addTarget(juce::ApplicationCommandTarget* target);
    // The target after this one; null for the last one and for one not in the list.
    juce::ApplicationCommandTarget* getNextCommandTarget(const juce::ApplicationCommandTarget* target) const;

private:
    juce::Array<juce::ApplicationCommandTarget*> targets;
};

class CommandTargetDelegate
{
public:
    virtual ~CommandTargetDelegate() = default;
    virtual bool wantsToUpdateCommandInfo(const juce::ApplicationCommandInfo& info) const = 0;
    virtual void updateCommandInfo(juce::ApplicationCommandInfo& info) const = 0;
};

// The application's commands. Where two commands share an identifier the first added answers.
// Message thread.
class CommandTarget : public juce::ApplicationCommandTarget
{
public:
    struct Command
    {
        enum class Category
        {
            none = 0,
            window = 1,
            help = 2,
        };

        int commandId = 0;
        juce::String shortName;
        juce::String description;
        Category category = Category::none;
        std::optional<juce::KeyPress> defaultKeyPress;
        std::function<void()> action;
    };

    CommandTarget(CommandManager& commandManager, korvalund::ActionDispatcher& actions);

    void addCommand(const Command& command);
    void addDelegate(CommandTargetDelegate& delegate);
    void removeDelegate(CommandTargetDelegate& delegate);

    // Fills the info of the command with this identifier; false when there is none.
    bool updateCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info) const;
    // The delegates' pass alone: the info becomes active, then each delegate that wants to may
    // change it, until one disables it.
    void updateCommandInfo(juce::ApplicationCommandInfo& info) const;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& invocation) override;

private:
    const Command* findCommand(juce::CommandID commandId) const;

    std::vector<Command> commands;
    CommandManager& commandManager;
    korvalund::ActionDispatcher& actions;
    std::vector<CommandTargetDelegate*> delegates;
};

// The application object as the last command target: it answers for the framework's quit
// command and then for the command target's commands (its getCommandInfo asks the command
// target's updateCommandInfo first, then the framework's).
void getApplicationCommands(CommandTarget& target, juce::Array<juce::CommandID>& ids);
// Quit asks the running application to quit; any other command is not the application's.
bool performApplicationCommand(const juce::ApplicationCommandTarget::InvocationInfo& invocation);

// The "Window" and "Help" menus and the extra items of the application menu. Linux has no global
// menu bar: the main window shows this model in its own menu bar and takes the shortcuts from the
// command manager's key mappings, so becoming the main menu installs nothing there.
class TamberlyApplicationMenu : public juce::MenuBarModel
{
public:
    explicit TamberlyApplicationMenu(CommandManager& commandManager);
    ~TamberlyApplicationMenu() override;

    void becomeTheMainMenu();
    void resignMainMenuStatus();

    // About, Check for Updates, a separator, Preferences.
    juce::PopupMenu createExtraApplicationMenuItems() const;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

private:
    void createMenu(juce::PopupMenu& menu, const juce::String& menuName) const;
    void createWindowMenu(juce::PopupMenu& menu) const;
    void createHelpMenu(juce::PopupMenu& menu) const;

    CommandManager& commandManager;
};

} // namespace tamberly
