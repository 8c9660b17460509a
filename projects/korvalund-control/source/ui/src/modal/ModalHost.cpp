#include "ui/modal/ModalHost.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/look/ColourId.h"
#include "ui/modal/ModalDialog.h"

#include "model/WindowDialogs.h"

#include <algorithm>
#include <utility>

namespace tamberly
{

ModalHost::Backdrop::Backdrop()
{
    canvas.setAccessible(false);
    canvas.setInterceptsMouseClicks(false, false);
    canvas.setPaintFunction([this](juce::Graphics& g) { g.fillAll(canvas.findColour(modalBackdropColourId, true)); });
    addAndMakeVisible(canvas);
}

bool ModalHost::Backdrop::hitTest(int x, int y)
{
    return ! (letsThroughAt && letsThroughAt(localPointToGlobal(juce::Point<int>(x, y))));
}

void ModalHost::Backdrop::resized()
{
    canvas.setBounds(getLocalBounds());
}

void ModalHost::Backdrop::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

ModalHost::ModalHost(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    backdrop.setComponentID(ChildComponentIds::backdropId);
    // A press outside the dialog is this window's, and closes no other window's dialog.
    backdrop.onClick = [this] { dismissModal(DismissalMethod::clickOutside); };
    addAndMakeVisible(backdrop, -1);
    // The backdrop and the dialogs take the presses: where the backdrop lets one through, the
    // host lets it through too.
    setInterceptsMouseClicks(false, true);
    dispatcher.addListener(*this);
    model.addListener(*this, true);
}

void ModalHost::letPressesThroughAt(std::function<bool(juce::Point<int>)> letsThrough)
{
    backdrop.letsThroughAt = std::move(letsThrough);
}

ModalHost::~ModalHost()
{
    backdrop.letsThroughAt = nullptr;
    backdrop.onClick = nullptr;
    dispatcher.removeListener(*this);
    model.removeListener(*this);
}

void ModalHost::showModal(const Modal& requested)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A copy: the request may be the pending modal itself, which is cleared below.
    const Modal modal = requested;
    // Another window's: that window's host shows it, and the model tells this one of it.
    if (getDialogFor(modal.dialog) == nullptr)
        return;
    if (Modal::tellsOfLostWork(modal.dialog))
    {
        queueNotice(modal);
        return;
    }
    if (page::isOverlayPage(model.getActivePage()))
    {
        pendingModal = modal;
        return;
    }
    if (currentModal.has_value() && currentModal->dialog == modal.dialog)
        return;

    pendingModal.reset();
    if (currentModal.has_value() && Modal::tellsOfLostWork(currentModal->dialog))
        waitingNotices.push_front(*currentModal);
    else if (auto* replaced = currentModal.has_value() ? getDialogFor(currentModal->dialog) : nullptr)
        replaced->hasClosed();
    present(modal);
}

void ModalHost::present(const Modal& modal)
{
    currentModal = modal;
    backdrop.setAlpha(modal.backdrop == Modal::Backdrop::transparent && ! covered ? 0.0f : 1.0f);
    updateDialogVisibility();
    showScrimIfAnyNonDismissibleDialogShowing(*this, modal);
    if (covered)
        setVisible(true);
    resized();
    windowDialogs::setShown(model, modal);
}

std::optional<Modal> ModalHost::getShownModal() const
{
    if (covered)
        return std::nullopt;
    return currentModal;
}

bool ModalHost::isCoveredByAnotherWindow() const
{
    for (const auto window : { Window::application, Window::preferences })
        if (const auto shown = windowDialogs::getShown(model, window);
            shown.has_value() && getDialogFor(*shown) == nullptr && windowDialogs::holdsTheProgram(model, window))
            return true;
    return false;
}

void ModalHost::updateCover()
{
    const auto shows = isCoveredByAnotherWindow();
    if (shows == covered)
        return;
    covered = shows;
    const auto transparent = currentModal.has_value() && currentModal->backdrop == Modal::Backdrop::transparent;
    backdrop.setAlpha(transparent && ! covered ? 0.0f : 1.0f);
    updateDialogVisibility();
    if (covered)
        setVisible(true);
    else if (currentModal.has_value())
        showScrimIfAnyNonDismissibleDialogShowing(*this, *currentModal);
    resized();
}

void ModalHost::queueNotice(const Modal& notice)
{
    // One notice per kind: its dialog keeps each thing it is told until the user has read it.
    const auto sameKind = [&notice](const Modal& other) { return other.dialog == notice.dialog; };
    if ((currentModal.has_value() && sameKind(*currentModal))
        || std::any_of(waitingNotices.begin(), waitingNotices.end(), sameKind))
        return;
    waitingNotices.push_back(notice);
    showNextNotice();
}

bool ModalHost::showNextNotice()
{
    if (currentModal.has_value() || waitingNotices.empty() || page::isOverlayPage(model.getActivePage()))
        return false;
    const auto next = waitingNotices.front();
    waitingNotices.pop_front();
    present(next);
    return true;
}

bool ModalHost::shouldDismissModalDialog(DismissalMethod) const
{
    return ! covered && currentModal.has_value() && currentModal->dismissal == Modal::Dismissal::dismissible;
}

void ModalHost::dismissModal(DismissalMethod method)
{
    if (shouldDismissModalDialog(method))
        closeCurrent();
}

void ModalHost::closeModal(Modal::Dialog kind)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (pendingModal.has_value() && pendingModal->dialog == kind)
        pendingModal.reset();
    if (currentModal.has_value() && currentModal->dialog == kind)
        closeCurrent();
}

void ModalHost::closeCurrent()
{
    // A closed notice takes no request with it.
    if (currentModal.has_value() && ! Modal::tellsOfLostWork(currentModal->dialog))
        pendingModal.reset();
    const auto closed = std::exchange(currentModal, std::nullopt);
    if (auto* dialog = closed.has_value() ? getDialogFor(closed->dialog) : nullptr)
        dialog->hasClosed();
    if (showNextNotice())
        return;
    updateDialogVisibility();
    if (covered)
        setVisible(true);
    resized();
    if (closed.has_value())
        windowDialogs::clearShown(model, closed->dialog);
}

void ModalHost::clearAllButNotices()
{
    if (! currentModal.has_value())
        return;
    if (Modal::tellsOfLostWork(currentModal->dialog))
        pendingModal.reset();
    else
        closeCurrent();
}

void ModalHost::handleAction(const korvalund::Action& action)
{
    if (const auto* show = action.to<actions::ShowModalDialog>())
        showModal(show->modal);
    else if (const auto* dismiss = action.to<actions::DismissModalDialog>())
        dismissModal(dismiss->method);
    else if (const auto* close = action.to<actions::CloseModalDialog>())
        closeModal(close->dialog);
}

void ModalHost::onActivePageChanged(const Page&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (pendingModal.has_value())
        showModal(*pendingModal);
    else
        showNextNotice();
}

void ModalHost::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    clearAllButNotices();
}

void ModalHost::onModalDialogChanged(const std::optional<Modal::Dialog>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateCover();
}

void ModalHost::onDeviceIsRestartingChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! changed.getDeviceIsRestarting())
        clearAllButNotices();
}

void ModalHost::resized()
{
    PageComponent::resized();
    backdrop.setBounds(getLocalBounds());
}

void ModalHost::visibilityChanged()
{
    updateSiblingAccessibility();
}

void ModalHost::parentHierarchyChanged()
{
    // Siblings of a parent the host left are no longer its to hide.
    for (auto& [sibling, accessible] : hiddenSiblings)
        if (sibling != nullptr && sibling->getParentComponent() != getParentComponent())
            sibling->setAccessible(accessible);
    std::erase_if(hiddenSiblings,
        [this](const auto& entry)
        { return entry.first == nullptr || entry.first->getParentComponent() != getParentComponent(); });
    updateSiblingAccessibility();
}

void ModalHost::updateSiblingAccessibility()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    if (isVisible())
    {
        for (auto* sibling : parent->getChildren())
        {
            if (sibling == this)
                continue;
            const auto known = std::find_if(hiddenSiblings.begin(), hiddenSiblings.end(),
                [sibling](const auto& entry) { return entry.first == sibling; });
            if (known == hiddenSiblings.end())
                hiddenSiblings.emplace_back(sibling, sibling->isAccessible());
            sibling->setAccessible(false);
        }
        return;
    }

    for (auto& [sibling, accessible] : hiddenSiblings)
        if (sibling != nullptr)
            sibling->setAccessible(accessible);
    hiddenSiblings.clear();
}

void showScrimIfAnyNonDismissibleDialogShowing(ModalHost& host, const Modal& modal)
{
    if (modal.dismissal == Modal::Dismissal::nonDismissible)
        host.setVisible(true);
}

} // namespace tamberly
