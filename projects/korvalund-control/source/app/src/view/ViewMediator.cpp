/*
 * Decides which page the application shows and writes that choice, the active mix and other view
 * state into the shared model. User actions arrive through handleAction, while device, firmware
 * and factory reset changes arrive through the model's listener callbacks. Many of these end in
 * reevaluatePage, which picks from the pages currently available, and a few name a page outright
 * through updateActivePage. An overlay page holds back several of these changes. The resulting
 * page change comes back through onActivePageChanged, which starts or cancels the delayed rating
 * notification.
 */
#include "app/ViewMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "app/SettingsFile.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/CommandLine.h"

namespace tamberly
{

// Only device pages are remembered per device, so an overlay or the disconnected page is not meant
// to replace the page a user returns to.
bool isRecallablePage(Page page)
{
    return page::isDevicePage(page);
}

ViewMediator::ViewMediator(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, bool firstRun,
    std::chrono::duration<double> delay)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , delayBeforeRating(delay)
    , ratingTask([this] { showRatingNotification(); })
{
    // Set before any listener is registered, so the first callback already finds the right welcome
    // state.
    model.setWelcomePageState(firstRun ? WelcomePageState::show : WelcomePageState::skip);
    dispatcher.addListener(*this);
    model.addListener(*this, true);
    model.getAnalyticsModel().addListener(*this);
}

ViewMediator::~ViewMediator()
{
    // Listeners go first: onActivePageChanged could otherwise arm the rating task again after the
    // cancel. The cancel itself matters because the task's lambda holds this.
    model.getAnalyticsModel().removeListener(*this);
    model.removeListener(*this);
    dispatcher.removeListener(*this);
    ratingTask.cancel();
}

// The bypass argument is tested first and wins when both are given. Without either, a missing
// settings file means a first run.
bool ViewMediator::isFirstRun()
{
    const auto arguments = korvalund::getCommandLineParameters();
    if (arguments.contains("--bypass-first-run-experience"))
        return false;
    if (arguments.contains("--trigger-first-run-experience"))
        return true;
    return ! SettingsFile::exists();
}

// Falls through from the strictest case to the loosest: no page gives the disconnected page, a
// single page is taken without looking at saved settings, and among several the device's saved
// page wins only if it is still available. For example, with inputs and one other page on offer
// and a saved page that is no longer in the set, the answer is the inputs page.
Page ViewMediator::determineNextPage() const
{
    const auto available = page::getAllAvailable(model);
    if (available.empty())
        return Page::deviceDisconnectedPage;
    if (available.size() == 1)
        return *available.begin();
    if (const auto saved = model.getSavedViewSettingsForCurrentDevice();
        saved && saved->activePage && available.count(*saved->activePage) != 0)
        return *saved->activePage;
    if (available.count(Page::inputsPage) != 0)
        return Page::inputsPage;
    // Cannot happen with the available-page rules, which always offer the inputs page among
    // several: the lowest-numbered page keeps the answer stable.
    return *std::min_element(available.begin(), available.end());
}

// Sets the page in the model in every case, but saves it only for a device with a serial number
// and a recallable page. The active mix is saved along with it, since the settings are written as
// one record; without a mix that field stays empty.
void ViewMediator::updateActivePage(Page page)
{
    model.setActivePage(page);
    const auto serial = model.getDeviceSerialNumber();
    if (! serial || ! isRecallablePage(page))
        return;
    const auto mix = model.getActiveMix();
    model.setDeviceViewSettings({ *serial, page, mix ? std::optional<int>(mix->id.value()) : std::nullopt });
}

// Mirror of updateActivePage: the record needs a page too, so the mix is not saved while an
// overlay or other non-device page is active, although it still becomes active.
void ViewMediator::updateActiveMix(const vov::MixId& mix)
{
    model.setActiveMix(mix);
    const auto serial = model.getDeviceSerialNumber();
    const auto page = model.getActivePage();
    if (! serial || ! isRecallablePage(page))
        return;
    model.setDeviceViewSettings({ *serial, page, mix.value() });
}

bool ViewMediator::analyticsConsentHasBeenSpecified() const
{
    return model.getAnalyticsConsent() != korvalund::analytics::Model::Consent::notAsked;
}

void ViewMediator::reevaluatePage()
{
    updateActivePage(determineNextPage());
}

bool ViewMediator::activePageIsOverlay() const
{
    return page::isOverlayPage(model.getActivePage());
}

// Each action is tested against every type in turn, and a type that does not match yields null.
// The dismissals must change their state before reevaluatePage runs, as the next page is worked
// out from the model.
void ViewMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (action.to<actions::DismissLoadingPage>() != nullptr)
        reevaluatePage();
    if (action.to<actions::DismissWelcomePage>() != nullptr)
    {
        model.setWelcomePageState(WelcomePageState::dismiss);
        reevaluatePage();
    }
    if (action.to<actions::DismissAnalyticsConsentPage>() != nullptr)
        reevaluatePage();
    // A request to change page is dropped, not queued, while an overlay is active; overlays are
    // left through their own actions or model changes.
    if (const auto* a = action.to<actions::SetActivePage>(); a != nullptr && ! activePageIsOverlay())
        updateActivePage(a->page);
    if (const auto* a = action.to<actions::SetActiveMix>())
        updateActiveMix(a->mix);
    if (const auto* a = action.to<actions::SetActiveWindow>())
        model.setActiveWindow(a->window);
    if (const auto* a = action.to<actions::DismissSingleAutoGainResults>())
        model.applyAutoGainEvent(a->channel, AutoGainEvent::dismiss);
    if (action.to<actions::DismissMultiAutoGainResults>() != nullptr)
        model.clearAutoGainSession();
    // The size is stored together with the product id, with 0 standing for no product.
    if (const auto* a = action.to<actions::NotifyApplicationWindowResized>())
        model.setApplicationWindowSize(
            { a->bounds.getWidth(), a->bounds.getHeight(), model.getProductId().value_or(0) });
    if (const auto* a = action.to<actions::NotifyApplicationWindowMoved>())
        model.setApplicationWindowPosition(a->centre);
    if (const auto* a = action.to<actions::SkipWarningModal>())
        model.addSkippedWarningModal(a->warning);
    if (const auto* a = action.to<actions::SetMixerMeteringMode>())
        model.setMixerMeteringMode(a->mode);
    if (const auto* a = action.to<actions::SetPeakAutoResetDuration>())
        model.setPeakAutoResetDuration(a->duration);
}

void ViewMediator::onDeviceFirmwareUpdateStatusChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto status = model.getFirmwareUpdateStatus();
    // With no update status left, the firmware page has to go, but any other overlay stays where
    // it is.
    if (! status)
    {
        if (! activePageIsOverlay() || model.getActivePage() == Page::deviceFirmwareUpdatePage)
            reevaluatePage();
        return;
    }
    // A merely available update waits behind an open overlay, whereas a finished one, good or bad,
    // takes over the screen even from an overlay. Other states leave the page alone.
    if (std::holds_alternative<firmwareUpdate::Available>(*status))
    {
        if (! activePageIsOverlay())
            reevaluatePage();
    }
    else if (std::holds_alternative<firmwareUpdate::Succeeded>(*status)
        || std::holds_alternative<firmwareUpdate::Failed>(*status))
    {
        updateActivePage(Page::deviceFirmwareUpdatePage);
    }
}

void ViewMediator::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto saved = model.getSavedViewSettingsForCurrentDevice(); saved && saved->activeMix)
        updateActiveMix(vov::MixId { *saved->activeMix });
    if (! activePageIsOverlay())
        reevaluatePage();
}

void ViewMediator::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! activePageIsOverlay() && model.getAvailableDevices().empty())
        updateActivePage(Page::deviceDisconnectedPage);
    else
        reevaluatePage();
}

void ViewMediator::onDevicePowerModeChanged(DevicePowerMode)
{
    KC_ASSERT_MESSAGE_THREAD();
    reevaluatePage();
}

// Arms the rating task when a device is present, feedback is due and the notification has not been
// shown yet. A virtual device skips the delay. An overlay or an unmet condition cancels a pending
// notification, so it does not appear over an overlay opened during the wait.
void ViewMediator::onActivePageChanged(const Page& page)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (page::isOverlayPage(page))
    {
        cancelRatingNotification();
        return;
    }
    if (model.hasDevice() && model.getFeedbackDue().has_value() && ! ratingShown)
    {
        ratingTask.invokeAfter(
            model.hasVirtualDeviceConnected() ? std::chrono::duration<double>(0) : delayBeforeRating);
        ratingScheduled = true;
        return;
    }
    cancelRatingNotification();
}

// Only the two pages tied to this process react; on others a stage change must not move the user.
void ViewMediator::onKd1UninstallationStageChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto page = model.getActivePage();
    if (page == Page::legacyDeviceOnboardingPage || page == Page::kd1UninstallPrompt)
        reevaluatePage();
}

void ViewMediator::onUnsupportedDeviceAdded(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    reevaluatePage();
}

void ViewMediator::onUnsupportedDeviceRemoved(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    reevaluatePage();
}

void ViewMediator::onFactoryResetStageChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto process = model.getFactoryResetState();
    if (! process)
    {
        reevaluatePage();
        return;
    }
    // The required stage does not push aside an overlay that is already open, but every other
    // stage does. With no process at all, the page is worked out afresh above.
    if (process->stage != FactoryResetProcess::Stage::required || ! activePageIsOverlay())
        updateActivePage(Page::factoryResetPage);
}

void ViewMediator::showRatingNotification()
{
    ratingScheduled = false;
    // Set before the dispatch, so a page change that follows from it cannot schedule a second
    // notification. Nothing here clears it again, so one mediator shows the notification once.
    ratingShown = true;
    dispatcher.dispatch<actions::ShowRatingNotification>();
}

void ViewMediator::cancelRatingNotification()
{
    ratingTask.cancel();
    ratingScheduled = false;
}

} // namespace tamberly
