/*
 * Takes the user through replacing the older control software as a chain of platform callbacks:
 * help alert, download, image mount, installer, clean-up, finished alert. Each step starts the
 * next from its callback, and the callbacks reach the updater through a weak reference that dies
 * with it. Errors from the download and the installer meet in one alert, whose two answers lead to
 * a fresh download or to the end of the application. Two flags record whether the progress panel
 * and the error alert are up, so that a reset hides only what is shown. The free functions judge
 * installed versions and check a downloaded file against a pinned digest before it takes its final
 * place.
 */
#include "app/KD1Updater.h"

#include "utils/Log.h"

#include <algorithm>

#ifndef KC_LEGACY_INSTALLER_SHA256
#define KC_LEGACY_INSTALLER_SHA256 ""
#endif

namespace tamberly
{

namespace legacyUpdate
{

// Anything below 3.9 is old. The parts compare as numbers, so "3.10" has minor 10 and is current,
// while "3.8.2" is old. Text without a dot cannot be judged and counts as old.
bool versionNeedsUpdate(const juce::String& version)
{
    const auto parts = juce::StringArray::fromTokens(version, ".", "");
    if (parts.size() < 2)
        return true;
    const auto major = parts[0].getIntValue();
    const auto minor = parts[1].getIntValue();
    return major < 3 || (major == 3 && minor < 9);
}

// A pin that is not exactly 64 hex digits leaves the digest all zero, which `acceptDownload`
// refuses to match against anything.
utils::Sha256 getPinnedInstallerDigest()
{
    utils::Sha256 digest {};
    juce::MemoryBlock bytes;
    const juce::String hex(KC_LEGACY_INSTALLER_SHA256);
    if (hex.length() == 64 && hex.containsOnly("0123456789abcdefABCDEF"))
    {
        // The 64 digits checked above give the 32 bytes that the copy below reads.
        bytes.loadFromHexString(hex);
        std::copy_n(static_cast<const std::byte*>(bytes.getData()), digest.size(), digest.begin());
    }
    return digest;
}

// Gives the target file on success and the text of the error otherwise. The checks run from cheap
// to costly, and the target is not touched until the digest has matched.
std::variant<juce::File, juce::String> acceptDownload(
    const std::optional<juce::File>& location, const juce::File& target, const utils::Sha256& pinnedDigest)
{
    if (! location || location->getFullPathName().isEmpty())
        return juce::String(texts::locationNotFound);
    // The file is read once: the bytes that are hashed are the very bytes written to the target.
    juce::MemoryBlock data;
    if (! location->existsAsFile() || ! location->loadFileAsData(data))
        return juce::String(texts::noData);
    if (static_cast<juce::int64>(data.getSize()) < smallestDownload)
        return juce::String(texts::malformed);
    const auto digest = utils::sha256({ static_cast<const std::byte*>(data.getData()), data.getSize() });
    if (pinnedDigest == utils::Sha256 {} || digest != pinnedDigest)
        return juce::String(texts::notVerified);
    // The data goes to a temporary file first and then replaces the target, so a failed write does
    // not leave a half-written installer under the target's name.
    juce::TemporaryFile temporary(target);
    if (! temporary.getFile().replaceWithData(data.getData(), data.getSize())
        || ! temporary.overwriteTargetFileWithTemporary() || ! target.existsAsFile())
        return juce::String(texts::writeFailed);
    return target;
}

} // namespace legacyUpdate

// Gives null when there is no platform, so the caller has to check before using the result.
std::unique_ptr<KD1Updater> KD1Updater::create(std::shared_ptr<legacyUpdate::Platform> platform)
{
    if (platform == nullptr)
    {
        utils::log::info("legacy", "The older control software cannot be updated on this platform");
        return nullptr;
    }
    auto updater = std::make_unique<KD1UpdaterImpl>(std::move(platform));
    updater->start();
    return updater;
}

// One old version among several is enough; with none installed the answer is false.
bool KD1Updater::updateIsRequired(const LegacySystem& system)
{
    const auto versions = system.getInstalledApplicationVersions();
    return std::any_of(versions.begin(), versions.end(), legacyUpdate::versionNeedsUpdate);
}

KD1UpdaterImpl::KD1UpdaterImpl(std::shared_ptr<legacyUpdate::Platform> platformToUse)
    : platform(std::move(platformToUse))
    , alive(std::make_shared<KD1UpdaterImpl*>(this))
{
}

KD1UpdaterImpl::~KD1UpdaterImpl()
{
    // Dropped before the reset, so that a callback set off by hiding a panel or cancelling the
    // download finds the updater gone.
    alive.reset();
    reset();
}

// Every callback handed to the platform goes through this: one that arrives after the dialogue
// has gone does nothing.
template <typename Function>
auto guarded(const std::shared_ptr<KD1UpdaterImpl*>& alive, Function function)
{
    return [weak = std::weak_ptr<KD1UpdaterImpl*>(alive), function](auto&&... arguments)
    {
        if (const auto self = weak.lock())
            function(**self, std::forward<decltype(arguments)>(arguments)...);
    };
}

void KD1UpdaterImpl::start()
{
    platform->showHelpAlert(guarded(alive,
        [](KD1UpdaterImpl& self)
        {
            self.platform->showProgressPanel();
            self.progressShowing = true;
            self.download();
        }));
}

// Serves both the first attempt and a retry; each caller shows the progress panel beforehand.
void KD1UpdaterImpl::download()
{
    namespace texts = legacyUpdate::texts;
    legacyUpdate::Platform::DownloadCallbacks callbacks;
    callbacks.onStart = guarded(alive,
        [](KD1UpdaterImpl& self)
        {
            self.platform->setProgress(0.0f);
            self.platform->setInfoText(texts::downloading);
        });
    callbacks.onProgress
        = guarded(alive, [](KD1UpdaterImpl& self, float fraction) { self.platform->setProgress(fraction); });
    callbacks.onFinished = guarded(alive,
        [](KD1UpdaterImpl& self, const juce::File& path)
        {
            self.image = path;
            self.platform->mountImage(path,
                guarded(self.alive,
                    [](KD1UpdaterImpl& me)
                    {
                        me.platform->setInfoText(texts::preparing);
                        me.platform->setIndeterminate(true);
                    }),
                guarded(self.alive, [](KD1UpdaterImpl& me) { me.onImageMounted(); }));
        });
    callbacks.onError
        = guarded(alive, [](KD1UpdaterImpl& self, const juce::String& message) { self.showError(message); });
    platform->startDownload(std::move(callbacks));
}

void KD1UpdaterImpl::onImageMounted()
{
    // Reached whether or not the image mounted: a missing package makes the installer fail.
    platform->runInstaller(
        guarded(alive, [](KD1UpdaterImpl& self) { self.platform->setInfoText(legacyUpdate::texts::installing); }),
        guarded(alive, [](KD1UpdaterImpl& self) { self.finish(); }),
        guarded(alive, [](KD1UpdaterImpl& self, const juce::String& message) { self.showError(message); }));
}

void KD1UpdaterImpl::finish()
{
    platform->setInfoText(legacyUpdate::texts::cleaningUp);
    platform->unmountImage();
    platform->hideProgressPanel();
    // Cleared with the panel, or a later reset would hide it a second time.
    progressShowing = false;
    platform->showFinishedAlert(guarded(alive, [](KD1UpdaterImpl& self) { self.platform->launchRestartTool(); }));
}

void KD1UpdaterImpl::showError(const juce::String& message)
{
    // One alert at a time: further errors are dropped until `reset` clears the flag, which
    // includes the wait before a retry.
    if (errorShowing)
        return;
    errorShowing = true;
    platform->showErrorAlert(message,
        guarded(alive,
            [](KD1UpdaterImpl& self)
            {
                self.platform->callAfter(1000,
                    guarded(self.alive,
                        [](KD1UpdaterImpl& me)
                        {
                            // The reset hides the alert, lets new errors show again and cancels
                            // the old download, all before the new one starts. It also hides the
                            // panel, which is why the panel is shown again.
                            me.reset();
                            me.platform->showProgressPanel();
                            me.progressShowing = true;
                            me.download();
                        }));
            }),
        guarded(alive,
            [](KD1UpdaterImpl& self)
            {
                self.reset();
                // Holds the platform itself instead of going through `guarded`, so the application
                // still ends if the updater is destroyed during the wait.
                self.platform->callAfter(1000, [platform = self.platform] { platform->terminateApplication(); });
            }));
}

// The flags make repeated calls harmless to the alert and the panel; the download is cancelled
// each time.
void KD1UpdaterImpl::reset()
{
    if (errorShowing)
        platform->hideErrorAlert();
    errorShowing = false;
    if (progressShowing)
        platform->hideProgressPanel();
    progressShowing = false;
    platform->cancelDownload();
}

} // namespace tamberly
