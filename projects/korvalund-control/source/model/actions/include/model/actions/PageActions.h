#pragma once

// Page navigation, notifications and modal dialogs.

#include "model/actions/ActionDeclaration.h"

#include "model/Modal.h"
#include "model/Page.h"
#include "model/ViewStates.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace tamberly::actions
{

class DismissModalDialog;
class NotifyQuickwellNotificationClosed;
class NotifyWebLinkFollowed;

template <>
struct ActionTypes<DismissModalDialog>
{
    // The user's ways of closing the dialog he sees. Code closes a dialog by its kind, with
    // CloseModalDialog: never whichever dialog happens to be open.
    enum class Method : std::int32_t
    {
        escapeKey = 0,
        clickOutside = 1,
        closeButton = 2,
    };
};

template <>
struct ActionTypes<NotifyQuickwellNotificationClosed>
{
    enum class Reason : std::int32_t
    {
        closeButton = 0,
        linkFollowed = 1,
    };
};

template <>
struct ActionTypes<NotifyWebLinkFollowed>
{
    enum class Link : std::int32_t
    {
        feedbackForm = 0,
        deviceDisconnectedPage = 1,
        unsupportedDevicePage = 2,
        helpCentre = 3,
        hardwareAccount = 4,
    };
};

// The user's answer to the rating request.
enum class Rating : std::int32_t
{
    hate = 0,
    dislike = 1,
    neutral = 2,
    like = 3,
    love = 4,
};

} // namespace tamberly::actions

#define TAMBERLY_PAGE_ACTIONS(X)                                                                                       \
    X(SetActivePage, (Page, page))                                                                                     \
    X(DismissLoadingPage)                                                                                              \
    X(DismissWelcomePage)                                                                                              \
    X(DismissAnalyticsConsentPage)                                                                                     \
    X(ShowModalDialog, (Modal, modal))                                                                                 \
    X(DismissModalDialog, (DismissModalDialog::Method, method))                                                        \
    /* Closes the dialog of that kind, whatever its dismissibility, and drops a request for it that */                 \
    /* waits for the page; any other dialog stays. A dialog's own buttons send it, and the code    */                  \
    /* that opened a dialog. */                                                                                        \
    X(CloseModalDialog, (Modal::Dialog, dialog))                                                                       \
    X(SkipWarningModal, (WarningModal, warning))                                                                       \
    X(ShowQuickwellNotification)                                                                                       \
    X(NotifyQuickwellNotificationClosed, (NotifyQuickwellNotificationClosed::Reason, reason))                          \
    X(ShowRatingNotification)                                                                                          \
    /* Empty when the notification was closed without a rating. */                                                     \
    X(NotifyRatingNotificationClosed, (std::optional<Rating>, rating))                                                 \
    X(NotifyWebLinkFollowed, (NotifyWebLinkFollowed::Link, link))

namespace tamberly::actions
{
TAMBERLY_PAGE_ACTIONS(TAMBERLY_DECLARE_ACTION)

// Closes the dialogs of these kinds, whichever of them shows, and no other, in one message.
inline void closeModalDialogs(const korvalund::ActionDispatcher& bus, std::initializer_list<Modal::Dialog> kinds)
{
    std::vector<std::unique_ptr<korvalund::Action>> closing;
    for (const auto kind : kinds)
        closing.push_back(std::make_unique<CloseModalDialog>(kind));
    bus.dispatchAll(std::move(closing));
}
} // namespace tamberly::actions
