#pragma once

// Page navigation, notifications and modal dialogs.

#include "model/actions/ActionDeclaration.h"

#include "model/Modal.h"
#include "model/Page.h"
#include "model/ViewStates.h"

#include <cstdint>
#include <optional>

namespace tamberly::actions
{

class DismissModalDialog;
class NotifyQuickwellNotificationClosed;
class NotifyWebLinkFollowed;

template <>
struct ActionTypes<DismissModalDialog>
{
    enum class Method : std::int32_t
    {
        escapeKey = 0,
        clickOutside = 1,
        closeButton = 2,
        // The dialog's own completion, or the application itself: the only method that closes a
        // non-dismissible dialog.
        completion = 3,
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
} // namespace tamberly::actions
