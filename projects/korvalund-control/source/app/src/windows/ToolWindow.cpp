#include "app/ToolWindow.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/WindowUtilities.h"

#include <utility>

namespace tamberly
{

void reportActiveWindow(juce::DocumentWindow& window, Window kind, const korvalund::ActionDispatcher& dispatcher)
{
    if (juce::TopLevelWindow::getActiveTopLevelWindow() == nullptr)
        dispatcher.dispatch<actions::SetActiveWindow>(std::nullopt);
    else if (window.isVisible() && window.isOnDesktop() && window.isActiveWindow())
        dispatcher.dispatch<actions::SetActiveWindow>(kind);
}

ToolWindow::ToolWindow(const korvalund::ActionDispatcher& actionDispatcher, const juce::String& title, Window kind)
    : ToolWindow(actionDispatcher, title, kind, Frame::own)
{
}

ToolWindow::ToolWindow(
    const korvalund::ActionDispatcher& actionDispatcher, const juce::String& title, Window kind, Frame frame)
    : juce::DocumentWindow(title, juce::Colours::black, juce::DocumentWindow::closeButton, false)
    , window(kind)
    , dispatcher(actionDispatcher)
{
    if (frame == Frame::nativeResizable)
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
    }
    else
    {
        // The window's own title bar: without a window manager's frame a native one has no close
        // control at all, and the window could not be closed by pointer.
        setUsingNativeTitleBar(false);
        setTitleBarHeight(ownTitleBarHeight);
        setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    }
    // The window joins the desktop when it shows, with its frame settled by then: the framework
    // builds the native window of a window already on the desktop again whenever its title bar or
    // resizability changes, brings it to the front and so maps it even while hidden.
    setComponentID(tamberly::window::serialise(window));
}

ToolWindow::ToolWindow(const korvalund::ActionDispatcher& actionDispatcher, juce::Component& content,
    const juce::String& title, Window kind)
    : ToolWindow(actionDispatcher, content, title, kind, Frame::own)
{
}

ToolWindow::ToolWindow(const korvalund::ActionDispatcher& actionDispatcher, juce::Component& content,
    const juce::String& title, Window kind, Frame frame)
    : ToolWindow(actionDispatcher, title, kind, frame)
{
    setContentNonOwned(&content, true);
    centreWithSize(getWidth(), getHeight());
}

ToolWindow::ToolWindow(const korvalund::ActionDispatcher& actionDispatcher, std::unique_ptr<juce::Component> content,
    const juce::String& title, Window kind)
    : ToolWindow(actionDispatcher, title, kind)
{
    setContentOwned(content.release(), true);
    centreWithSize(getWidth(), getHeight());
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::closeButtonPressed()
{
    setVisible(false);
}

// A native window runs the framework's frame timer at the display's rate (100 times a second
// where the display names none) for as long as it exists, shown or not: a hidden tool window
// keeps none. It leaves the desktop once the event that hid it has returned, since the native
// window may be the one delivering that event.
void ToolWindow::visibilityChanged()
{
    giveKeyboardBackOnClose();
    if (isVisible() && ! isOnDesktop())
        addToDesktop();
    else if (! isVisible() && isOnDesktop())
        juce::MessageManager::callAsync(
            [self = juce::Component::SafePointer<ToolWindow>(this)]
            {
                if (self != nullptr && ! self->isVisible() && self->isOnDesktop())
                    self->removeFromDesktop();
            });
    juce::DocumentWindow::visibilityChanged();
}

// Without a window manager nobody gives the keyboard on when the window that had it goes: it fell
// to the display's root window, and Tab and the shortcuts did nothing until a click. The window
// the user opened this one from takes it back, with the control he left there.
void ToolWindow::giveKeyboardBackOnClose()
{
    if (isVisible())
    {
        auto* active = juce::TopLevelWindow::getActiveTopLevelWindow();
        openedFrom = active != this ? active : nullptr;
        return;
    }
    // Still active: the framework hears that the window lost the display's focus only later.
    auto* back = std::exchange(openedFrom, nullptr).getComponent();
    if (back != nullptr && back->isShowing() && isActiveWindow())
        back->toFront(true);
}

bool ToolWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return juce::DocumentWindow::keyPressed(key);
    closeButtonPressed();
    return true;
}

// The framework gives the keyboard to the window itself whenever the display hands the window the
// focus and nothing inside it held the keyboard before. At a first showing without a window
// manager, or with one that activates the window late, the display's focus comes after the window
// became active and gave its first control the keyboard, and took it back: a window is no Tab stop,
// so Tab, the arrows, Return and Space reached nothing until a click inside. The first control
// takes it instead.
void ToolWindow::focusGained(FocusChangeType cause)
{
    juce::DocumentWindow::focusGained(cause);
    if (hasKeyboardFocus(false))
        korvalund::focusFirstAccessibleChildComponent(getContentComponent());
}

void ToolWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    reportActiveWindow(*this, window, dispatcher);
    if (isVisible() && isOnDesktop() && isActiveWindow())
        korvalund::focusFirstAccessibleChildComponent(getContentComponent());
}

PreferencesWindow::PreferencesWindow(
    const korvalund::ActionDispatcher& actionDispatcher, PreferencesComponent& preferences)
    : ToolWindow(actionDispatcher, preferences, "Preferences", Window::preferences, Frame::nativeResizable)
    , content(preferences)
{
    korvalund::setUsingIntegratedTitleBar(*this);
    content.onLayoutChanged = [this] { updateResizeLimits(); };
    updateResizeLimits();
}

PreferencesWindow::~PreferencesWindow()
{
    content.onLayoutChanged = nullptr;
    clearContentComponent();
}

void PreferencesWindow::updateResizeLimits()
{
    const auto frame = korvalund::getNativeFrameSize(*this);
    const auto width = frame.getLeftAndRight() + content.getMinimumWidth();
    setResizeLimits(
        width, frame.getTopAndBottom() + minimumContentHeight, width, frame.getTopAndBottom() + maximumContentHeight);
}

void PreferencesWindow::resized()
{
    ToolWindow::resized();
    repaint();
}

void PreferencesWindow::parentHierarchyChanged()
{
    ToolWindow::parentHierarchyChanged();
    korvalund::setUsingIntegratedTitleBar(*this);
}

} // namespace tamberly
