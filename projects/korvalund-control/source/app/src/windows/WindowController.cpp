/*
 * Carries out the window actions sent over the dispatcher: it shows, centres, minimises and raises
 * the three windows it is given. It also answers the command manager's question whether minimising
 * is possible, and reacts to the model when a factory reset gets under way. The constructor
 * registers it with all three sources and the destructor takes it off again, so the windows, held
 * by reference, have to outlive it. Steps that can change which window is active end by asking the
 * command manager to read the command states again.
 */
#include "app/WindowController.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/widgets/WindowUtilities.h"

namespace tamberly
{

// Halving the size before adding the origin keeps a display left of the primary one right: x -1920
// and width 1920 give -960.
juce::Point<int> getMonitorAreaCentre(const juce::Component& component)
{
    const auto area = component.getParentMonitorArea();
    return { area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2 };
}

namespace
{

// Uses the window's present size, so the size has to be settled first. Odd sizes round down: 801
// wide on centre 960 starts at 560.
void placeCentreAt(juce::Component& window, juce::Point<int> centre)
{
    window.setTopLeftPosition(centre.x - window.getWidth() / 2, centre.y - window.getHeight() / 2);
}

// A minimised window can still count as visible, so both are asked.
bool isShownAndActive(const juce::ResizableWindow& window)
{
    return window.isVisible() && ! window.isMinimised() && window.isActiveWindow();
}

} // namespace

WindowController::WindowController(juce::ResizableWindow& application, juce::ResizableWindow& preferences,
    juce::ResizableWindow& about, const Model& modelToFollow, korvalund::ActionDispatcher& actionDispatcher,
    CommandManager& manager, CommandTarget& target)
    : applicationWindow(application)
    , preferencesWindow(preferences)
    , aboutWindow(about)
    , model(modelToFollow)
    , dispatcher(actionDispatcher)
    , commandManager(manager)
    , commandTarget(target)
{
    dispatcher.addListener(*this);
    commandTarget.addDelegate(*this);
    model.addListener(*this, true);
    // No menu bar takes the commands' keys on this desktop: each window passes the keys nothing
    // inside it used to the command manager's key mappings.
    for (auto* window : { &applicationWindow, &preferencesWindow, &aboutWindow })
        window->addKeyListener(commandManager.getKeyMappings());
}

WindowController::~WindowController()
{
    // The same three windows as in the constructor; a listener left behind would be called through
    // a mapping set this object no longer looks after.
    for (auto* window : { &applicationWindow, &preferencesWindow, &aboutWindow })
        window->removeKeyListener(commandManager.getKeyMappings());
    dispatcher.removeListener(*this);
    commandTarget.removeDelegate(*this);
    model.removeListener(*this);
}

void WindowController::showCentredOnApplicationWindow(juce::ResizableWindow& window)
{
    // Placed while still hidden, if it was, so that it does not appear at its old place and jump.
    placeCentreAt(window, getMonitorAreaCentre(applicationWindow));
    window.setVisible(true);
    // Shown already, the window may stand behind another: without a window manager only a raise of
    // its own brings it forward, and the keyboard it takes would act in it unseen.
    korvalund::bringToFront(window);
    commandManager.commandStatusChanged();
}

void WindowController::handleAction(const korvalund::Action& action)
{
    if (action.to<actions::ShowPreferences>() != nullptr)
    {
        showCentredOnApplicationWindow(preferencesWindow);
    }
    else if (action.to<actions::ShowAbout>() != nullptr)
    {
        showCentredOnApplicationWindow(aboutWindow);
    }
    else if (action.to<actions::MinimizeWindow>() != nullptr)
    {
        // With no active window the cast gives null and nothing is minimised.
        if (auto* active = dynamic_cast<juce::ResizableWindow*>(juce::TopLevelWindow::getActiveTopLevelWindow()))
            active->setMinimised(true);
        commandManager.commandStatusChanged();
    }
    else if (action.to<actions::BringAllWindowsToFront>() != nullptr)
    {
        juce::Process::makeForegroundProcess();
        // Bringing a window forward may change the list: the count is read again at each step.
        for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows(); ++index)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow(index); window != nullptr && window->isVisible())
                window->toFront(window == &applicationWindow);
        commandManager.commandStatusChanged();
    }
    else if (action.to<actions::CenterApplicationWindow>() != nullptr)
    {
        placeCentreAt(applicationWindow, getMonitorAreaCentre(applicationWindow));
    }
}

// Acts on the in-progress stage alone; the later stages leave the windows as they are.
void WindowController::onFactoryResetStageChanged(const Model& changed)
{
    const auto process = changed.getFactoryResetState();
    if (! process.has_value() || process->stage != FactoryResetProcess::Stage::inProgress)
        return;
    preferencesWindow.setVisible(false);
    applicationWindow.setMinimised(false);
    // A component that is not showing cannot take the keyboard.
    if (applicationWindow.isShowing())
        applicationWindow.grabKeyboardFocus();
}

bool WindowController::wantsToUpdateCommandInfo(const juce::ApplicationCommandInfo& info) const
{
    return info.commandID == commandIds::minimize;
}

// With the preferences or the about window in front the command is off, even though the
// application window could be minimised.
void WindowController::updateCommandInfo(juce::ApplicationCommandInfo& info) const
{
    if (info.commandID != commandIds::minimize)
        return;
    if (isShownAndActive(preferencesWindow) || isShownAndActive(aboutWindow))
        info.setActive(false);
    else if (applicationWindow.isVisible())
        info.setActive(! applicationWindow.isMinimised());
    else
        info.setActive(false);
}

} // namespace tamberly
