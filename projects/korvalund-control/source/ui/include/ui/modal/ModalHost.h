#pragma once

// The base of a window's dialog host: a full-size page laid over the window's content that owns a
// backdrop and the rules that decide which dialog shows and when it closes. Dialogs are opened
// and closed only by actions. Every host hears every request but takes only those of the kinds
// its window shows, and names its own dialog in the model as its window's: a dialog in one
// window neither closes nor stands for the other window's, so each window may show one at once.
// A dialog of another window that the user may not close covers this window with the backdrop
// while it shows; this window's own dialog waits under it, hidden, and comes back, taking the
// keyboard only if this window has the display's focus by then (one asked for meanwhile opens as
// any dialog does). The user
// closes the dialog of the window he works in: its backdrop and close button reach this host
// alone. The subclass owns one dialog per kind and shows the current one.
//
// Code closes a dialog by its kind, never whichever is open. A notice of lost work
// (Modal::tellsOfLostWork) is closed by the user alone, and none is lost when two dialogs are
// asked for at once: the notices form a queue under the one other dialog, which a new request
// replaces as before. The first notice shows while no other dialog does; one that shows gives
// way to another dialog asked for meanwhile and comes back, first in the queue, when that one
// closes.
//
// A dialog that comes by itself (Modal::Arrival::byItself) may show while the user is typing or
// pointing at what lay there before: the keys and presses that reach it in the moment it shows,
// and those that follow them without a pause, were on their way to that control, and answer
// nothing. The host holds the keyboard and takes the presses until input has paused, then gives
// the keyboard to the dialog. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/pages/PageComponent.h"

#include "model/Model.h"
#include "model/actions/PageActions.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/AnalyticsClock.h"
#include "korvalund/widgets/Canvas.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamberly
{

class ModalDialog;

class ModalHost : public PageComponent, public korvalund::ActionDispatcher::Listener, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::ModalHostIds;
    using DismissalMethod = actions::DismissModalDialog::Method;

    // Fills itself with the modal backdrop colour; a press anywhere on it asks to dismiss, except
    // where it lets the press through to the window below.
    class Backdrop : public juce::Component
    {
    public:
        Backdrop();
        std::function<void()> onClick;
        // Whether a press at the point (in screen coordinates) goes to the window below; none does
        // while it is empty.
        std::function<bool(juce::Point<int>)> letsThroughAt;
        bool hitTest(int x, int y) override;
        void resized() override;
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        korvalund::Canvas canvas;
    };

    // The pause in the user's input after which a dialog that came by itself takes it. Longer
    // than the usual delay before a held key repeats (660 ms on X11): a key pressed just before the
    // dialog showed and still held repeats within it.
    static constexpr std::chrono::milliseconds pauseBeforeAnswers { 750 };

    ModalHost(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~ModalHost() override;

    // Where the pause is timed; tests move the time by hand.
    void setClock(std::shared_ptr<korvalund::analytics::Clock> clock);
    // While input on its way is held back, the host keeps the keyboard, and true; a dialog that
    // would take the keyboard as it opens leaves it there.
    bool holdsKeyboardForInputOnItsWay();

    // Shows the modal, or keeps it pending while an overlay page is active (a notice of lost work
    // waits in the queue instead). The kind shown already stays, shown as now asked when the user
    // may close it where he could not before, or the other way round.
    void showModal(const Modal& modal);
    // The user's dismissal of the dialog he sees.
    void dismissModal(DismissalMethod method);
    bool shouldDismissModalDialog(DismissalMethod method) const;
    // Closes the dialog of the kind when it shows, and drops a pending request for it; a notice
    // that waits in the queue stays, since only the user closes one, and he has not seen it yet.
    void closeModal(Modal::Dialog kind);
    // The user answered the dialog of the kind with one of its own buttons, which closes it by its
    // kind next: that closing is his, as Escape is, and takes with it the dialog he had opened
    // that the answered one was asked in.
    void answeredByTheUser(Modal::Dialog kind);

    const std::optional<Modal>& getCurrentModal() const noexcept { return currentModal; }
    // The current modal, unless another window's dialog covers this window: its own then waits.
    std::optional<Modal> getShownModal() const;
    const std::optional<Modal>& getPendingModal() const noexcept { return pendingModal; }
    const Backdrop& getBackdrop() const noexcept { return backdrop; }
    // Where a press reaches the window below the backdrop instead of dismissing the dialog: a
    // control that shows through the backdrop and is to answer at once, whatever dialog shows.
    void letPressesThroughAt(std::function<bool(juce::Point<int> screenPosition)> letsThrough);

    // The subclass shows the dialog of the current modal and hides the others.
    virtual void updateDialogVisibility() = 0;
    // The dialog that serves the kind in this host, or null when another host serves it.
    virtual ModalDialog* getDialogFor(Modal::Dialog kind) const = 0;

    void handleAction(const korvalund::Action& action) override;
    void onActivePageChanged(const Page& page) override;
    void onTamberlyDeviceDisconnected() override;
    void onDeviceIsRestartingChanged(const Model& model) override;
    void onModalDialogChanged(const std::optional<Modal::Dialog>& previous) override;

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // While the host shows it holds its window's keyboard (see KeyboardHold).
    void setVisible(bool shouldBeVisible) override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    bool keyPressed(const juce::KeyPress& key) override;

protected:
    // Shows the dialog of the shown modal alone among the host's dialogs, or hides the host when
    // none of them serves it. `opening` runs when that dialog was hidden, once the host shows and
    // before the dialog takes the keyboard.
    void showOnlyTheShownDialog(const std::vector<ModalDialog*>& all, const std::function<void()>& opening = {});

    Model model;
    const korvalund::ActionDispatcher dispatcher;

private:
    void present(const Modal& modal);
    // Whether another window shows a dialog that the user may not close.
    bool isCoveredByAnotherWindow() const;
    void updateCover();
    void queueNotice(const Modal& notice);
    // Shows the first waiting notice when no dialog shows and the page lets one show.
    bool showNextNotice();
    // Whether the user closes it (his answer, Escape, a click outside, the close button) or the
    // program does.
    void closeCurrent(bool byUser);
    // What a disconnection or the end of a restart closes: everything but a notice of lost work.
    void clearAllButNotices();
    void updateSiblingAccessibility();
    // Whether the host's window has the display's keyboard focus.
    bool isInFocusedWindow() const;
    // Whether one of the application's windows has the display's keyboard focus: none has while
    // another program is in front.
    static bool isInActiveApplication();

    // The mouse is kept out by the backdrop; this keeps the keyboard out of what the host covers.
    // While the host shows, its window's keyboard focus is on its dialog, or on the host itself
    // when it only covers the window for a dialog shown in another: focus that lands behind it (a
    // window given the focus back, a control that takes it after a change from elsewhere) comes
    // back. As the host hides, a keyboard it held goes back to the control it came from, in
    // another window brought to the front with it, whether the user closed the dialog (however he
    // closed it) or the program did; else to the control of its own window it last had. A
    // keyboard the host never held stays where it is.
    class KeyboardHold : private juce::FocusChangeListener
    {
    public:
        explicit KeyboardHold(ModalHost& host);
        ~KeyboardHold() override;

        void hostShown();
        void hostHiding();
        // Puts a focus that went behind the host back into it.
        void keepInside();
        // The keyboard given to the host itself goes on to its dialog.
        void passToDialog();
        bool keyPressed(const juce::KeyPress& key) const;
        // Whether the keyboard has been on a control of the host's window.
        bool wasInWindow() const;

    private:
        void globalFocusChanged(juce::Component* focused) override;
        bool holds(const juce::Component* focused) const;
        bool isBehindHost(const juce::Component* focused) const;
        bool isInHostWindow(const juce::Component& component) const;
        ModalDialog* getShownDialog() const;
        void takeFrom(juce::Component* focused);
        void take();

        ModalHost& host;
        // What had the keyboard, or the anchor, as the host showed; and the first control of its
        // window that it took the keyboard from later, or the one the window last had before the
        // host showed over it while the user was in another window.
        juce::Component::SafePointer<juce::Component> openedFrom;
        juce::Component::SafePointer<juce::Component> caughtFrom;
        juce::Component::SafePointer<juce::Component> leftInWindow;
        bool taking = false;
    };

    // Lies over the host while input on its way is held back and takes every press; the host
    // itself holds the keyboard and takes every key. Each of them starts the pause again; at its
    // end the keyboard goes to the dialog.
    class InputOnItsWay : public juce::Component
    {
    public:
        explicit InputOnItsWay(ModalHost& host);

        void setClock(std::shared_ptr<korvalund::analytics::Clock> clock);
        void holdBack();
        void letThrough();
        bool isHoldingBack() const noexcept { return holding; }
        void startPause();

        void mouseDown(const juce::MouseEvent& event) override;

    private:
        ModalHost& host;
        std::shared_ptr<korvalund::analytics::Clock> clock = korvalund::analytics::Clock::system();
        std::unique_ptr<korvalund::analytics::Clock::Call> pauseEnd;
        bool holding = false;
    };

    std::optional<Modal> pendingModal;
    std::optional<Modal> currentModal;
    // While the current dialog shows again, asked for anew; while the cover lifts; while the
    // user's own dialog comes back from under a request.
    bool askedAgain = false;
    bool uncovering = false;
    bool givenBack = false;
    // The dialog the user opened, and may close, that a request was asked in since (a phone
    // asking while he reads how to connect one).
    std::optional<Modal> ownUnderRequest;
    // Whether the current dialog has shown, before another window's covered it.
    bool currentSeen = false;
    // Notices of lost work not shown yet, or covered by another dialog, in the order told.
    std::deque<Modal> waitingNotices;
    bool covered = false;
    Backdrop backdrop;
    InputOnItsWay inputOnItsWay { *this };
    // Each sibling's own accessibility, remembered while the host is visible so that hiding the
    // host gives back what the sibling had rather than making it accessible.
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, bool>> hiddenSiblings;
    // The kind whose own button the user pressed, until its closing arrives.
    std::optional<Modal::Dialog> answered;
    KeyboardHold keyboard { *this };
};

// A non-dismissible modal covers the host's window with its backdrop, whichever host shows it.
void showScrimIfAnyNonDismissibleDialogShowing(ModalHost& host, const Modal& modal);

} // namespace tamberly
