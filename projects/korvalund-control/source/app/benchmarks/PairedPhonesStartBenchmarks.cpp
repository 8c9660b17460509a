// The remote-control server's start with as many paired phones as the settings file restores,
// as the application starts it: the file read and restored, the preferences' remote-devices page
// built over the model, then the server, until its secure endpoint takes a connection. One phone
// in ten has a key the server cannot use, and the server removes those at start; without a stored
// key it makes a new one and every phone goes. Removed one by one, each rebuilding every row of
// the page, 2,000 phones once held the server back for 76 s.

#include "app/SettingsFile.h"
#include "app/preferences/RemoteDevicesCategoryPage.h"
#include "app/remote/Aes70Server.h"

#include "ServerTestSupport.h"

#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "model/CredentialStore.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/Process.h"

#include <juce_events/juce_events.h>

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr auto startBudget = std::chrono::milliseconds(500);

std::string hexOf(const std::array<std::uint8_t, korvalund::crypto::keyBytes>& bytes)
{
    return korvalund::crypto::stringToHex(std::string(bytes.begin(), bytes.end()));
}

// The most phones the file restores, one in ten of them with a key of 62 digits; the server's key
// too when one is kept.
void writeSettings(const juce::File& file, bool withServerKey)
{
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>";
    if (withServerKey)
        xml << "<Mobile remoteConnectionKey=\"" << juce::String(hexOf(korvalund::crypto::KeyPair().getSecretKey()))
            << "\"/>";
    xml << "<RemoteClients>";
    for (std::size_t i = 0; i < tamberly::SettingsFile::maximumRemoteClients; ++i)
    {
        auto key = korvalund::crypto::KeyPair().getPublicKey().toHexString();
        if (i % 10 == 0)
            key.resize(62);
        xml << "<RemoteClient publicKey=\"" << juce::String(key) << "\" name=\"Phone " << static_cast<int>(i) << "\"/>";
    }
    xml << "</RemoteClients></Settings>\n";
    file.replaceWithData(xml.getData(), xml.getDataSize());
}

// Argument 1: the key is kept in the file (no keyring); 0: no key is stored.
void serverStartWithTheMostPairedPhones(benchmark::State& state)
{
    const std::string instance = "serverStartWithTheMostPairedPhones/" + std::to_string(state.range(0));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    const remoteServerTestSupport::RefusedAdvertising advertising;
    const testsupport::TemporaryDirectory folder;
    const korvalund::ScopedCommandLine commandLine { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) } };
    const bool keyKept = state.range(0) == 1;
    Seconds slowest {}, slowestRestore {}, slowestPage {};
    std::size_t phonesLeft = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        writeSettings(tamberly::SettingsFile::getFile(), keyKept);
        tamberly::InMemoryCredentialStore store;
        korvalund::ActionDispatcher bus;
        state.ResumeTiming();

        const auto restoring = Clock::now();
        tamberly::Model model(tamberly::SettingsFile::load());
        tamberly::SettingsFile settings(model, bus, store);
        const auto building = Clock::now();
        tamberly::RemoteDevicesCategoryPage page(model, bus);
        page.setSize(480, 10);
        const auto starting = Clock::now();
        tamberly::Aes70Server server(model, bus, store);
        while (! remoteServerTestSupport::acceptsConnections(server.getSecurePort())
            && Clock::now() - starting < std::chrono::seconds(60))
            std::this_thread::yield();
        const auto listening = Clock::now();

        slowestRestore = std::max(slowestRestore, Seconds(building - restoring));
        slowestPage = std::max(slowestPage, Seconds(starting - building));
        slowest = std::max(slowest, Seconds(listening - starting));
        phonesLeft = static_cast<std::size_t>(page.getNumberOfPhoneRows());
    }
    state.counters["restore_ms"] = slowestRestore.count() * 1000.0;
    state.counters["page_ms"] = slowestPage.count() * 1000.0;
    state.counters["server_ms"] = slowest.count() * 1000.0;
    state.counters["phones_left"] = static_cast<double>(phonesLeft);
    if (phonesLeft != (keyKept ? tamberly::SettingsFile::maximumRemoteClients * 9 / 10 : 0))
        testsupport::failBenchmark(state, instance, "the phones left are not the usable ones");
    else if (slowest > startBudget)
        testsupport::failBenchmark(state, instance, "the server listened more than 0.5 s after its start");
}
BENCHMARK(serverStartWithTheMostPairedPhones)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
