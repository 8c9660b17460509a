#include "model/WindowDialogs.h"

#include "model/Model.h"
#include "model/TreeSchema.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly::windowDialogs
{

namespace
{

// The preferences window's dialog, beside the main window's node of the view state.
const juce::Identifier preferencesModalType { "PreferencesModal" };
// On the view state, for each window: its dialog may not be closed by the user. Written before the
// listeners hear of the dialog, so that each hears both at once.
const juce::Identifier applicationHoldsProperty { "applicationModalHoldsTheProgram" };
const juce::Identifier preferencesHoldsProperty { "preferencesModalHoldsTheProgram" };

const juce::Identifier& getHoldsProperty(Window window)
{
    return window == Window::preferences ? preferencesHoldsProperty : applicationHoldsProperty;
}

juce::ValueTree getPreferencesNode(const Model& model)
{
    return model.getViewSubtree().getChildWithName(preferencesModalType);
}

std::optional<Modal::Dialog> readPreferencesDialog(const Model& model)
{
    const auto node = getPreferencesNode(model);
    if (! node.isValid())
        return std::nullopt;
    return Modal::fromString(node[modalsTreeConstants::modalDialogType].toString());
}

} // namespace

Window getWindow(Modal::Dialog kind)
{
    switch (kind)
    {
        case Modal::Dialog::factoryResetConfirmation:
        case Modal::Dialog::removeRemoteDeviceConfirmation:
        case Modal::Dialog::deviceRestartConfirmation:
        case Modal::Dialog::deviceRestartInProgress:
            return Window::preferences;
        default:
            return Window::application;
    }
}

std::optional<Modal::Dialog> getShown(const Model& model, Window window)
{
    if (window == Window::application)
        return model.getCurrentModalDialog();
    if (window == Window::preferences)
        return readPreferencesDialog(model);
    return std::nullopt;
}

bool holdsTheProgram(const Model& model, Window window)
{
    return getShown(model, window).has_value() && static_cast<bool>(model.getViewSubtree()[getHoldsProperty(window)]);
}

void setShown(Model& model, const Modal& modal)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto kind = modal.dialog;
    const auto window = getWindow(kind);
    const auto previous = getShown(model, window);
    const auto held = holdsTheProgram(model, window);
    model.getViewSubtree().setProperty(
        getHoldsProperty(window), modal.dismissal == Modal::Dismissal::nonDismissible, nullptr);
    // The same dialog asked for again, now as one the user may close or not: the other windows
    // cover themselves or uncover as for a new one.
    if (previous == kind)
    {
        if (held != holdsTheProgram(model, window))
            model.callListeners(&Model::Listener::onModalDialogChanged, previous);
        return;
    }
    if (window == Window::application)
    {
        model.setCurrentModalDialog(kind);
        return;
    }
    auto view = model.getViewSubtree();
    view.removeChild(getPreferencesNode(model), nullptr);
    juce::ValueTree node(preferencesModalType);
    node.setProperty(modalsTreeConstants::modalDialogType, Modal::toString(kind), nullptr);
    view.appendChild(node, nullptr);
    model.callListeners(&Model::Listener::onModalDialogChanged, previous);
}

void clearShown(Model& model, Modal::Dialog kind)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto window = getWindow(kind);
    if (getShown(model, window) != kind)
        return;
    model.getViewSubtree().removeProperty(getHoldsProperty(window), nullptr);
    if (window == Window::application)
    {
        model.clearCurrentModalDialog();
        return;
    }
    model.getViewSubtree().removeChild(getPreferencesNode(model), nullptr);
    model.callListeners(&Model::Listener::onModalDialogChanged, std::optional<Modal::Dialog>(kind));
}

} // namespace tamberly::windowDialogs
