#pragma once

// The application's own updater back end. A feed is a small XML document listing the versions
// on offer:
//
//     <updates>
//       <update version="2.1.0.0" url="https://.../korvalund-control-2.1.0.0.tar.xz" size="123456"
//               signature="<128 hexadecimal digits: the Ed25519 signature of the package>"/>
//     </updates>
//
// A check reads the feed, takes the newest version above the running one, downloads it and
// verifies its signature against the public key before anything else happens to it. A verified
// package is kept in the download folder and shown to the user, who installs it; nothing
// downloaded is ever run by the application. Created, used and destroyed on the message thread;
// each check runs on a worker thread of its own and reports back to the message thread.

#include "app/AutoUpdater.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace autoUpdate
{

struct FeedEntry
{
    juce::String version;
    juce::URL url;
    juce::int64 size = 0;
    juce::String signature;
};

// The entries of a feed that name a version, an http(s) address, a positive size and a
// signature; nothing when the text is not a feed.
std::optional<std::vector<FeedEntry>> parseFeed(const void* data, std::size_t size);

// Whether the signature (hexadecimal) of the bytes verifies against the public key (hexadecimal).
bool verifySignature(const juce::MemoryBlock& bytes, const juce::String& signature, const juce::String& publicKey);

class FeedUpdater : public UpdaterBackend, private juce::Timer
{
public:
    struct Outcome
    {
        enum class Kind
        {
            upToDate,
            updateReady,
            refused,
            failed,
        };

        Kind kind = Kind::failed;
        bool interactive = false;
        juce::String version;
        // The verified package, for updateReady.
        juce::File package;
        juce::String message;
    };

    struct Options
    {
        juce::String currentVersion;
        juce::File downloadFolder;
        // Where outcomes go; empty: the user is shown them in a message box.
        std::function<void(const Outcome&)> onOutcome;
    };

    static constexpr std::size_t maximumFeedSize = 1024 * 1024;
    static constexpr juce::int64 maximumPackageSize = 1024LL * 1024 * 1024;
    static constexpr int checkIntervalMs = 24 * 60 * 60 * 1000;

    FeedUpdater();
    explicit FeedUpdater(Options options);
    ~FeedUpdater() override;

    void setFeedUrl(const juce::String& url) override;
    void setPublicKey(const juce::String& key) override;
    void resetUpdateCycle() override;
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;
    bool isAutoUpdateEnabled() const override;
    void setAutoUpdateEnabled(bool enabled) override;

    juce::String getFeedUrl() const { return feedUrl; }

private:
    class Check;

    void timerCallback() override;
    void startCheck(bool interactive);
    void report(const Outcome& outcome);

    Options options;
    juce::String feedUrl;
    juce::String publicKey;
    bool autoUpdateEnabled = true;
    std::unique_ptr<Check> running;
    // Completions posted by a check find out through this whether the updater still exists.
    std::shared_ptr<FeedUpdater*> alive;
};

} // namespace autoUpdate
