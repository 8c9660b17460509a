/*
 * Looks for a newer version in an XML feed, downloads its package, verifies the signature and
 * saves the file, without installing it. FeedUpdater lives on the message thread and owns the
 * settings, the timer and at most one Check. A Check copies what it needs, works on its own thread
 * and posts an Outcome back, which report() shows or passes on. The shared pointer in alive ties
 * the two together: a Check holds only a weak reference, so a result that arrives after the
 * updater is gone is dropped.
 */
#include "app/FeedUpdater.h"

#include "korvalund/platform/ProjectInfo.h"
#include "korvalund/documents/UntrustedXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "utils/Error.h"
#include "utils/Log.h"
#include "utils/Version.h"

#include <sodium.h>


namespace autoUpdate
{

namespace
{

// 100,000 ms, or 100 seconds. It serves both as the connection timeout and as the longest wait for
// a Check's thread to stop.
constexpr int networkTimeoutMs = 100 * 1000;

std::optional<utils::Version> toVersion(const juce::String& text)
{
    return utils::Version::fromString(text.toStdString());
}

// A juce::URL can also name a local file, which fetch would read like any other stream, so feed
// entries with other schemes are filtered out by this test.
bool isWebAddress(const juce::URL& url)
{
    const auto scheme = url.getScheme();
    return scheme == "https" || scheme == "http";
}

// Reads at most limit bytes; an error saying why when the stream cannot be opened, answers with
// another status than 200, says it is larger or is, or the check is being stopped.
utils::Result<juce::MemoryBlock> fetch(const juce::URL& url, juce::int64 limit, juce::Thread& thread)
{
    int status = 0;
    auto stream = url.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                                            .withConnectionTimeoutMs(networkTimeoutMs)
                                            .withNumRedirectsToFollow(5)
                                            .withStatusCode(&status));
    if (stream == nullptr)
        return utils::unexpected(utils::error(
            status != 0 ? "the server answered with status " + std::to_string(status) : std::string("no connection")));
    // Only web streams have a status to test; other streams pass through here.
    if (auto* web = dynamic_cast<juce::WebInputStream*>(stream.get()); web != nullptr && web->getStatusCode() != 200)
        return utils::unexpected(utils::error("the server answered with status " + std::to_string(web->getStatusCode())));
    const auto tooLarge = [limit] { return utils::unexpected(utils::error("more than " + std::to_string(limit) + " bytes")); };
    // An unknown length is reported as -1 and passes, which is why the loop below counts the bytes
    // as well.
    if (stream->getTotalLength() > limit)
        return tooLarge();
    juce::MemoryBlock data;
    char buffer[65536];
    while (! stream->isExhausted() && ! thread.threadShouldExit())
    {
        const auto read = stream->read(buffer, sizeof(buffer));
        if (read <= 0)
            break;
        // Checked before appending, so the data never grows past the limit. With a limit of
        // 100,000, a first block of 65,536 fits, and a second of 40,000 would make 105,536 and
        // ends the download.
        if (static_cast<juce::int64>(data.getSize()) + read > limit)
            return tooLarge();
        data.append(buffer, static_cast<size_t>(read));
    }
    // The loop also ends when the thread is asked to stop; without this test, a partial download
    // would be returned as a complete one.
    if (thread.threadShouldExit())
        return utils::unexpected(utils::error("the check was stopped"));
    return data;
}

std::optional<std::vector<unsigned char>> fromHex(const juce::String& text, size_t expectedBytes)
{
    const auto hex = text.trim().toStdString();
    std::vector<unsigned char> bytes(expectedBytes);
    size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at the first character that is not a hex digit
    // and still reports success, so the end position has to be compared too. A 32-byte key needs
    // exactly 64 digits, not counting surrounding whitespace.
    if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0
        || length != expectedBytes || end != hex.data() + hex.size())
        return std::nullopt;
    return bytes;
}

} // namespace

// Nothing is returned when the data is empty, too large or not an updates document. A valid
// document without usable entries gives an empty list instead, which runCheck reports as being up
// to date.
std::optional<std::vector<FeedEntry>> parseFeed(const void* data, std::size_t size)
{
    if (size == 0 || size > FeedUpdater::maximumFeedSize)
        return std::nullopt;
    const auto xml = korvalund::parseUntrustedXml(data, size);
    if (xml == nullptr || ! xml->hasTagName("updates"))
        return std::nullopt;
    std::vector<FeedEntry> entries;
    for (const auto* item : xml->getChildWithTagNameIterator("update"))
    {
        FeedEntry entry { item->getStringAttribute("version"), juce::URL(item->getStringAttribute("url")),
            item->getStringAttribute("size").getLargeIntValue(), item->getStringAttribute("signature") };
        // An unusable entry is skipped without rejecting the others. A size that is missing or not
        // a number reads as 0 and fails here. Later code relies on this test when it dereferences
        // toVersion unchecked.
        if (toVersion(entry.version) && isWebAddress(entry.url) && entry.size > 0 && entry.signature.isNotEmpty())
            entries.push_back(entry);
    }
    return entries;
}

bool verifySignature(const juce::MemoryBlock& bytes, const juce::String& signature, const juce::String& publicKey)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative value is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0)
        return false;
    const auto key = fromHex(publicKey, crypto_sign_PUBLICKEYBYTES);
    const auto signatureBytes = fromHex(signature, crypto_sign_BYTES);
    if (! key || ! signatureBytes)
        return false;
    return crypto_sign_verify_detached(
               signatureBytes->data(), static_cast<const unsigned char*>(bytes.getData()), bytes.getSize(), key->data())
        == 0;
}

// One check on its own thread: feed, newest entry, download, signature, then the package is
// written to the download folder. The outcome is posted to the message thread.
class FeedUpdater::Check : public juce::Thread
{
public:
    Check(juce::String feedToUse, juce::String keyToUse, Options optionsToUse, bool interactiveCheck,
        std::weak_ptr<FeedUpdater*> ownerToUse)
        : juce::Thread("Update check")
        , feed(std::move(feedToUse))
        , key(std::move(keyToUse))
        , options(std::move(optionsToUse))
        , interactive(interactiveCheck)
        , owner(std::move(ownerToUse))
    {
    }

    // Waits for the thread, since run() uses the members of this object. fetch notices the stop
    // request between two reads.
    ~Check() override { stopThread(networkTimeoutMs); }

    void run() override
    {
        auto outcome = runCheck();
        outcome.interactive = interactive;
        // Captures the weak reference and a copy of the outcome, not this, because the Check may
        // be destroyed before the message is delivered.
        juce::MessageManager::callAsync(
            [weak = owner, outcome]
            {
                if (const auto alive = weak.lock())
                    (*alive)->report(outcome);
            });
    }

private:
    Outcome runCheck()
    {
        using Kind = Outcome::Kind;
        const auto feedData = fetch(juce::URL(feed), static_cast<juce::int64>(maximumFeedSize), *this);
        if (! feedData)
        {
            // An offline machine is no fault of the application: a warning, with the cause.
            utils::log::warning("updater",
                "The update feed " + feed.toStdString() + " could not be read: " + feedData.error().what());
            return { Kind::failed, false, {}, {}, "The update feed could not be read." };
        }
        const auto entries = parseFeed(feedData->getData(), feedData->getSize());
        if (! entries)
        {
            utils::log::warning("updater", "The update feed " + feed.toStdString() + " is not an update feed");
            return { Kind::failed, false, {}, {}, "The update feed is not readable." };
        }

        // A current version that cannot be parsed counts as a default Version, so an entry that
        // compares above that is offered.
        const auto current = toVersion(options.currentVersion).value_or(utils::Version {});
        const FeedEntry* newest = nullptr;
        // Keeps the highest version above the current one, whatever the order in the feed. Running
        // 1.2.0 with entries 1.4.0, 1.1.0 and 1.3.0, it takes 1.4.0 and the others do not replace
        // it. Of two equal versions the first stays.
        for (const auto& entry : *entries)
            if (*toVersion(entry.version) > current
                && (newest == nullptr || *toVersion(entry.version) > *toVersion(newest->version)))
                newest = &entry;
        if (newest == nullptr)
            return { Kind::upToDate, false, {}, {}, "You are running the latest version." };

        // The size claimed by the feed is tested before the download and then becomes the limit
        // for fetch.
        if (newest->size > maximumPackageSize)
            return { Kind::refused, false, newest->version, {},
                "The update is larger than any package of this application." };
        const auto package = fetch(newest->url, newest->size, *this);
        if (! package)
        {
            utils::log::warning("updater",
                "Update " + newest->version.toStdString() + " could not be downloaded from "
                    + newest->url.toString(false).toStdString() + ": " + package.error().what());
            return { Kind::failed, false, newest->version, {}, "The update could not be downloaded." };
        }
        // fetch stops only what is too large, so a download that ended early is caught by the size
        // comparison. Both cases are refused before anything is written to disk.
        if (static_cast<juce::int64>(package->getSize()) != newest->size
            || ! verifySignature(*package, newest->signature, key))
        {
            utils::log::error(
                "updater", "Refused update " + newest->version.toStdString() + ": its signature does not verify");
            return { Kind::refused, false, newest->version, {},
                "The update was refused: its signature does not verify." };
        }

        const auto name = juce::File::createLegalFileName(newest->url.getFileName());
        const auto target = options.downloadFolder.getChildFile(name.isNotEmpty() ? name : "korvalund-control-update");
        // The package goes to a temporary file beside the target and is then moved over it, so a
        // failed write does not leave half a package under the final name. An existing file of
        // that name is replaced.
        juce::TemporaryFile temporary(target);
        if (! options.downloadFolder.createDirectory()
            || ! temporary.getFile().replaceWithData(package->getData(), package->getSize())
            || ! temporary.overwriteTargetFileWithTemporary())
        {
            utils::log::error("updater",
                "Update " + newest->version.toStdString() + " could not be saved as "
                    + target.getFullPathName().toStdString());
            return { Kind::failed, false, newest->version, {}, "The update could not be saved." };
        }
        // The false in each of these results is only a placeholder for the interactive field,
        // which run() fills in.
        return { Kind::updateReady, false, newest->version, target,
            "Version " + newest->version + " has been downloaded and verified: " + target.getFullPathName() };
    }

    const juce::String feed;
    const juce::String key;
    const Options options;
    const bool interactive;
    const std::weak_ptr<FeedUpdater*> owner;
};

FeedUpdater::FeedUpdater()
    : FeedUpdater(Options { korvalund::getProjectVersion(),
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Downloads"), {} })
{
}

FeedUpdater::FeedUpdater(Options optionsToUse)
    : options(std::move(optionsToUse))
    , alive(std::make_shared<FeedUpdater*>(this))
{
}

FeedUpdater::~FeedUpdater()
{
    // The timer stops first so that no new check begins. Then alive is released, so results
    // already queued are ignored, and last the running check is stopped and joined.
    stopTimer();
    alive.reset();
    running.reset();
}

void FeedUpdater::setFeedUrl(const juce::String& url)
{
    // A check that is already running keeps its own copy of the address; the new one applies from
    // the next check. The same holds for the key.
    feedUrl = url;
}

void FeedUpdater::setPublicKey(const juce::String& key)
{
    publicKey = key;
}

void FeedUpdater::resetUpdateCycle()
{
    // Starting a running timer begins its interval again, so a reset postpones the next periodic
    // check.
    if (autoUpdateEnabled)
        startTimer(checkIntervalMs);
}

void FeedUpdater::checkForUpdates()
{
    startCheck(true);
}

void FeedUpdater::checkForUpdatesInBackground()
{
    startCheck(false);
}

bool FeedUpdater::isAutoUpdateEnabled() const
{
    return autoUpdateEnabled;
}

void FeedUpdater::setAutoUpdateEnabled(bool enabled)
{
    autoUpdateEnabled = enabled;
    if (enabled)
        resetUpdateCycle();
    else
        stopTimer();
}

void FeedUpdater::timerCallback()
{
    checkForUpdatesInBackground();
}

void FeedUpdater::startCheck(bool interactive)
{
    // One check at a time: a request while one runs is answered by that one.
    if (running != nullptr && running->isThreadRunning())
        return;
    // A finished Check stays in place until the next one replaces it; its thread has ended by
    // then, so destroying it does not block.
    running = std::make_unique<Check>(feedUrl, publicKey, options, interactive, alive);
    running->startThread();
}

void FeedUpdater::report(const Outcome& outcome)
{
    // A callback takes over the reporting completely: it receives background failures too, and no
    // message box appears.
    if (options.onOutcome)
    {
        options.onOutcome(outcome);
        return;
    }
    // A background check speaks up only when a package is ready. Being up to date, a failure or a
    // refusal is shown only to someone who asked.
    if (! outcome.interactive && outcome.kind != Outcome::Kind::updateReady)
        return;
    const auto icon = outcome.kind == Outcome::Kind::updateReady || outcome.kind == Outcome::Kind::upToDate
        ? juce::MessageBoxIconType::InfoIcon
        : juce::MessageBoxIconType::WarningIcon;
    juce::AlertWindow::showMessageBoxAsync(icon, korvalund::getProjectName(), outcome.message);
}

} // namespace autoUpdate
