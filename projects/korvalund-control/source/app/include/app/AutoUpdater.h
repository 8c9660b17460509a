#pragma once

// The application's self-updater: the controller that the application owns, and the thin wrapper
// over the updater back end that checks feeds, downloads and verifies updates. Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "model/Model.h"

#include <functional>
#include <memory>

namespace autoUpdate
{

// What the application asks of an updater back end. The back end does its network work on its
// own threads and never installs anything whose signature it has not verified.
class UpdaterBackend
{
public:
    virtual ~UpdaterBackend() = default;

    virtual void setFeedUrl(const juce::String& url) = 0;
    // The hexadecimal Ed25519 public key that every update must be signed with. Without a valid
    // key every update is refused.
    virtual void setPublicKey(const juce::String& key) = 0;
    // Starts the schedule of automatic checks again from now.
    virtual void resetUpdateCycle() = 0;
    // A check whose outcome the user sees, whatever it is.
    virtual void checkForUpdates() = 0;
    // A check that the user sees only when it finds an update.
    virtual void checkForUpdatesInBackground() = 0;
    virtual bool isAutoUpdateEnabled() const = 0;
    virtual void setAutoUpdateEnabled(bool enabled) = 0;
};

class AutoUpdater
{
public:
    struct Settings
    {
        juce::String feedUrl;
        juce::String publicKey;
    };

    // Sets the feed and the key, then resets the update cycle.
    AutoUpdater(const Settings& settings, std::shared_ptr<UpdaterBackend> backend);

    void checkForUpdates();
    void checkForUpdatesInBackground();
    bool isAutoUpdateEnabled() const;
    void setAutoUpdateEnabled(bool enabled);
    void setFeedUrl(const juce::String& url);

private:
    std::shared_ptr<UpdaterBackend> backend;
};

} // namespace autoUpdate

namespace tamberly
{

class AutoUpdater : private korvalund::ActionDispatcher::Listener, private Model::Listener
{
public:
    using BackendFactory = std::function<std::shared_ptr<autoUpdate::UpdaterBackend>()>;

    // The factory is called once, unless "--bypass-updater" is on the command line; by default it
    // makes the application's own feed updater.
    AutoUpdater(const Model& model, const korvalund::ActionDispatcher& dispatcher, BackendFactory factory = {});
    ~AutoUpdater() override;

    AutoUpdater(const AutoUpdater&) = delete;
    AutoUpdater& operator=(const AutoUpdater&) = delete;

    static bool commandLineIncludes(const juce::String& option);
    // The release channel's feed.
    static juce::String getUpdateUrl();
    // The update-signing key the build was given; empty when it was given none.
    static juce::String getSigningKey();

    bool isBypassed() const noexcept { return updater == nullptr; }

private:
    void initialise(const BackendFactory& factory);
    void handleAction(const korvalund::Action& action) override;
    void onPreReleaseUpdateStreamChanged(const PreReleaseUpdateStream& stream) override;

    korvalund::ActionDispatcher dispatcher;
    Model model;
    std::shared_ptr<autoUpdate::AutoUpdater> updater;
};

} // namespace tamberly
