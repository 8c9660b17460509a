#pragma once

// The update of the maker's older control software to one fixed later release: whether it is
// needed, the checks on the downloaded installer, and the dialogue that leads the user through
// download, installation and restart. The dialogue runs over a platform interface; this
// platform has none, so here it runs only in tests and the update is never offered. Message
// thread only.

#include "app/LegacySystem.h"

#include "utils/Digest.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tamberly
{

namespace legacyUpdate
{

// The smallest installer image that can be genuine.
constexpr juce::int64 smallestDownload = 8'000'000;

namespace texts
{
inline constexpr const char* locationNotFound = "Download location could not be found";
inline constexpr const char* noData = "No data could be downloaded";
inline constexpr const char* malformed = "Malformed or no data returned by the URL";
inline constexpr const char* notVerified = "The downloaded installer is not the expected one";
inline constexpr const char* writeFailed = "Couldn't write the file";
inline constexpr const char* installerFailed = "Failed to execute installer properly";
inline constexpr const char* downloading = "Downloading Korvalund Control";
inline constexpr const char* preparing = "Preparing installation files";
inline constexpr const char* installing = "Installation in progress";
inline constexpr const char* cleaningUp = "Cleaning up temporary files...";
} // namespace texts

// Whether an installed older application of this version needs the update: below 3.9, or a
// version without a minor part.
bool versionNeedsUpdate(const juce::String& version);

// The downloaded file's checks, in order, each failure with its text: a location, its whole
// contents, at least the smallest size, the pinned SHA-256 digest (nothing unverified reaches
// the installer), then one atomic write to the target. The target on success.
std::variant<juce::File, juce::String> acceptDownload(
    const std::optional<juce::File>& location, const juce::File& target, const utils::Sha256& pinnedDigest);

// The digest the build pins for the installer image; all zero when the build pins none, which
// no download matches.
utils::Sha256 getPinnedInstallerDigest();

// What the dialogue needs of the platform: alerts, the progress panel, the download, the disk
// image, the installer, the restart tool and a timer.
class Platform
{
public:
    virtual ~Platform() = default;

    virtual void showHelpAlert(std::function<void()> onEnd) = 0;
    virtual void showProgressPanel() = 0;
    virtual void hideProgressPanel() = 0;
    virtual void setInfoText(const juce::String& text) = 0;
    virtual void setProgress(float fraction) = 0;
    virtual void setIndeterminate(bool indeterminate) = 0;
    virtual void showErrorAlert(const juce::String& message, std::function<void()> retry, std::function<void()> quit)
        = 0;
    virtual void hideErrorAlert() = 0;
    virtual void showFinishedAlert(std::function<void()> onEnd) = 0;

    struct DownloadCallbacks
    {
        std::function<void()> onStart;
        std::function<void(const juce::File&)> onFinished;
        std::function<void(float)> onProgress;
        std::function<void(const juce::String&)> onError;
    };
    // Downloads the installer image and runs acceptDownload on it before onFinished.
    virtual void startDownload(DownloadCallbacks callbacks) = 0;
    virtual void cancelDownload() = 0;
    virtual void mountImage(const juce::File& image, std::function<void()> onLaunched, std::function<void()> onEnded)
        = 0;
    virtual void unmountImage() = 0;
    virtual void runInstaller(std::function<void()> onStarted, std::function<void()> onSucceeded,
        std::function<void(const juce::String&)> onFailed)
        = 0;
    virtual void launchRestartTool() = 0;
    virtual void terminateApplication() = 0;
    virtual void callAfter(int milliseconds, std::function<void()> function) = 0;
};

} // namespace legacyUpdate

class KD1Updater
{
public:
    virtual ~KD1Updater() = default;

    // Starts the dialogue at once. Without a platform (as here) there is nothing to update with:
    // nothing is made.
    static std::unique_ptr<KD1Updater> create(std::shared_ptr<legacyUpdate::Platform> platform = {});
    static bool updateIsRequired(const LegacySystem& system);
};

// The dialogue: help alert, download, mount, install, clean-up, finished alert and restart; any
// error shows one error alert, from which the user tries again or quits.
class KD1UpdaterImpl : public KD1Updater
{
public:
    explicit KD1UpdaterImpl(std::shared_ptr<legacyUpdate::Platform> platform);
    ~KD1UpdaterImpl() override;

    KD1UpdaterImpl(const KD1UpdaterImpl&) = delete;
    KD1UpdaterImpl& operator=(const KD1UpdaterImpl&) = delete;

    void start();

private:
    void download();
    void onImageMounted();
    void finish();
    void showError(const juce::String& message);
    void reset();

    std::shared_ptr<legacyUpdate::Platform> platform;
    bool errorShowing = false;
    bool progressShowing = false;
    juce::File image;
    // Callbacks that the platform holds find out through this whether the dialogue still exists.
    std::shared_ptr<KD1UpdaterImpl*> alive;
};

} // namespace tamberly
