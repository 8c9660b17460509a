#include "ui/modal/ModalHost.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/WindowUtilities.h"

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
    // Above the dialogs the subclass adds.
    inputOnItsWay.setAlwaysOnTop(true);
    addChildComponent(inputOnItsWay);
    // The backdrop and the dialogs take the presses: where the backdrop lets one through, the
    // host lets it through too.
    setInterceptsMouseClicks(false, true);
    dispatcher.addListener(*this);
    model.addListener(*this, true);
}

void ModalHost::setClock(std::shared_ptr<korvalund::analytics::Clock> clock)
{
    inputOnItsWay.setClock(std::move(clock));
}

bool ModalHost::holdsKeyboardForInputOnItsWay()
{
    if (! inputOnItsWay.isHoldingBack())
        return false;
    if (isShowing() && ! hasKeyboardFocus(false))
        grabKeyboardFocus();
    return true;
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
    {
        // The dialog the user opened, asked for again as one he must answer (a phone asking while
        // he reads how to connect one): it shows as any such dialog opens, with its window in
        // front and the keyboard.
        if (currentModal->dismissal != modal.dismissal)
        {
            // The user's own comes back as he left it should the request end without his answer.
            if (currentModal->dismissal == Modal::Dismissal::dismissible)
                ownUnderRequest = currentModal;
            else
                ownUnderRequest.reset();
            // Named first: the dialog shows what it is asked for now before it takes the keyboard.
            currentModal = modal;
            windowDialogs::setShown(model, modal);
            const juce::ScopedValueSetter<bool> again(askedAgain, true);
            present(modal);
        }
        return;
    }

    pendingModal.reset();
    ownUnderRequest.reset();
    if (currentModal.has_value() && Modal::tellsOfLostWork(currentModal->dialog))
        waitingNotices.push_front(*currentModal);
    else if (auto* replaced = currentModal.has_value() ? getDialogFor(currentModal->dialog) : nullptr)
        replaced->hasClosed();
    present(modal);
}

void ModalHost::present(const Modal& modal)
{
    if (! askedAgain && ! givenBack)
        currentSeen = false;
    currentModal = modal;
    // Before the dialog shows and takes the keyboard.
    if (modal.arrival == Modal::Arrival::byItself)
        inputOnItsWay.holdBack();
    else
        inputOnItsWay.letThrough();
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

void ModalHost::showOnlyTheShownDialog(const std::vector<ModalDialog*>& all, const std::function<void()>& opening)
{
    const auto current = getShownModal();
    const auto dismissible = current.has_value() && current->dismissal == Modal::Dismissal::dismissible;
    auto* shown = current.has_value() ? getDialogFor(current->dialog) : nullptr;
    // Back from under another window's dialog, or from under a request, as the user saw it
    // before; or shown at last.
    const auto returns = shown != nullptr && (uncovering || givenBack) && currentSeen;
    const auto opens = shown != nullptr && (! shown->isVisible() || askedAgain) && ! returns;
    // A host that ends hidden hides before its dialog does: the keyboard the dialog holds goes
    // back where it came from, not to the window's first control.
    if (shown == nullptr)
        setVisible(false);
    for (auto* dialog : all)
    {
        dialog->setVisible(dialog == shown);
        dialog->setUserDismissible(dismissible);
    }
    if (shown == nullptr)
        return;
    currentSeen = true;
    // Shown before its window comes forward, which moves the keyboard: the host learns where the
    // keyboard was as the dialog opened, to give it back there.
    setVisible(true);
    if (opens && opening)
        opening();
    // A dialog takes the keyboard only where the user is: one that comes back, in a window behind
    // the one he sees, would take keys that act unseen; one that opens after the user left this
    // window for another program would take that program's keys into a window it covers. It waits
    // there, and takes the keyboard as the user comes back and his window hands it to a control
    // the host covers. A window that shows with its dialog takes the keyboard with it.
    const auto leftForAnotherProgram = keyboard.wasInWindow() && ! isInActiveApplication();
    if (shown->isShowing() && ((opens && ! leftForAnotherProgram) || (returns && isInFocusedWindow())))
        shown->grabInitialFocus();
}

bool ModalHost::isInFocusedWindow() const
{
    const auto* peer = getPeer();
    return peer != nullptr && peer->isFocused();
}

bool ModalHost::isInActiveApplication()
{
    // Asked of the display, which knows at once: the framework learns which window is active a
    // moment after the focus moved.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (const auto* peer = juce::ComponentPeer::getPeer(i); peer != nullptr && peer->isFocused())
            return true;
    return false;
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
    {
        const juce::ScopedValueSetter<bool> returning(uncovering, ! covered);
        updateDialogVisibility();
    }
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
        closeCurrent(true);
}

void ModalHost::answeredByTheUser(Modal::Dialog kind)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (currentModal.has_value() && currentModal->dialog == kind)
        answered = kind;
}

void ModalHost::closeModal(Modal::Dialog kind)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto byUser = answered == kind;
    if (byUser)
        answered.reset();
    if (pendingModal.has_value() && pendingModal->dialog == kind)
        pendingModal.reset();
    if (currentModal.has_value() && currentModal->dialog == kind)
        closeCurrent(byUser);
}

void ModalHost::closeCurrent(bool byUser)
{
    // The request that the program ends (its phone gone, its time up) leaves the user's own
    // dialog it was asked in, which he closes himself; his answer closes both.
    if (auto own = std::exchange(ownUnderRequest, std::nullopt);
        own.has_value() && ! byUser && currentModal.has_value() && currentModal->dialog == own->dialog)
    {
        currentModal = own;
        windowDialogs::setShown(model, *own);
        const juce::ScopedValueSetter<bool> back(givenBack, true);
        present(*own);
        return;
    }
    // A closed notice takes no request with it.
    if (currentModal.has_value() && ! Modal::tellsOfLostWork(currentModal->dialog))
        pendingModal.reset();
    const auto closed = std::exchange(currentModal, std::nullopt);
    answered.reset();
    inputOnItsWay.letThrough();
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
    ownUnderRequest.reset();
    if (Modal::tellsOfLostWork(currentModal->dialog))
        pendingModal.reset();
    else
        closeCurrent(false);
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
    inputOnItsWay.setBounds(getLocalBounds());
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

void ModalHost::setVisible(bool shouldBeVisible)
{
    const auto wasVisible = isVisible();
    // Before the framework hides it: a keyboard the host held would go to its parent's first control.
    if (wasVisible && ! shouldBeVisible)
        keyboard.hostHiding();
    PageComponent::setVisible(shouldBeVisible);
    if (! wasVisible && shouldBeVisible)
        keyboard.hostShown();
}

void ModalHost::focusGained(FocusChangeType cause)
{
    PageComponent::focusGained(cause);
    keyboard.passToDialog();
}

void ModalHost::focusOfChildComponentChanged(FocusChangeType cause)
{
    PageComponent::focusOfChildComponentChanged(cause);
    keyboard.keepInside();
}

bool ModalHost::keyPressed(const juce::KeyPress& key)
{
    if (inputOnItsWay.isHoldingBack())
    {
        inputOnItsWay.startPause();
        return true;
    }
    return keyboard.keyPressed(key) || PageComponent::keyPressed(key);
}

ModalHost::InputOnItsWay::InputOnItsWay(ModalHost& owner)
    : host(owner)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setAccessible(false);
}

void ModalHost::InputOnItsWay::setClock(std::shared_ptr<korvalund::analytics::Clock> newClock)
{
    clock = std::move(newClock);
    if (holding)
        startPause();
}

void ModalHost::InputOnItsWay::holdBack()
{
    holding = true;
    setVisible(true);
    startPause();
}

void ModalHost::InputOnItsWay::letThrough()
{
    if (! holding)
        return;
    holding = false;
    pauseEnd.reset();
    setVisible(false);
    host.keyboard.passToDialog();
}

void ModalHost::InputOnItsWay::startPause()
{
    pauseEnd = clock->callAfter(pauseBeforeAnswers, [this] { letThrough(); });
}

void ModalHost::InputOnItsWay::mouseDown(const juce::MouseEvent&)
{
    startPause();
}

ModalHost::KeyboardHold::KeyboardHold(ModalHost& owner)
    : host(owner)
{
    // A Tab stop only while shown: it holds the keyboard of a window it covers with no dialog.
    host.setWantsKeyboardFocus(true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

ModalHost::KeyboardHold::~KeyboardHold()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

ModalDialog* ModalHost::KeyboardHold::getShownDialog() const
{
    const auto& current = host.getCurrentModal();
    auto* dialog = current.has_value() ? host.getDialogFor(current->dialog) : nullptr;
    return dialog != nullptr && dialog->isShowing() ? dialog : nullptr;
}

bool ModalHost::KeyboardHold::holds(const juce::Component* focused) const
{
    return focused != nullptr && (focused == &host || host.isParentOf(focused));
}

bool ModalHost::KeyboardHold::isBehindHost(const juce::Component* focused) const
{
    return focused != nullptr && host.isShowing() && ! holds(focused) && isInHostWindow(*focused);
}

void ModalHost::KeyboardHold::takeFrom(juce::Component* focused)
{
    if (caughtFrom == nullptr)
        caughtFrom = focused;
    take();
}

void ModalHost::KeyboardHold::take()
{
    // Taking the focus moves it, which calls back here; so does giving it back.
    if (taking)
        return;
    const juce::ScopedValueSetter<bool> guard(taking, true);
    if (auto* dialog = getShownDialog())
        dialog->grabInitialFocus();
    else
        host.grabKeyboardFocus();
}

void ModalHost::KeyboardHold::hostShown()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // From another window, the window coming forward gives the keyboard to its first control,
    // which the host then takes: the control the user last had here is the one to give it back to.
    caughtFrom = focused != nullptr && ! isInHostWindow(*focused) ? leftInWindow : nullptr;
    // An anchored dialog was opened from its anchor, whether by a click or a key.
    const auto& current = host.getCurrentModal();
    auto* anchor = current.has_value() && current->anchor.has_value() ? current->anchor->component.get() : nullptr;
    openedFrom = anchor != nullptr ? anchor : (holds(focused) ? nullptr : focused);
    // Only a keyboard that is in this window already: the host never takes it from another.
    if (isBehindHost(focused))
        take();
}

bool ModalHost::KeyboardHold::wasInWindow() const
{
    return leftInWindow != nullptr;
}

bool ModalHost::KeyboardHold::isInHostWindow(const juce::Component& component) const
{
    return component.getTopLevelComponent() == host.getTopLevelComponent();
}

void ModalHost::KeyboardHold::hostHiding()
{
    const auto opener = std::exchange(openedFrom, nullptr);
    const auto caught = std::exchange(caughtFrom, nullptr);
    if (! holds(juce::Component::getCurrentlyFocusedComponent()))
        return;
    // Back to the control the dialog was opened from, whoever closed it. Else to the control of
    // this window that the host took the keyboard from.
    juce::Component* back = nullptr;
    if (opener != nullptr && opener->isShowing())
        back = opener;
    else if (caught != nullptr && caught->isShowing())
        back = caught;
    if (back == nullptr)
        return;
    // The host still shows: the focus that leaves it now must not be taken back.
    const juce::ScopedValueSetter<bool> guard(taking, true);
    if (isInHostWindow(*back))
        back->grabKeyboardFocus();
    else
        korvalund::giveKeyboardTo(*back);
}

void ModalHost::KeyboardHold::keepInside()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); isBehindHost(focused))
        takeFrom(focused);
}

void ModalHost::KeyboardHold::passToDialog()
{
    if (taking || ! host.hasKeyboardFocus(false))
        return;
    if (auto* dialog = getShownDialog())
    {
        const juce::ScopedValueSetter<bool> guard(taking, true);
        dialog->grabInitialFocus();
    }
}

bool ModalHost::KeyboardHold::keyPressed(const juce::KeyPress& key) const
{
    // The framework moves a Tab that nobody used on from the focused component, here the host:
    // out to the controls it covers.
    return key.isKeyCode(juce::KeyPress::tabKey) && host.hasKeyboardFocus(false);
}

void ModalHost::KeyboardHold::globalFocusChanged(juce::Component* focused)
{
    if (! host.isVisible() && focused != nullptr && isInHostWindow(*focused))
        leftInWindow = focused;
    // The window that gets the display's focus back gives it to the control that last had it,
    // which may lie behind the host; so may a control that takes the focus itself.
    if (isBehindHost(focused))
        takeFrom(focused);
}

void showScrimIfAnyNonDismissibleDialogShowing(ModalHost& host, const Modal& modal)
{
    if (modal.dismissal == Modal::Dismissal::nonDismissible)
        host.setVisible(true);
}

} // namespace tamberly
