#include "app/ToolWindow.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/WindowUtilities.h"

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
    // Given the keyboard, the window hands it to its first control (see ToolWindowTraverser).
    setWantsKeyboardFocus(false);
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

// The keyboard goes back to the control the user opened this window from, in its own window,
// when the window closes with the keyboard.
void ToolWindow::giveKeyboardBackOnClose()
{
    if (isVisible())
    {
        openedFrom.remember(this);
        return;
    }
    // Still active: the framework hears that the window lost the display's focus only later.
    if (isActiveWindow())
        openedFrom.giveBack();
    else
        openedFrom.forget();
}

bool ToolWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return juce::DocumentWindow::keyPressed(key);
    closeButtonPressed();
    return true;
}

namespace
{

// The framework gives the keyboard to a window's default control whenever the display hands the
// window the focus and nothing inside it has the keyboard, and as the window comes to the front
// with it: that is the first control of the window's content. A window that took the keyboard
// itself (and so from a control inside that had it) is no Tab stop: Tab, the arrows, Return and
// Space reached nothing until a click inside.
class ToolWindowTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit ToolWindowTraverser(ToolWindow& owner)
        : window(owner)
    {
    }

    juce::Component* getDefaultComponent(juce::Component* parent) override
    {
        if (parent == &window)
            if (auto* first = korvalund::getFirstAccessibleChildComponent(window.getContentComponent()))
                return first;
        return juce::KeyboardFocusTraverser::getDefaultComponent(parent);
    }

private:
    ToolWindow& window;
};

} // namespace

std::unique_ptr<juce::ComponentTraverser> ToolWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<ToolWindowTraverser>(*this);
}

// Only a window that nothing in has the keyboard gives it to its first control as it becomes
// active: the control the user had in it, given back or left as he went to another program, keeps
// it.
void ToolWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    reportActiveWindow(*this, window, dispatcher);
    if (isVisible() && isOnDesktop() && isActiveWindow() && ! hasKeyboardFocus(true))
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
