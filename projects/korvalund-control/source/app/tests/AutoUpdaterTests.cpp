/*
 * Tests updating at two levels. The AutoUpdater case swaps in a backend that only writes down its
 * calls and compares the list with what the command line, a requested check and a change of update
 * stream should cause. The FeedUpdater fixture instead runs a real updater against a local HTTP
 * server: a test writes a feed and a package into the served folder, and check() runs the message
 * loop until an outcome arrives. The last case calls the signature check directly.
 */
#include "app/AutoUpdater.h"
#include "app/FeedUpdater.h"

#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace autoUpdaterTests
{

namespace
{

using namespace tamberly;

// Keeps the calls as short words in the order they arrive, so one comparison covers the whole
// sequence. A feed keeps its URL, because the cases tell two feeds apart; the key's value is
// dropped.
class RecordingBackend : public autoUpdate::UpdaterBackend
{
public:
    void setFeedUrl(const juce::String& url) override { calls.add("feed " + url); }
    void setPublicKey(const juce::String&) override { calls.add("key"); }
    void resetUpdateCycle() override { calls.add("reset"); }
    void checkForUpdates() override { calls.add("check"); }
    void checkForUpdatesInBackground() override { calls.add("background"); }
    bool isAutoUpdateEnabled() const override { return true; }
    void setAutoUpdateEnabled(bool) override { calls.add("enable"); }

    juce::StringArray calls;
};

TEST(AutoUpdater, CommandLineDecidesWhatTheBackendIsAsked)
{
    const auto release = "feed " + AutoUpdater::getUpdateUrl();
    const auto internal
        = "feed " + PreReleaseUpdateStream(PreReleaseUpdateStream::StreamType::internal).getFeedUrl().toString(true);
    struct Case
    {
        juce::StringArray options;
        juce::StringArray calls;
    };
    // In the first row "check" answers the dispatched action and the internal feed answers the
    // stream change; the calls before them set the backend up. Skipping the first check takes away
    // "background" alone, so a requested check still runs. The bypass leaves nothing, although the
    // same two steps follow.
    const Case cases[] = {
        { {}, { "key", release, "reset", "background", "check", internal } },
        { { "--skip-first-update-check" }, { "key", release, "reset", "check", internal } },
        { { "--bypass-updater" }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.joinIntoString(" "));
        const korvalund::ScopedCommandLine commandLine(c.options);
        Model model;
        korvalund::ActionDispatcher bus;
        auto backend = std::make_shared<RecordingBackend>();
        // Counts the factory's calls: a bypassed updater must not even make a backend, which an
        // empty call list alone would not show.
        int made = 0;
        AutoUpdater updater(model, bus,
            [&]
            {
                ++made;
                return backend;
            });
        bus.dispatch<actions::CheckForUpdates>();
        // Runs whatever the dispatch posted, so that "check" is recorded ahead of the internal
        // feed. Nothing is drained after the stream change: the new feed has to reach the backend
        // within the setter.
        testsupport::drainMessageLoop();
        model.setPreReleaseUpdateStream(PreReleaseUpdateStream(PreReleaseUpdateStream::StreamType::internal));

        EXPECT_EQ(backend->calls, c.calls);
        EXPECT_EQ(made, c.calls.isEmpty() ? 0 : 1);
    }
}

// A feed and its packages served over loopback by Python's HTTP server.
class FeedUpdaterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sodium_init() >= 0, true);
        crypto_sign_keypair(publicKey, secretKey);
        // Port 0 lets the system pick a free one, so parallel runs do not collide. With -u Python
        // writes its start line at once instead of holding it in a buffer while readLine() waits.
        server = std::make_unique<testsupport::BackgroundProcess>(std::vector<std::string> {
            "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", served.path().string() });
        const auto line = server->readLine(std::chrono::seconds(20));
        ASSERT_TRUE(line.has_value());
        const auto text = juce::String(*line);
        // The start line reads like "Serving HTTP on HOST port 54321 (...)", and the digits after
        // " port " give 54321. Without a number the result is 0, which the next assertion catches.
        port = text.fromFirstOccurrenceOf(" port ", false, false).getIntValue();
        ASSERT_GT(port, 0) << *line;
    }

    juce::String address(const juce::String& name) const
    {
        return "http://127.0.0.1:" + juce::String(port) + "/" + name;
    }

    juce::String sign(const juce::MemoryBlock& bytes) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(
            signature, nullptr, static_cast<const unsigned char*>(bytes.getData()), bytes.getSize(), secretKey);
        return juce::String::toHexString(signature, crypto_sign_BYTES, 0);
    }

    void serve(const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        ASSERT_TRUE(juce::File(juce::String((served / name.toStdString()).string()))
                        .replaceWithData(bytes.getData(), bytes.getSize()));
    }

    // Replaces feed.xml with a feed of one update. The signature goes in as given, so a case can
    // offer a wrong one. Nothing is escaped: the arguments must fit into an XML attribute.
    void serveFeed(const juce::String& version, const juce::String& package, const juce::MemoryBlock& bytes,
        const juce::String& signature) const
    {
        const auto feed = "<updates><update version=\"" + version + "\" url=\"" + address(package) + "\" size=\""
            + juce::String(static_cast<juce::int64>(bytes.getSize())) + "\" signature=\"" + signature
            + "\"/></updates>";
        serve("feed.xml", juce::MemoryBlock(feed.toRawUTF8(), feed.getNumBytesAsUTF8()));
    }

    juce::File downloadFolder() const { return juce::File(juce::String(downloads.path().string())); }

    autoUpdate::FeedUpdater::Outcome check(
        bool inBackground = false, std::optional<juce::File> folder = {}, std::optional<juce::String> feed = {})
    {
        // Declared ahead of the updater, whose callback writes to it by reference, so it is
        // destroyed later.
        std::optional<autoUpdate::FeedUpdater::Outcome> outcome;
        autoUpdate::FeedUpdater updater({ "2.0.0.0", folder.value_or(downloadFolder()),
            [&outcome](const autoUpdate::FeedUpdater::Outcome& o) { outcome = o; } });
        updater.setPublicKey(juce::String::toHexString(publicKey, crypto_sign_PUBLICKEYBYTES, 0));
        updater.setFeedUrl(feed.value_or(address("feed.xml")));
        if (inBackground)
            updater.checkForUpdatesInBackground();
        else
            updater.checkForUpdates();
        // If no outcome comes within 30 seconds the test fails and a default Outcome goes back, so
        // the empty optional is not read.
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return outcome.has_value(); }, std::chrono::seconds(30)));
        return outcome.value_or(autoUpdate::FeedUpdater::Outcome {});
    }

    // Members are destroyed in reverse order, so the server goes before the folders it works on.
    testsupport::TemporaryDirectory served;
    testsupport::TemporaryDirectory downloads;
    std::unique_ptr<testsupport::BackgroundProcess> server;
    int port = 0;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES] {};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES] {};
};

TEST_F(FeedUpdaterTest, OnlyAPackageWhoseSignatureVerifiesIsKept)
{
    using Kind = autoUpdate::FeedUpdater::Outcome::Kind;
    const juce::String package("package.tar.xz");
    juce::MemoryBlock bytes;
    for (int i = 0; i < 100000; ++i)
        bytes.append(&i, 1);
    serve(package, bytes);
    juce::MemoryBlock tampered(bytes);
    // Flips one bit: on a little-endian machine byte 500 holds 500 mod 256 = 244 and becomes 245.
    // The length stays equal.
    static_cast<char*>(tampered.getData())[500] ^= 1;

    struct Case
    {
        const char* name;
        juce::String version;
        juce::String signature;
        Kind kind;
    };
    // The served bytes are the same in each row; version and signature differ. "abcd" decodes to 2
    // bytes where a signature has 64. The last row is signed properly but offers the version
    // already running.
    const Case cases[] = {
        { "signed", "2.1.0.0", sign(bytes), Kind::updateReady },
        { "signed for other bytes", "2.1.0.0", sign(tampered), Kind::refused },
        { "not a signature", "2.1.0.0", "abcd", Kind::refused },
        { "not newer", "2.0.0.0", sign(bytes), Kind::upToDate },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An accepted package stays in the folder; left there, it would make the refused rows look
        // as if they had kept theirs.
        juce::File(juce::String(downloads.path().string())).getChildFile(package).deleteFile();
        serveFeed(c.version, package, bytes, c.signature);
        const auto outcome = check();
        EXPECT_EQ(outcome.kind, c.kind) << outcome.message;
        const auto kept = juce::File(juce::String(downloads.path().string())).getChildFile(package);
        EXPECT_EQ(kept.existsAsFile(), c.kind == Kind::updateReady);
        if (c.kind == Kind::updateReady)
        {
            EXPECT_EQ(outcome.package, kept);
            juce::MemoryBlock keptBytes;
            kept.loadFileAsData(keptBytes);
            EXPECT_EQ(keptBytes, bytes);
        }
    }
}

// Nobody watches a background check: what it could not do is found in the log only.
TEST_F(FeedUpdaterTest, EveryFailureOfABackgroundCheckIsLoggedWithItsCause)
{
    using Kind = autoUpdate::FeedUpdater::Outcome::Kind;
    juce::MemoryBlock bytes("package bytes", 13);
    const auto blocked = downloadFolder().getChildFile("not-a-folder");
    ASSERT_TRUE(blocked.replaceWithText("a file where the folder should be"));

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::optional<juce::File> folder;
        std::optional<juce::String> feed;
        const char* logged;
    };
    // The last two rows have a readable, newer and properly signed feed, so their failure comes
    // from the download or the saving. Each row prepares the feed it needs, except "no server",
    // which brings its own address.
    const Case cases[] = {
        { "feed not served", [&] { juce::File(juce::String((served / "feed.xml").string())).deleteFile(); }, {}, {},
            "could not be read: the server answered with status 404" },
        { "no server", [] {}, {}, juce::String("http://127.0.0.1:1/feed.xml"), "could not be read: no connection" },
        { "not a feed", [&] { serve("feed.xml", juce::MemoryBlock("<html/>", 7)); }, {}, {}, "is not an update feed" },
        { "package not served", [&] { serveFeed("2.1.0.0", "missing.tar.xz", bytes, sign(bytes)); }, {}, {},
            "could not be downloaded from" },
        { "download folder blocked",
            [&]
            {
                serve("package.tar.xz", bytes);
                serveFeed("2.1.0.0", "package.tar.xz", bytes, sign(bytes));
            },
            blocked.getChildFile("downloads"), {}, "could not be saved as" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Made after prepare() and anew in each row, so the count below covers this one check.
        testsupport::LogCapture log;
        const auto outcome = check(true, c.folder, c.feed);
        EXPECT_EQ(outcome.kind, Kind::failed) << outcome.message;
        const auto lines = log.lines("updater");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(juce::String(lines.front()).contains(c.logged)) << lines.front();
    }
}

// The signature has the full 128 hex digits, so its length is no reason to refuse it. "00" is one
// byte where a public key has 32, and "zz" is not hex.
TEST(FeedUpdater, UpdatesAreRefusedWithoutAValidKey)
{
    const juce::MemoryBlock bytes("abc", 3);
    for (const auto* key : { "", "00", "zz" })
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(autoUpdate::verifySignature(bytes, juce::String::repeatedString("00", 64), key));
    }
}

} // namespace

} // namespace autoUpdaterTests
