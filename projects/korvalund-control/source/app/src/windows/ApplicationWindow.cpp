#include "app/ApplicationWindow.h"

#include "app/InitialPlacement.h"
#include "app/ToolWindow.h"
#include "model/actions/ApplicationActions.h"

#include "korvalund/widgets/WindowUtilities.h"

#include <utility>

namespace tamberly
{
namespace
{

juce::String getRunningApplicationName()
{
    if (auto* application = juce::JUCEApplication::getInstance())
        return application->getApplicationName();
    return JUCE_APPLICATION_NAME_STRING;
}

} // namespace

ApplicationWindow::ApplicationWindow(
    const Model& model, const korvalund::ActionDispatcher& dispatcher, Content& content)
    : juce::DocumentWindow(getRunningApplicationName(), juce::Colours::black, getTitleBarButtons(), false)
    , model(model)
    , content(content)
    , dispatcher(dispatcher)
{
    juce::LookAndFeel::setDefaultLookAndFeel(standardTheme.get());
    customiseNativeTitleBar();
    setWantsKeyboardFocus(false);
    setResizable(true, false);
    setConstrainer(&constrainer);
    // Only now on the desktop: the framework builds the native window again each time the title
    // bar, the resizability or the constrainer of a window already there changes.
    addToDesktop();
    updateResizeLimits();
    setBoundsConstrained(getInitialBounds(this->model, content.getDefaultSize()));
    placement = getScreenBounds().getPosition();
    content.onSizeLimitsChanged = [this] { updateWindowBounds(std::nullopt); };
    content.onDialogOpening = [this] { comeForwardWithDialog(); };
    setContentNonOwned(&content, false);
    // The content was built before the theme became the default.
    sendLookAndFeelChange();
    this->model.addListener(*this, true);
    setVisible(true);
}

ApplicationWindow::~ApplicationWindow()
{
    model.removeListener(*this);
    content.onSizeLimitsChanged = nullptr;
    content.onDialogOpening = nullptr;
    clearContentComponent();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void ApplicationWindow::updateResizeLimits()
{
    const auto frame = korvalund::getNativeFrameSize(*this);
    const auto least = content.getMinimumSize();
    constrainer.setSizeLimits(frame.getLeftAndRight() + least.getWidth(), frame.getTopAndBottom() + least.getHeight(),
        maximumSize, maximumSize);
    setBoundsConstrained(getBounds());
}

void ApplicationWindow::updateWindowBounds(const std::optional<juce::Rectangle<int>>& bounds)
{
    updateResizeLimits();
    setBoundsConstrained(bounds.value_or(getScreenBounds()));
}

void ApplicationWindow::comeForwardWithDialog()
{
    // A dialog asked for in another window of the application (the preferences' phone pairing)
    // shows here, and would open unseen behind that window; so would one that comes by itself
    // while this window has the keyboard behind another, as a click gives it without a window
    // manager, which raises nothing. While another program is in front, nothing of this
    // application is active, and the window stays where it is.
    if (juce::TopLevelWindow::getActiveTopLevelWindow() == nullptr)
        return;
    setMinimised(false);
    korvalund::bringToFront(*this);
}

void ApplicationWindow::keepPlacementOnceFramed()
{
    if (! placement)
        return;
    const auto frame = korvalund::getNativeFrameSize(*this);
    if (frame.getLeftAndRight() == 0 && frame.getTopAndBottom() == 0)
        return;
    // Asked again now that the frame is known, the framework moves the frame so that the content
    // lands where it was placed.
    const auto position = *std::exchange(placement, std::nullopt);
    if (getScreenPosition() != position)
        setTopLeftPosition(position);
}

void ApplicationWindow::customiseNativeTitleBar()
{
    setUsingNativeTitleBar(true);
    korvalund::setUsingIntegratedTitleBar(*this);
    content.setInterceptsMouseClicks(false, true);
}

void ApplicationWindow::resized()
{
    juce::DocumentWindow::resized();
    // The size limits are only hints to the window manager: one may ignore them, and without one
    // anybody may size the window. The content then keeps its least size and the window shows
    // what fits, rather than laying its controls over each other.
    const auto least = content.getMinimumSize();
    if (content.getWidth() < least.getWidth() || content.getHeight() < least.getHeight())
        content.setSize(std::max(content.getWidth(), least.getWidth()), std::max(content.getHeight(), least.getHeight()));
    repaint();
    keepPlacementOnceFramed();
    if (! isResizable())
        return;
    const auto bounds = getScreenBounds();
    dispatcher.dispatch<actions::NotifyApplicationWindowResized>(bounds, model.getApplicationWindowSize());
    dispatcher.dispatch<actions::NotifyApplicationWindowMoved>(bounds.getCentre());
}

void ApplicationWindow::moved()
{
    juce::DocumentWindow::moved();
    keepPlacementOnceFramed();
    if (isDraggable())
        dispatcher.dispatch<actions::NotifyApplicationWindowMoved>(getScreenBounds().getCentre());
}

void ApplicationWindow::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

void ApplicationWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    reportActiveWindow(*this, Window::application, dispatcher);
}

void ApplicationWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();
    customiseNativeTitleBar();
}

void ApplicationWindow::onTamberlyDeviceConnected()
{
    const auto productId = model.getProductId();
    const auto theme = getThemeForDevice(
        productId ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*productId)) : std::nullopt,
        model.getDeviceSerialNumber().value_or(juce::String()));
    auto* lookAndFeel = theme == Theme::zeq ? zeqTheme.get()
        : theme == Theme::specialEdition    ? specialEditionTheme.get()
                                            : standardTheme.get();
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel)
        return;
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel);
    sendLookAndFeelChange();
}

} // namespace tamberly
