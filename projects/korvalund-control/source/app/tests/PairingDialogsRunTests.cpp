// Pairing a phone through the main dialog host as a user does: the real remote-control server,
// the independent Node phone, and the QR code read back from the window by the system's reader.

#include "ManualClock.h"
#include "NodePhone.h"
#include "ServerTestSupport.h"

#include "DialogHostWindow.h"

#include "app/preferences/RemoteDevicesCategoryPage.h"
#include "app/remote/Aes70Server.h"
#include "model/CredentialStore.h"
#include "model/actions/ApplicationActions.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pairingDialogsRunTests
{

namespace
{

using namespace tamberly;

// Every line written to the application's log while it is installed.
struct RecordingLogger : juce::Logger
{
    RecordingLogger() { juce::Logger::setCurrentLogger(this); }
    ~RecordingLogger() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

class PairingThroughTheDialogs : public testing::Test
{
protected:
    PairingThroughTheDialogs()
    {
        model.setActivePage(Page::inputsPage);
        Aes70Server::Options options;
        options.countdowns = serverClock.makeCountdown();
        server = std::make_unique<Aes70Server>(model, bus, store, options);
        // What the window shows behind its dialogs: a click there reaches it once none holds it.
        behind.onClick = [this] { ++clicksBehind; };
        window.addAndMakeVisible(behind);
        behind.setBounds(20, 20, 120, 32);
        host = test::showDialogHost(window, model, bus);
        host->setClock(clock);
    }

    // Every test here starts Node phones.
    void SetUp() override
    {
        if (! peers)
            GTEST_SKIP() << "skipped: node or its packages are missing (npm ci in libraries/oca/tests/node)";
    }

    ~PairingThroughTheDialogs() override
    {
        host.reset();
        server.reset();
        testsupport::drainMessageLoop();
    }

    // The user reads the phone's request before he answers it: the request came by itself, and
    // takes his input once it has paused.
    void click(juce::Component& target)
    {
        clock->advance(ModalHost::pauseBeforeAnswers);
        ASSERT_TRUE(window.clickOnShown(target));
    }

    // What a Node phone of this server is started with.
    std::vector<std::string> phoneArguments() const
    {
        return { std::to_string(server->getInsecurePort()), std::to_string(server->getSecurePort()),
            server->getPublicKeyHex() };
    }

    // The phone named in the dialog the user sees, and he can answer it.
    bool asks()
    {
        auto& connect = host->getConnectMobileAppDialog();
        const auto pending = model.getPendingRemoteClient();
        return connect.isShowing() && connect.getFooter().getSecondaryButton().isShowing() && pending.has_value()
            && ! pending->publicKey.empty() && pending->state == PendingRemoteClient::State::awaitingApproval;
    }

    // No dialog holds the window: a click reaches what it shows.
    void expectTheWindowTakesClicks()
    {
        const auto clicked = clicksBehind;
        EXPECT_TRUE(window.clickOnShown(behind));
        EXPECT_EQ(clicksBehind, clicked + 1) << "the window takes clicks again";
    }

    const std::optional<std::string> peers = remoteServerTestSupport::NodePhone::findPeers();
    // How long the server waits for each step of a pairing.
    const std::chrono::duration<double> limit { Aes70Server::pairingStepTimeLimit };
    RecordingLogger log;
    remoteServerTestSupport::RefusedAdvertising advertising;
    // The server's time limits.
    remoteServerTestSupport::ManualClock serverClock;
    Model model;
    korvalund::ActionDispatcher bus;
    InMemoryCredentialStore store;
    std::unique_ptr<Aes70Server> server;
    test::ThemedWindow window;
    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
    juce::TextButton behind { "Mixer" };
    int clicksBehind = 0;
    std::unique_ptr<MainModalHost> host;
};

TEST_F(PairingThroughTheDialogs, TheScannedCodePairsThePhoneAndTheDialogCloses)
{
    remoteServerTestSupport::NodePhone phone(*peers, phoneArguments());

    auto& connect = host->getConnectMobileAppDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connect.isShowing(); }, std::chrono::seconds(30)))
        << testing::PrintToString(phone.getLines());
    const auto key = model.getPendingRemoteClient()->publicKey;
    click(connect.getFooter().getPrimaryButton());
    ASSERT_TRUE(phone.waitFor("scan")) << testing::PrintToString(phone.getLines());

    auto& scan = host->getScanQrCodeDialog();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return scan.isShowing(); }));
    EXPECT_TRUE(scan.getHeading().getText().contains("Pixel")) << scan.getHeading().getText();
    const auto read = test::readQrCodeIn(window);
    const auto token = model.getPendingRemoteClient()->token;
    EXPECT_EQ(read, token.toStdString());
    testsupport::TemporaryDirectory settingsFolder;
    const auto settings = juce::File(juce::String(settingsFolder.path().string())).getChildFile("settings.xml");
    model.writeToFile(settings);
    EXPECT_FALSE(settings.loadFileAsString().contains(token)) << "the token never reaches the settings file";
    phone.send(read);

    ASSERT_TRUE(phone.waitFor("secure")) << testing::PrintToString(phone.getLines());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! scan.isVisible(); }));
    EXPECT_FALSE(model.getCurrentModalDialog().has_value());
    EXPECT_TRUE(model.findRemoteClient(juce::String(key)).has_value());
    EXPECT_FALSE(model.getPendingRemoteClient().has_value());
    EXPECT_FALSE(scan.getQrCodeArea().isVisible());
    for (const auto& line : log.lines)
        EXPECT_FALSE(line.contains(token)) << "the token is never logged";
}

// A phone that leaves while the connect dialog asks about it takes the dialog with it, and the
// next phone that asks is shown.
TEST_F(PairingThroughTheDialogs, TheDialogOfAPhoneThatLeftClosesAndTheNextPhoneIsAsked)
{
    const auto arguments = phoneArguments();
    auto& connect = host->getConnectMobileAppDialog();
    const auto asked = [&] { return connect.isShowing() && model.getPendingRemoteClient().has_value(); };

    auto leaving = std::make_optional<remoteServerTestSupport::NodePhone>(*peers, arguments);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(asked, std::chrono::seconds(30)))
        << testing::PrintToString(leaving->getLines());
    const auto leavingKey = model.getPendingRemoteClient()->publicKey;
    leaving.reset();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! connect.isVisible(); }));
    EXPECT_FALSE(model.getPendingRemoteClient().has_value());

    remoteServerTestSupport::NodePhone next(*peers, arguments);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(asked, std::chrono::seconds(30)))
        << testing::PrintToString(next.getLines());
    EXPECT_NE(model.getPendingRemoteClient()->publicKey, leavingKey);
}

// However the request the user is asked about ends, and in whichever order the server hears of
// it, the phone that waited its turn is asked next: its dialog names it and offers its buttons, the
// user may not put it off, and the phone hears only the user's answer. Once no phone waits, no
// dialog holds the window, which takes clicks again.
TEST_F(PairingThroughTheDialogs, TheNextWaitingPhoneIsAskedWhateverEndedTheRequestShown)
{
    using namespace std::chrono_literals;
    const auto arguments = phoneArguments();
    auto& connect = host->getConnectMobileAppDialog();
    auto& scan = host->getScanQrCodeDialog();
    auto& cancel = connect.getFooter().getSecondaryButton();
    const auto pendingKey = [&] { return model.getPendingRemoteClient().value_or(PendingRemoteClient {}).publicKey; };
    auto now = std::chrono::duration<double>(0);
    auto firstAskedAt = now;

    struct Case
    {
        const char* what;
        // What the first phone hears.
        const char* firstHears;
        std::function<void(std::unique_ptr<remoteServerTestSupport::NodePhone>&)> end;
    };
    const Case cases[] = {
        { "the phone asked about leaves", "nothing yet", [](auto& first) { first.reset(); } },
        { "its time limit runs out", "rejected",
            [&](auto&)
            {
                now = firstAskedAt + limit;
                serverClock.advanceTo(now);
            } },
        { "the user cancels", "rejected", [&](auto&) { click(cancel); } },
        { "the user scans the code and the phone pairs", "approved",
            [&](auto& first)
            {
                click(connect.getFooter().getPrimaryButton());
                ASSERT_TRUE(first->waitFor("scan")) << testing::PrintToString(first->getLines());
                ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return scan.isShowing(); }));
                first->send(model.getPendingRemoteClient()->token.toStdString());
                ASSERT_TRUE(first->waitFor("secure")) << testing::PrintToString(first->getLines());
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto first = std::make_unique<remoteServerTestSupport::NodePhone>(*peers, arguments);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, 30s))
            << testing::PrintToString(first->getLines());
        const auto firstKey = pendingKey();
        firstAskedAt = now;
        // The second asks a moment later, so that its own wait ends after the first's.
        now += 10s;
        serverClock.advanceTo(now);
        remoteServerTestSupport::NodePhone second(*peers, arguments);
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return server->getWaitingRequestCount() == 1; }, 30s))
            << testing::PrintToString(second.getLines());

        c.end(first);
        if (first != nullptr)
        {
            EXPECT_EQ(first->waitForAnswer(), c.firstHears);
        }
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return asks() && pendingKey() != firstKey; }))
            << "shown: " << connect.isShowing() << ", asking about " << pendingKey();
        testsupport::drainMessageLoop();
        EXPECT_EQ(second.getAnswerHeard(), "nothing yet");
        ASSERT_TRUE(host->getCurrentModal().has_value());
        EXPECT_EQ(host->getCurrentModal()->dismissal, Modal::Dismissal::nonDismissible);
        EXPECT_FALSE(connect.getHeader().getCloseButton().isVisible());

        // The user turns the second down: that is what it hears, and nothing holds the window.
        click(cancel);
        EXPECT_EQ(second.waitForAnswer(), "rejected");
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host->isVisible(); }));
        EXPECT_FALSE(model.getPendingRemoteClient().has_value());
        EXPECT_FALSE(model.getCurrentModalDialog().has_value());
        expectTheWindowTakesClicks();
        testsupport::drainMessageLoop();
    }
}

// Strangers from three addresses, four connections each, ask to be paired and ask again the moment
// they are answered, while nobody answers: the list of waiting requests is full, each request
// beyond it is refused at once and asks again, and the dialog asks about one of them. Then they
// all go at once, as one is shown and the others come and go, or once every request's time limit
// has run out and another is shown. No dialog that the user may not close stays without a phone
// that waits for his answer, the window takes clicks again, and a real phone that asks then is
// shown by name with its buttons and hears only the user's answer. Each row is tried three
// times: which of the strangers' leavings the server hears first varies.
TEST_F(PairingThroughTheDialogs, StrangersWhoAskAgainAndAllGoAtOnceLeaveTheWindowToTheNextPhone)
{
    using namespace std::chrono_literals;
    const auto arguments = phoneArguments();
    auto now = std::chrono::duration<double>(0);
    auto& connect = host->getConnectMobileAppDialog();
    auto& cancel = connect.getFooter().getSecondaryButton();
    using Strangers = std::vector<std::unique_ptr<remoteServerTestSupport::NodePhone>>;
    // The answers the strangers have heard so far, refusals and closes.
    const auto answersHeard = [](Strangers& strangers)
    {
        std::ptrdiff_t heard = 0;
        for (auto& stranger : strangers)
        {
            stranger->waitUntil([](const auto&) { return true; });
            heard += std::count_if(stranger->getLines().begin(), stranger->getLines().end(),
                [](const std::string& line) { return line.rfind("approval ", 0) == 0; });
        }
        return heard;
    };
    const auto churned = [&](Strangers& strangers, std::ptrdiff_t answers)
    { return testsupport::runMessageLoopUntil([&] { return asks() && answersHeard(strangers) >= answers; }, 30s); };

    struct Case
    {
        const char* what;
        // Whether the shown stranger's time limit runs out before they go.
        bool shownRunsOut;
    };
    const Case cases[] = {
        { "they go as one is shown and the others come and go", false },
        { "they go once the shown one's time limit has run out and another is shown", true },
    };
    for (const auto& c : cases)
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            SCOPED_TRACE(std::string(c.what) + ", try " + std::to_string(attempt + 1));
            Strangers strangers;
            for (const auto* address : { "127.0.0.2", "127.0.0.3", "127.0.0.4" })
                strangers.push_back(std::make_unique<remoteServerTestSupport::NodePhone>(*peers, arguments,
                    std::vector<std::string> { std::string("PHONE_ADDRESS=") + address, "PHONE_ASK_AGAIN=4" }));
            ASSERT_TRUE(churned(strangers, 30))
                << "shown: " << connect.isShowing() << ", answers heard " << answersHeard(strangers);
            EXPECT_LE(server->getWaitingRequestCount(), Aes70Server::waitingRequestLimit);
            if (c.shownRunsOut)
            {
                // Every request's time limit runs out, and the one that asks first again is shown.
                now += limit;
                serverClock.advanceTo(now);
                EXPECT_TRUE(churned(strangers, answersHeard(strangers) + 10)) << "no stranger is shown";
            }
            strangers.clear();

            EXPECT_TRUE(testsupport::runMessageLoopUntil(
                [&] { return ! host->isVisible() && server->getWaitingRequestCount() == 0; }))
                << "shown: " << connect.isShowing() << ", its buttons: " << cancel.isShowing() << ", waiting "
                << server->getWaitingRequestCount();
            testsupport::drainMessageLoop();
            EXPECT_FALSE(model.getPendingRemoteClient().has_value());
            EXPECT_FALSE(model.getCurrentModalDialog().has_value());
            expectTheWindowTakesClicks();

            remoteServerTestSupport::NodePhone phone(*peers, arguments);
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return asks(); }, 30s))
                << testing::PrintToString(phone.getLines());
            EXPECT_TRUE(connect.getHeading().getText().contains("Pixel")) << connect.getHeading().getText();
            EXPECT_EQ(phone.getAnswerHeard(), "nothing yet");
            click(cancel);
            EXPECT_EQ(phone.waitForAnswer(), "rejected");
            EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host->isVisible(); }));
            expectTheWindowTakesClicks();
            testsupport::drainMessageLoop();
        }
}

// As the application does, the server goes once it has said that its network thread ended; what
// it posted through its own bus goes with it.
struct ServerGoesWhenItsThreadEnds : korvalund::ActionDispatcher::Listener
{
    explicit ServerGoesWhenItsThreadEnds(std::unique_ptr<Aes70Server>& owned)
        : server(owned)
    {
    }
    void handleAction(const korvalund::Action& action) override
    {
        if (action.to<actions::TerminateNetworkThread>() != nullptr)
            server.reset();
    }
    std::unique_ptr<Aes70Server>& server;
};

// Nobody is left to answer a pairing when the server goes, or when its network thread fails: the
// dialog closes with it, and the remote devices page says that the server is not running and why.
TEST_F(PairingThroughTheDialogs, APairingsDialogClosesWithTheServer)
{
    test::ThemedWindow preferences;
    preferences.setBounds(920, 0, 420, 360);
    RemoteDevicesCategoryPage page(model, bus);
    preferences.addAndMakeVisible(page);
    page.setBounds(0, 0, preferences.getWidth(), page.getContentHeight());
    preferences.putOnScreen();

    struct Case
    {
        const char* what;
        bool threadFails;
    };
    const Case cases[] = { { "the network thread fails", true }, { "the server goes", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A loop that ends on an error once asked to, at its next turn.
        auto failNow = std::make_shared<std::atomic<bool>>(false);
        Aes70Server::Options options;
        if (c.threadFails)
            options.runLoop = [failNow](uv_loop_t& loop)
            {
                while (uv_run(&loop, UV_RUN_ONCE) != 0)
                    if (failNow->load())
                        throw std::runtime_error("broken");
            };
        server.reset();
        server = Aes70Server::create(model, bus, store, options);
        ASSERT_NE(server, nullptr);
        // After the server, as the application registers after starting it.
        ServerGoesWhenItsThreadEnds owner(server);
        bus.addListener(owner);
        remoteServerTestSupport::NodePhone phone(*peers, phoneArguments());
        auto& connect = host->getConnectMobileAppDialog();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return connect.isShowing(); }, std::chrono::seconds(30)))
            << testing::PrintToString(phone.getLines());

        if (c.threadFails)
        {
            *failNow = true;
            // Wakes the loop for its next turn.
            server->addTask([] {});
        }
        else
            server.reset();
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! connect.isVisible(); }));
        EXPECT_FALSE(model.getPendingRemoteClient().has_value());
        EXPECT_FALSE(model.getCurrentModalDialog().has_value());
        if (c.threadFails)
        {
            EXPECT_EQ(server, nullptr);
            EXPECT_TRUE(page.getServerStatus().isShowing());
            EXPECT_EQ(page.getServerStatusReason().getText(), "the network thread failed: broken");
            EXPECT_TRUE(testsupport::saveScreenshot(preferences, juce::File("remote-devices-after-server-failure.png")));
        }
        bus.removeListener(owner);
    }
    server.reset();
    testsupport::drainMessageLoop();
    preferences.removeChildComponent(&page);
}

} // namespace

} // namespace pairingDialogsRunTests
