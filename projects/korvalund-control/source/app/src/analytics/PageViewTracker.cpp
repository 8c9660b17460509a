/*
 * Turns navigation in the app into analytics view events. Callbacks from the model and the
 * dispatcher are reduced to a page string, which gives one event when the view opens and another,
 * with a duration, when it closes. The two share state: `currentPage` names the open view, or is
 * empty when there is none, and `pageViews` keeps an identifier and the latest entry time for each
 * page seen. An exit has to be sent before the next entry, because the entry overwrites
 * `currentPage`. The free functions shape the names that are reported and build the address of the
 * feedback form.
 */
#include "app/analytics/PageViewTracker.h"

#include "app/analytics/AnalyticsSegmentation.h"

#include "korvalund/analytics/CountlyController.h"
#include "korvalund/platform/ProjectInfo.h"
#include "model/actions/PageActions.h"

#include "utils/Base64.h"

#include <random>

#ifndef KC_FEEDBACK_FORM_URL
// The guard lets the build define its own address, which then takes the place of this one.
#define KC_FEEDBACK_FORM_URL ""
#endif

namespace tamberly
{

namespace
{

using korvalund::analytics::CountlyEvent;
using Consent = korvalund::analytics::Model::Consent;

const juce::String feedbackFormPage { "feedback-form" };

// Pages are compared as strings throughout, so the ignore list, the mixer check and the callbacks
// all have to get their spelling from here.
juce::String storedName(const Page& page)
{
    return page::serialise(page);
}

} // namespace

// Empty parts leave no stray slash. SKU "vi-Solo", page "mixerPage" and child "Mix A" give
// "vi-solo/mixer/mix-a"; without a device or a child the result is just "mixer".
juce::String getViewName(const juce::String& sku, const juce::String& page, const juce::String& child)
{
    auto name = prettyFormatSku(sku);
    if (name.isNotEmpty())
        name << "/";
    name << prettyFormatName(page);
    if (child.isNotEmpty())
        name << "/" << prettyFormatChildName(child);
    return name;
}

juce::String prettyFormatName(const juce::String& name)
{
    // Everything from the last "Page" onwards is dropped, and each capital left becomes a hyphen
    // and its small letter: "analyticsConsentPage" gives "analytics-consent". A name without
    // "Page" is kept whole.
    const auto cut = name.lastIndexOf("Page");
    const auto base = cut < 0 ? name : name.substring(0, cut);
    juce::String result;
    for (auto p = base.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isUpperCase(c))
            result << "-" << juce::String::charToString(juce::CharacterFunctions::toLowerCase(c));
        else
            result << juce::String::charToString(c);
    }
    return result;
}

juce::String prettyFormatChildName(const juce::String& name)
{
    return name.replace(" ", "-").toLowerCase();
}

juce::String prettyFormatSku(const juce::String& sku)
{
    // The order matters: "tamberly" and "4th-gen" match only once spaces are hyphens and letters
    // are small. "vi-Tamberly Solo 4th Gen" becomes "vi--solo-4g" here, and the last step closes
    // the gap to "vi-solo-4g".
    auto text = sku.replace(" ", "-").toLowerCase().replace("tamberly", "").replace("4th-gen", "4g");
    // One left-to-right pass: "---" becomes "--".
    return text.replace("--", "-");
}

juce::String createEightRandomCharacters()
{
    static constexpr const char* alphabet = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::mt19937 generator(device());
    // Both bounds are inclusive: the alphabet has 9 digits and 52 letters, so its indices run from
    // 0 to 60. Changing the alphabet means changing the upper bound too.
    std::uniform_int_distribution<int> pick(0, 60);
    juce::String result;
    for (int i = 0; i < 8; ++i)
        result << juce::String::charToString(static_cast<juce::juce_wchar>(alphabet[pick(generator)]));
    return result;
}

juce::String getTimeSinceEpoch(juce::int64 nowMs)
{
    return juce::String(nowMs);
}

juce::String generateRandomPageViewSessionIdentifier(juce::int64 nowMs)
{
    // Eight random characters and a 13-digit time make 21 bytes, which Base64 turns into 28
    // characters.
    const auto text = createEightRandomCharacters() + getTimeSinceEpoch(nowMs);
    return utils::base64::encode(std::string_view(text.toRawUTF8())).c_str();
}

bool ignorePage(const juce::String& page)
{
    return page == storedName(Page::loadingPage) || page == storedName(Page::analyticsConsentPage);
}

PageViewTracker::PageViewTracker(
    const Model& modelToUse, korvalund::analytics::Controller& controllerToUse, const korvalund::ActionDispatcher& bus)
    : model(modelToUse)
    , controller(controllerToUse)
    , dispatcher(bus)
{
    dispatcher.addListener(*this);
    model.addListener(*this, true);
    if (const auto page = getPageString())
        sendPageEntry(*page);
}

PageViewTracker::~PageViewTracker()
{
    // The exit event reads the SKU and mix from the model and the time from the controller, so it
    // goes out before the tracker lets go of anything.
    sendPageExit();
    model.removeListener(*this);
    dispatcher.removeListener(*this);
}

std::optional<juce::String> PageViewTracker::getPageString() const
{
    const auto window = model.getActiveWindow();
    if (window == Window::about)
        return juce::String("about");
    if (window == Window::preferences)
        return "preferences/" + model.getSelectedPreferencesPage();
    // In a test run the active page counts even when no window is active. Otherwise no active
    // window means no page, and callers then leave the open view as it is.
    if (window == Window::application || korvalund::analytics::isTestRun())
        return storedName(model.getActivePage());
    return std::nullopt;
}

void PageViewTracker::sendPageEntry(const juce::String& page)
{
    // Returning here leaves `currentPage` untouched. After an exit it is empty, so time spent on
    // an ignored page is never reported.
    if (ignorePage(page))
        return;

    const auto now = controller.getClock()->nowMs();
    // A page seen before keeps its identifier and only restarts its clock, so repeat visits report
    // under the same one.
    auto found = pageViews.find(page);
    if (found != pageViews.end())
        found->second.entryTimeMs = now;
    else
        found = pageViews.emplace(page, PageView { now, generateRandomPageViewSessionIdentifier(now) }).first;

    auto event = getDefaultViewEvent(page, found->second.sessionIdentifier).withSegmentation("visit", "1");
    if (pageViews.size() == 1)
        event.addSegmentation("start", "1");
    controller.addEvent(event);
    currentPage = page;
}

void PageViewTracker::sendPageExit()
{
    const auto found = pageViews.find(currentPage);
    if (currentPage.isEmpty() || found == pageViews.end())
        return;

    const auto elapsedMs = controller.getClock()->nowMs() - found->second.entryTimeMs;
    // The division is between integers, so part seconds are dropped: 2999 ms is reported as 2 and
    // 999 ms as 0.
    controller.addEvent(getDefaultViewEvent(currentPage, found->second.sessionIdentifier)
                            .withDuration(static_cast<double>(elapsedMs / 1000)));
    // Clearing the page makes a second exit in a row do nothing.
    currentPage = {};
}

void PageViewTracker::updatePage(const juce::String& page)
{
    if (page.isEmpty() || page == currentPage)
        return;
    sendPageExit();
    sendPageEntry(page);
}

CountlyEvent PageViewTracker::getDefaultViewEvent(const juce::String& page, const juce::String& sessionIdentifier) const
{
    return CountlyEvent("[CLY]_view")
        .withCount(1)
        .withSegmentation("name", getViewName(getSKU(), page, childViewName(page)))
        .withSegmentation("segment", juce::SystemStats::getOperatingSystemName())
        .withSegmentation("_idv", sessionIdentifier);
}

juce::String PageViewTracker::getSKU() const
{
    // An empty SKU makes `getViewName` leave out the prefix, whereas "failure" marks a device that
    // is present but gives no product name.
    if (! model.hasDevice())
        return {};
    juce::String sku = model.hasVirtualDeviceConnected() ? "vi-" : "";
    if (const auto name = model.getProductName())
        sku << name->full();
    return sku.isEmpty() ? juce::String("failure") : sku;
}

juce::String PageViewTracker::childViewName(const juce::String& page) const
{
    if (page == storedName(Page::mixerPage))
        if (const auto mix = model.getActiveMix())
            return mix->name;
    return {};
}

juce::String PageViewTracker::getCurrentViewName() const
{
    if (currentPage.isEmpty())
        return {};
    return getViewName(getSKU(), currentPage, childViewName(currentPage));
}

void PageViewTracker::onActivePageChanged(const Page& page)
{
    updatePage(storedName(page));
}

void PageViewTracker::onSelectedPreferencesPageChanged(const Model&)
{
    const auto page = "preferences/" + model.getSelectedPreferencesPage();
    if (page == currentPage)
        return;
    sendPageExit();
    sendPageEntry(page);
}

void PageViewTracker::onActiveMixChanged(const Mix&)
{
    updatePage(storedName(model.getActivePage()));
}

void PageViewTracker::onActiveWindowChanged(std::optional<Window>)
{
    const auto page = getPageString();
    const auto reset = model.getFactoryResetState();
    // While a factory reset is in progress the open view stays open, whichever window becomes
    // active.
    if (! page || (reset && reset->stage == FactoryResetProcess::Stage::inProgress))
        return;
    updatePage(*page);
}

void PageViewTracker::onAnalyticsConsentChanged(Consent consent)
{
    // The model may tell this tracker before the controller hears it itself.
    controller.followConsent();
    if (consent != Consent::granted)
    {
        // The view is forgotten without an exit event, so a later exit finds nothing to send.
        currentPage = {};
        return;
    }
    const auto page = getPageString();
    if (! page)
        return;
    if (currentPage == storedName(Page::analyticsConsentPage))
        currentPage = {};
    // A view that is already open is kept, so being told of consent twice does not send a second
    // entry.
    if (currentPage.isEmpty())
        sendPageEntry(*page);
}

void PageViewTracker::onFactoryResetStageChanged(const Model&)
{
    const auto reset = model.getFactoryResetState();
    // Only the two final stages count as views; the earlier ones leave the current view running.
    if (! reset
        || (reset->stage != FactoryResetProcess::Stage::succeeded
            && reset->stage != FactoryResetProcess::Stage::timedOut))
        return;
    sendPageExit();
    sendPageEntry(
        "factory-reset-" + juce::VariantConverter<FactoryResetProcess::Stage>::toVar(reset->stage).toString());
}

void PageViewTracker::onDeviceFirmwareUpdateStatusChanged()
{
    const auto status = model.getFirmwareUpdateStatus();
    if (! status || std::holds_alternative<firmwareUpdate::Available>(*status))
        return;

    juce::String page;
    if (std::holds_alternative<firmwareUpdate::InProgress>(*status))
        page = "firmware-update-in-progress";
    else if (std::holds_alternative<firmwareUpdate::Succeeded>(*status))
        page = "firmware-update-succeeded";
    else
    {
        // `std::get` throws unless the status holds `Failed`, so a new kind of status needs its
        // own branch above this one.
        page = "firmware-update-failed";
        if (const auto reason = toFailureReasonText(std::get<firmwareUpdate::Failed>(*status).reason);
            reason.isNotEmpty())
            page << "/" << reason;
    }
    sendPageExit();
    sendPageEntry(page);
}

void PageViewTracker::handleAction(const korvalund::Action& action)
{
    const auto* followed = action.to<actions::NotifyWebLinkFollowed>();
    if (followed == nullptr || followed->link != actions::NotifyWebLinkFollowed::Link::feedbackForm)
        return;

    // A copy is needed because the exit clears `currentPage`. The form opens outside the app, so
    // its view is entered and left at once, and the former page is then entered again with a fresh
    // entry time.
    const auto remembered = currentPage;
    sendPageExit();
    sendPageEntry(feedbackFormPage);
    sendPageExit();
    if (remembered.isNotEmpty())
        sendPageEntry(remembered);
}

juce::String getFeedbackFormAddress()
{
    return KC_FEEDBACK_FORM_URL;
}

juce::URL getFeedbackFormUrl(const Model& model, const juce::String& currentViewName)
{
    return getFeedbackFormUrl(getFeedbackFormAddress(), model, currentViewName);
}

juce::URL getFeedbackFormUrl(const juce::String& address, const Model& model, const juce::String& currentViewName)
{
    juce::URL url(address);
    // Without consent the form still opens, but its address carries no details of the app, system
    // or device.
    if (model.getAnalyticsConsent() != Consent::granted)
        return url;

    // withParameter encodes each value when the address is made.
    url = url.withParameter("appv", korvalund::getProjectVersion())
              .withParameter("view", currentViewName)
              .withParameter("os", juce::SystemStats::getOperatingSystemName());
    // Firmware and product name are added only when the model has them, so a missing one leaves
    // its parameter out.
    if (const auto firmware = model.getDeviceFirmwareVersion())
        url = url.withParameter("fwv", *firmware);
    if (const auto name = model.getProductName())
        url = url.withParameter("sku", name->full());
    return url;
}

} // namespace tamberly
