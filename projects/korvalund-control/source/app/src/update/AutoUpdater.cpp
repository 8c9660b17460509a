/*
 * Connects the application to an update backend. The class in autoUpdate configures a backend and
 * forwards calls to it; the one in tamberly creates that pair, starts the first check, and turns
 * dispatched check requests and update stream changes into calls on it. With the bypass option no
 * updater exists, and both handlers then do nothing.
 */
#include "app/AutoUpdater.h"

#include "app/FeedUpdater.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/CommandLine.h"

#ifndef KC_UPDATE_SIGNING_KEY
#define KC_UPDATE_SIGNING_KEY ""
#endif

namespace autoUpdate
{

AutoUpdater::AutoUpdater(const Settings& settings, std::shared_ptr<UpdaterBackend> backendToUse)
    : backend(std::move(backendToUse))
{
    // Key and feed are set before the cycle is reset, since that may start periodic checks which
    // need both.
    backend->setPublicKey(settings.publicKey);
    backend->setFeedUrl(settings.feedUrl);
    backend->resetUpdateCycle();
}

void AutoUpdater::checkForUpdates()
{
    backend->checkForUpdates();
}

void AutoUpdater::checkForUpdatesInBackground()
{
    backend->checkForUpdatesInBackground();
}

bool AutoUpdater::isAutoUpdateEnabled() const
{
    return backend->isAutoUpdateEnabled();
}

void AutoUpdater::setAutoUpdateEnabled(bool enabled)
{
    backend->setAutoUpdateEnabled(enabled);
}

void AutoUpdater::setFeedUrl(const juce::String& url)
{
    backend->setFeedUrl(url);
}

} // namespace autoUpdate

namespace tamberly
{

AutoUpdater::AutoUpdater(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, BackendFactory factory)
    : dispatcher(dispatcherToUse)
    , model(modelToUse)
{
    initialise(factory);
    dispatcher.addListener(*this);
    model.addListener(*this);
}

AutoUpdater::~AutoUpdater()
{
    // Listening stops before the updater is released, so neither handler is called during the
    // teardown.
    dispatcher.removeListener(*this);
    model.removeListener(*this);
    updater.reset();
}

bool AutoUpdater::commandLineIncludes(const juce::String& option)
{
    return korvalund::getCommandLineParameters().contains(option);
}

juce::String AutoUpdater::getUpdateUrl()
{
    // The argument true keeps the query parameters in the address; the stream addresses below are
    // built the same way.
    return PreReleaseUpdateStream::getReleaseFeedUrl().toString(true);
}

juce::String AutoUpdater::getSigningKey()
{
    return KC_UPDATE_SIGNING_KEY;
}

void AutoUpdater::initialise(const BackendFactory& factory)
{
    if (commandLineIncludes("--bypass-updater"))
        return;
    // A factory, when given, supplies the backend in place of FeedUpdater.
    auto backend = factory ? factory() : std::make_shared<autoUpdate::FeedUpdater>();
    // A stream that the settings restored is followed from the first check on.
    const auto stream = model.getPreReleaseUpdateStream();
    const auto feed = stream ? stream->getFeedUrl().toString(true) : getUpdateUrl();
    updater = std::make_shared<autoUpdate::AutoUpdater>(
        autoUpdate::AutoUpdater::Settings { feed, getSigningKey() }, std::move(backend));
    if (! commandLineIncludes("--skip-first-update-check"))
        updater->checkForUpdatesInBackground();
}

void AutoUpdater::handleAction(const korvalund::Action& action)
{
    if (updater != nullptr && action.to<actions::CheckForUpdates>() != nullptr)
        updater->checkForUpdates();
}

// Only the address changes here; no check is started.
void AutoUpdater::onPreReleaseUpdateStreamChanged(const PreReleaseUpdateStream& stream)
{
    if (updater != nullptr)
        updater->setFeedUrl(stream.getFeedUrl().toString(true));
}

} // namespace tamberly
