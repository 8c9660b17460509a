/*
 * Turns changes in the model into usage events and passes them to one analytics controller, which
 * also runs the session and keeps user properties. The mediator builds that controller, then the
 * trackers for single features that share it, and registers with the model and the bus last. Its
 * callbacks read the current state from the model, build an event and hand it on through
 * sendEvent(). Sessions and page views follow the active window, but not before
 * startViewTracking() has been called and its delay has passed. Firmware update and factory reset
 * events share a snapshot of the device, because the device itself can be gone when the result is
 * known.
 */
#include "app/analytics/AnalyticsMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/Browser.h"

#include "app/analytics/AnalyticsSegmentation.h"

#include "korvalund/analytics/AnalyticsStreamDestination.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CountlyController.h"
#include "korvalund/platform/ProjectInfo.h"
#include "model/Mix.h"
#include "model/ViewStates.h"

#include "utils/Log.h"

#include <juce_gui_basics/juce_gui_basics.h>

#ifndef KC_ANALYTICS_APP_KEY
#define KC_ANALYTICS_APP_KEY ""
#endif
#ifndef KC_RATING_SURVEY_URL
// The rating survey falls back to this address when the environment does not bring its own.
#define KC_RATING_SURVEY_URL ""
#endif

namespace tamberly
{

namespace
{
using korvalund::analytics::CountlyEvent;
using Consent = korvalund::analytics::Model::Consent;

// The full product name, or the given text without one.
juce::String skuOr(const Model& model, const char* missing)
{
    const auto name = model.getProductName();
    return name ? name->full() : ProductName(missing).full();
}
} // namespace

// A test run adds a JSON destination, starts with the consent question open, tracks views at once,
// and lets simulated devices through in the connected and firmware update events.
bool testingAnalytics()
{
    return korvalund::analytics::isTestRun();
}

std::unique_ptr<korvalund::analytics::Controller> createController(const korvalund::analytics::Model& model)
{
    // Both values are static, so they are built on the first call and shared by every controller
    // made afterwards.
    static const juce::String countlyAppKey { KC_ANALYTICS_APP_KEY };
    static const korvalund::analytics::Controller::CountlyParameters countlyParameters { countlyAppKey,
        korvalund::getProjectName(), std::nullopt };
    return std::make_unique<korvalund::analytics::Controller>(model, countlyParameters);
}

// Shared ownership is required: the delayed tasks reach the mediator through weak_from_this(), and
// with no owning shared_ptr that pointer is empty and the tasks do nothing.
std::shared_ptr<AnalyticsMediator> AnalyticsMediator::create(
    Model& model, const korvalund::ActionDispatcher& dispatcher, bool loggingEnabled, Environment environment)
{
    return std::make_shared<AnalyticsMediator>(Token {}, model, dispatcher, loggingEnabled, std::move(environment));
}

AnalyticsMediator::AnalyticsMediator(
    Token, Model& modelToUse, const korvalund::ActionDispatcher& bus, bool loggingEnabled, Environment environmentToUse)
    : model(modelToUse)
    , dispatcher(bus)
    , environment(std::move(environmentToUse))
{
    // Creation belongs on the message thread, like the model callbacks below.
    KC_ASSERT_MESSAGE_THREAD();
    // The environment may supply its own controller factory; an empty one selects the default
    // above.
    controller = environment.createController ? environment.createController(model.getAnalyticsModel())
                                              : createController(model.getAnalyticsModel());

    // These trackers take a reference to the controller, so they can only be made once it exists,
    // and the destructor must drop them before it.
    presets = std::make_unique<PresetsAnalytics>(model, dispatcher, *controller);
    routing = std::make_unique<RoutingAnalytics>(model, dispatcher, *controller);
    talkback = std::make_unique<TalkbackAnalytics>(model, dispatcher, *controller);
    digitalIoMode = std::make_unique<DigitalIoModeAnalytics>(model, dispatcher, *controller);
    monitorGroup = std::make_unique<MonitorGroupAnalytics>(model, dispatcher, *controller);
    outputLevel = std::make_unique<OutputLevelAnalytics>(model, dispatcher, *controller);
    customNames = std::make_unique<CustomNamesAnalytics>(model, dispatcher, *controller);

    // The bypass ends construction early: consent is denied and the mediator never registers as a
    // listener. The controller and feature trackers already exist, so the methods that use the
    // controller still find one.
    if (korvalund::getCommandLineParameters().contains("--bypass-analytics"))
    {
        model.setAnalyticsConsent(Consent::denied);
        return;
    }

    controller->setLoggingEnabled(loggingEnabled);
    // The predicate is optional, so it is tested for presence before the call. It is asked only
    // while the user has not yet answered the consent question.
    if (model.getAnalyticsConsent() == Consent::notAsked && environment.legacyUpdateIsRequired
        && environment.legacyUpdateIsRequired())
        sendSingleFireEvent(CountlyEvent("kd1-update-required"));

    if (testingAnalytics())
    {
        korvalund::analytics::getAnalytics().addDestination(new korvalund::analytics::AnalyticsStreamDestination(
            korvalund::analytics::AnalyticsStreamDestination::createDefaultJsonFileStream(),
            std::make_unique<korvalund::analytics::CountlyEventJsonFormatter>()));
        // This happens before the mediator listens to the model, so the reset does not come back
        // through onAnalyticsConsentChanged().
        model.setAnalyticsConsent(Consent::notAsked);
        // A test run does not wait for the view tracking delay. startViewTracking() later finds
        // this tracker and keeps it instead of making a second one.
        pageViewTracker = std::make_unique<PageViewTracker>(model, *controller, dispatcher);
    }

    model.addListener(*this, true);
    dispatcher.addListener(*this);
    // Records that both registrations were made; after the bypass it stays false and the
    // destructor has nothing to remove.
    listening = true;
}

// Listeners go first, so that no callback arrives in a half-dismantled mediator. The trackers and
// pending tasks follow, and the controller goes last because the trackers hold references to it.
AnalyticsMediator::~AnalyticsMediator()
{
    if (listening)
    {
        model.removeListener(*this);
        dispatcher.removeListener(*this);
    }
    customNames.reset();
    outputLevel.reset();
    monitorGroup.reset();
    digitalIoMode.reset();
    talkback.reset();
    routing.reset();
    presets.reset();
    viewTrackingTask.reset();
    resizeTask.reset();
    multiAutoGainTracker.reset();
    singleAutoGainTrackers.clear();
    pageViewTracker.reset();
    controller.reset();
}

// The time comes from the same clock that schedules the delayed tasks, so a replaced clock governs
// durations and delays alike.
juce::int64 AnalyticsMediator::now() const
{
    return controller->getClock()->nowMs();
}

double AnalyticsMediator::secondsSince(juce::int64 startMs) const
{
    // The division is done on integers and drops the fraction: 1999 ms gives 1.0, and 999 ms gives
    // 0.0.
    return static_cast<double>((now() - startMs) / 1000);
}

void AnalyticsMediator::sendEvent(const CountlyEvent& event)
{
    controller->addEvent(event);
}

void AnalyticsMediator::sendSingleFireEvent(const CountlyEvent& event)
{
    controller->addSingleFireEvent(event, event.getName());
}

// Consent, view tracking and sessions -----------------------------------------------------------

void AnalyticsMediator::onAnalyticsConsentChanged(Consent consent)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The model may tell this mediator before the controller hears it itself.
    controller->followConsent();
    // A device may have been shown before consent was given. Its event is sent now, after the
    // controller has taken up the new consent.
    if (consent == Consent::granted && model.hasDevice())
        sendDeviceConnectedEvent();
}

void AnalyticsMediator::startViewTracking()
{
    // The task holds a weak pointer because the mediator may be destroyed during the delay.
    viewTrackingTask = controller->getClock()->callAfter(viewTrackingDelay,
        [weak = weak_from_this()]
        {
            const auto self = weak.lock();
            if (self == nullptr)
                return;
            // Set even when no window is active: from here on onActiveWindowChanged() reacts, and
            // the next activation starts the session that is not started here.
            self->viewTrackingStarted = true;
            if (self->model.getActiveWindow() || testingAnalytics())
            {
                self->controller->startSession();
                self->model.setAnalyticsSessionActive(true);
                if (self->pageViewTracker == nullptr)
                    self->pageViewTracker
                        = std::make_unique<PageViewTracker>(self->model, *self->controller, self->dispatcher);
            }
        });
}

bool AnalyticsMediator::isFactoryResetInProgress() const
{
    // Only a reset that is running counts; one that is merely required leaves window tracking as
    // it is.
    const auto reset = model.getFactoryResetState();
    return reset && reset->stage == FactoryResetProcess::Stage::inProgress;
}

// Follows the active window with the session. Losing the last active window ends page tracking and
// the session; gaining one starts both again. Changes that arrive before view tracking has
// started, or while a factory reset runs, are ignored, so a reset neither ends nor starts a
// session.
void AnalyticsMediator::onActiveWindowChanged(std::optional<Window> window)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! viewTrackingStarted || controller == nullptr || isFactoryResetInProgress())
        return;

    if (! window)
    {
        // The page tracker uses the controller, so it is closed while the session is still open.
        pageViewTracker.reset();
        controller->endSession();
        model.setAnalyticsSessionActive(false);
        return;
    }
    // A move from one active window to another keeps the running session and its tracker.
    if (controller->isSessionRunning())
        return;
    controller->startSession();
    model.setAnalyticsSessionActive(true);
    // The new tracker is made before the old one goes.
    auto fresh = std::make_unique<PageViewTracker>(model, *controller, dispatcher);
    pageViewTracker = std::move(fresh);
}

juce::String AnalyticsMediator::getCurrentViewName() const
{
    if (pageViewTracker != nullptr)
        return pageViewTracker->getCurrentViewName();
    // Without a page tracker the title of the active top-level window stands in. The loop runs
    // from the highest index down, with three windows 2, 1, 0, and the result is empty if none is
    // active.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow(i); window != nullptr && window->isActiveWindow())
            return window->getName();
    return {};
}

juce::URL AnalyticsMediator::getFeedbackFormUrl() const
{
    // The namespace qualifier is needed: the unqualified name would find this member function and
    // hide the free one.
    return tamberly::getFeedbackFormUrl(
        environment.feedbackFormAddress.value_or(getFeedbackFormAddress()), model, getCurrentViewName());
}

juce::URL AnalyticsMediator::getRatingSurveyUrl(int rating) const
{
    // Ratings count from 0 here and from 1 in the survey: 0 becomes "1" and 4 becomes "5". Values
    // outside 0 to 4, such as -1 or 5, become "-1".
    const auto ratingText = rating >= 0 && rating <= 4 ? juce::String(rating + 1) : juce::String("-1");
    juce::URL url(environment.ratingSurveyAddress.value_or(juce::String(KC_RATING_SURVEY_URL)));
    // Without granted consent the address carries the rating alone, with nothing about the device,
    // the system or the current view.
    if (model.getAnalyticsConsent() != Consent::granted)
        return url.withParameter("rating", ratingText);

    url = url.withParameter("fwv", model.getDeviceFirmwareVersion().value_or("unknown"))
              .withParameter("appv", korvalund::getProjectVersion())
              .withParameter("sku", skuOr(model, "unknown"))
              .withParameter("view", getCurrentViewName())
              .withParameter("os", juce::SystemStats::getOperatingSystemName())
              .withParameter("rating", ratingText);
    // The parameter is left out entirely when no feedback is due; "false" means that feedback is
    // due but not for the first time.
    if (const auto due = model.getFeedbackDue())
        url = url.withParameter(
            "first-request", std::holds_alternative<Model::FirstTimeFeedback>(*due) ? "true" : "false");
    return url;
}

void AnalyticsMediator::openInBrowser(const juce::URL& url) const
{
    // An address that was never configured opens nothing.
    if (url.toString(false).isEmpty())
        return;
    // A handler from the environment replaces the browser. Failure of the default launch is only
    // logged, and the caller is not told.
    if (environment.openInBrowser)
        environment.openInBrowser(url);
    else if (! launchInDefaultBrowser(url))
        utils::log::warning("analytics", "The browser could not open the link");
}

// Device events ---------------------------------------------------------------------------------

juce::String getMSDDescription(bool msd)
{
    return msd ? "enabled" : "disabled";
}

CountlyEvent getDeviceConnectedEvent(const juce::String& sku, const juce::String& firmwareVersion,
    utils::Hertz sampleRate, bool msd, const std::vector<AvailableDevice>& availableDevices)
{
    // The names are joined into one value, so two devices appear as "first, second" and an empty
    // list gives an empty text.
    juce::StringArray names;
    for (const auto& device : availableDevices)
        names.add(device.productName.full());
    return CountlyEvent("device-connected")
        .withSegmentation("sku", sku)
        .withSegmentation("firmware-version", firmwareVersion)
        .withSegmentation("sample-rate", juce::String(sampleRate.value))
        .withSegmentation("msd", getMSDDescription(msd))
        .withSegmentation("available-devices", names.joinIntoString(", "));
}

CountlyEvent getSampleRateEvent(utils::Hertz sampleRate, const juce::String& sku, Model::SampleRateChangeSource source)
{
    return CountlyEvent("sample-rate-changed")
        .withSegmentation("sample-rate", juce::String(sampleRate.value))
        .withSegmentation("sku", sku)
        .withSegmentation("changed-from-app", source == Model::SampleRateChangeSource::app ? "true" : "false");
}

// Describes a device from a stored state instead of the model, so it also works after the device
// has gone. Fields that were never filled in read "unknown".
CountlyEvent buildDeviceEvent(const juce::String& key, const DeviceState& state)
{
    return CountlyEvent(key)
        .withSegmentation("firmware-version", state.firmwareVersion ? juce::String(*state.firmwareVersion) : "unknown")
        .withSegmentation("sku", state.productName ? juce::String(*state.productName) : "unknown")
        .withSegmentation("sample-rate", state.sampleRate ? juce::String(*state.sampleRate) : "unknown")
        .withSegmentation("msd", state.msdMode ? getMSDDescription(*state.msdMode) : "unknown");
}

juce::String getFirmwareUpdateFailureString(firmwareUpdate::Failed::Reason reason)
{
    return toFailureReasonText(reason);
}

juce::String toString(const std::optional<juce::Rectangle<int>>& bounds)
{
    // A rectangle 1280 wide and 800 high gives "1280x800"; its position is left out.
    return bounds ? juce::String(bounds->getWidth()) + "x" + juce::String(bounds->getHeight()) : "unknown";
}

juce::String fillsDisplay(const juce::Rectangle<int>& bounds)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(bounds);
    if (display == nullptr)
        return "unknown";
    // Both dimensions must reach the display's total area. On a 1920 by 1080 display a window of
    // 1920 by 1040 gives "false".
    return bounds.getWidth() >= display->totalArea.getWidth() && bounds.getHeight() >= display->totalArea.getHeight()
        ? "true"
        : "false";
}

juce::String toProductIdText(std::uint32_t productId)
{
    // Only the digits are put in upper case, so the prefix keeps its small x, and they are not
    // padded: 0x001a gives "0x1A".
    return "0x" + juce::String::toHexString(static_cast<juce::int64>(productId)).toUpperCase();
}

void AnalyticsMediator::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (model.hasDevice())
        sendDeviceConnectedEvent();
}

void AnalyticsMediator::sendDeviceConnectedEvent()
{
    // Simulated devices are not reported, except in a test run.
    if (! model.hasDevice() || (model.hasVirtualDeviceConnected() && ! testingAnalytics()))
        return;
    const auto name = model.getProductName();
    const auto firmware = model.getDeviceFirmwareVersion();
    const auto sampleRate = model.getSampleRate();
    // An incomplete description is not sent: name, firmware version and sample rate must all be
    // known. A missing MSD mode counts as disabled instead.
    if (! name || ! firmware || ! sampleRate)
        return;
    sendEvent(getDeviceConnectedEvent(name->full(), *firmware, *sampleRate,
        model.getDeviceIsInMsdMode().value_or(false), model.getAvailableDevices()));
}

void AnalyticsMediator::onModelSampleRateChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Simulated devices are skipped here even in a test run, unlike in the connected event.
    if (! model.hasDevice() || model.hasVirtualDeviceConnected())
        return;
    const auto sampleRate = model.getSampleRate();
    const auto name = model.getProductName();
    if (! sampleRate || ! name)
        return;
    sendEvent(getSampleRateEvent(*sampleRate, name->full(), model.getSampleRateChangeSource()));
    // The source describes one change only. After a change made in the app has been reported as
    // "true", the next one reads "false" unless the source is set to the app again.
    model.setSampleRateChangeSource(Model::SampleRateChangeSource::external);
}

// Takes the snapshot that later events use. It must run while the model still shows the device,
// since a missing device would overwrite the stored values with "unknown" and a rate of 0.
void AnalyticsMediator::updatePreviousDeviceSpec()
{
    previousDeviceSpec.productName = skuOr(model, "unknown").toStdString();
    previousDeviceSpec.firmwareVersion = model.getDeviceFirmwareVersion().value_or("unknown").toStdString();
    previousDeviceSpec.sampleRate = model.getSampleRate() ? model.getSampleRate()->value : 0;
    previousDeviceSpec.msdMode = model.getFirmwareUpdateShouldTurnOffMsdMode().value_or(false);
}

void AnalyticsMediator::onDeviceFirmwareUpdateStatusChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto status = model.getFirmwareUpdateStatus();
    if (! status)
        return;
    // The states arrive over the course of an update: availability sets the start time, progress
    // stores the device with the firmware it had before, and success or failure sends the event
    // from those two. Other states are ignored.
    if (std::holds_alternative<firmwareUpdate::Available>(*status))
        firmwareUpdateStartTime = now();
    else if (std::holds_alternative<firmwareUpdate::InProgress>(*status))
        updatePreviousDeviceSpec();
    else if (std::holds_alternative<firmwareUpdate::Succeeded>(*status))
        sendFirmwareUpdateEvent("succeeded", previousDeviceSpec);
    else if (const auto* failed = std::get_if<firmwareUpdate::Failed>(&*status))
        sendFirmwareUpdateEvent("failed-" + getFirmwareUpdateFailureString(failed->reason), previousDeviceSpec);
}

void AnalyticsMediator::sendFirmwareUpdateEvent(const juce::String& status, const DeviceState& spec)
{
    if (model.hasVirtualDeviceConnected() && ! testingAnalytics())
        return;
    auto event = buildDeviceEvent("firmware-update", spec).withSegmentation("status", status);
    // Without an update reported as available there is no start to measure from: a duration
    // from the epoch would read as decades.
    if (firmwareUpdateStartTime)
        event.setDuration(secondsSince(*firmwareUpdateStartTime));
    sendEvent(event);
}

void AnalyticsMediator::onFactoryResetStageChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The snapshot is refreshed only while a device is present, so a stage that arrives after it
    // has gone still reports the last one seen.
    if (model.hasDevice())
        updatePreviousDeviceSpec();
    const auto reset = model.getFactoryResetState();
    // A reset that is only required has not begun and sends nothing; the other stages each send an
    // event with the stage as its status.
    if (! reset || reset->stage == FactoryResetProcess::Stage::required)
        return;
    sendEvent(buildDeviceEvent("factory-reset", previousDeviceSpec)
                  .withSegmentation(
                      "status", juce::VariantConverter<FactoryResetProcess::Stage>::toVar(reset->stage).toString()));
}

void AnalyticsMediator::onUnsupportedDeviceAdded(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto device = model.getUnsupportedDevice();
    if (! device)
        return;
    const auto name = device->getName();
    if (! name)
        return;
    sendEvent(CountlyEvent("unsupported-device-connected")
                  .withSegmentation("pid", toProductIdText(device->getProductId()))
                  .withSegmentation("sku", *name));
}

void AnalyticsMediator::onApplicationWindowSizeChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto size = model.getApplicationWindowSize())
    {
        controller->addUserProperty("window-width", juce::String(size->width));
        controller->addUserProperty("window-height", juce::String(size->height));
    }
}

// Reports a run of size changes as one event once the size has been still for the delay. Each call
// replaces the pending task, while the size before the first call is kept: going from 800x600 over
// 900x600 to 1000x700 reports a change from "800x600" to "1000x700".
void AnalyticsMediator::handleWindowResized(
    const juce::Rectangle<int>& bounds, std::optional<juce::Rectangle<int>> previous)
{
    if (! sizeBeforeResize)
        sizeBeforeResize = previous;
    resizeTask = controller->getClock()->callAfter(resizeDebounceDelay,
        [weak = weak_from_this(), bounds]
        {
            const auto self = weak.lock();
            if (self == nullptr)
                return;
            // Only width and height are compared, so a window that was moved, or resized and put
            // back, sends nothing.
            if (self->sizeBeforeResize && self->sizeBeforeResize->getWidth() == bounds.getWidth()
                && self->sizeBeforeResize->getHeight() == bounds.getHeight())
                return;
            self->sendEvent(CountlyEvent("window-size-changed")
                                .withSegmentation(getSkuSegmentation(self->model))
                                .withSegmentation("size-changed-from", toString(self->sizeBeforeResize))
                                .withSegmentation("size-changed-to", toString(bounds))
                                .withSegmentation("maximum-screen-size", fillsDisplay(bounds)));
            // Cleared after sending, so that the next run of changes starts from its own previous
            // size.
            self->sizeBeforeResize.reset();
        });
}

// Without a device the sku reads "none" here and in the peak reset event below, where the survey
// address and the device snapshot use "unknown".
void AnalyticsMediator::onMixerMeteringModeChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    sendEvent(CountlyEvent("metering-type-setting-changed")
                  .withSegmentation("changed-to",
                      juce::VariantConverter<MeteringMode>::toVar(model.getMixerMeteringMode()).toString())
                  .withSegmentation("sku", skuOr(model, "none")));
}

void AnalyticsMediator::onPeakAutoResetDurationChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    sendEvent(CountlyEvent("peak-auto-reset-duration-changed")
                  .withSegmentation("changed-to",
                      juce::VariantConverter<PeakAutoResetDuration>::toVar(model.getPeakAutoResetDuration()).toString())
                  .withSegmentation("sku", skuOr(model, "none")));
}

} // namespace tamberly
