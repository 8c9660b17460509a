#pragma once

// The remote-control server. Its network thread runs the event loop with both endpoints: the
// insecure one carries only the pairing agent and the advertisement, the secure one the tree of
// the shown interface for paired phones. The message thread hands work over through the task
// queue; the network thread answers only through the action bus. The server's secret key lives in
// the credential store alone.

#include "app/remote/Aes70MaxMeterLevelsCache.h"
#include "app/remote/AutoGainStartHoldOff.h"
#include "korvalund/ActionDispatcher.h"
#include "korvalund/oca/Endpoints.h"
#include "model/Modal.h"
#include "vov/Identifiers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalund::crypto
{
class KeyPair;
class OnboardingAttempt;
} // namespace korvalund::crypto

namespace korvalund::oca
{
class AuthenticationModel;
class DeviceControlAdapter;
enum class Decision : std::int32_t;
enum class OnboardingState : std::int32_t;
} // namespace korvalund::oca

namespace tamberly
{

class Aes70AuthenticationAdapter;
class Aes70Device;
class CredentialStore;
class Model;
class Aes70RemoteActionHandler;
class UnsupportedDevice;
struct DeviceState;

// The phone's name as the user sees it: text, at most 64 characters, control characters removed.
juce::String makePhoneName(std::string_view decrypted);

class Aes70Server : public korvalund::ActionDispatcher::Listener
{
public:
    struct Options
    {
        korvalund::oca::PortRange securePorts = korvalund::oca::securePortRange;
        korvalund::oca::PortRange insecurePorts = korvalund::oca::insecurePortRange;
        // Closed when the challenge has not completed by then.
        std::uint64_t challengeTimeoutMs = 10'000;
        // The countdowns of the auto-gain start hold-off.
        AutoGainStartHoldOff::MakeCountdown holdOffCountdowns = AutoGainStartHoldOff::messageThreadCountdowns();
        // Runs the event loop on the network thread until it stops; uv_run when empty. An
        // exception out of it is the loop failing.
        std::function<void(uv_loop_t&)> runLoop;
    };

    // Message thread. Throws std::runtime_error when the key cannot be read or kept, or no port
    // opens; the paired phones are then left as they were.
    Aes70Server(Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store, Options options);
    Aes70Server(Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store);
    static std::unique_ptr<Aes70Server> create(
        Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store);
    // Message thread: stops the network thread (closing the listeners and the advertisement
    // first when that has not happened yet) and joins it.
    ~Aes70Server() override;
    Aes70Server(const Aes70Server&) = delete;
    Aes70Server& operator=(const Aes70Server&) = delete;

    void handleAction(const korvalund::Action& action) override;
    // A modal dialog of the model closed: the connect dialog rejects the pending phone, the QR
    // code dialog cancels its scan.
    void handleModalDialogClosed(Modal::Dialog dialog);
    // Message thread: queues the replacement of the authorised keys by the model's paired phones.
    void updateAuthorisedKeys();
    // Message thread: queues the work for the network thread; false, and it never runs, once the
    // server has shut down.
    bool addTask(std::function<void()> task);

    // The door of a tree's changes: each action it makes is checked against the model on the
    // message thread and then dispatched as the phone's. Any thread; the adapter may outlive
    // the server, and then its actions go nowhere.
    std::shared_ptr<korvalund::oca::DeviceControlAdapter> makeDeviceControlAdapter() const;
    // Message thread. The tree a phone sees changes in the order of these calls: a change of
    // device is a removal, then at most one creation.
    void removeDevice();
    // Reads the model's device into records and queues the build of its whole tree; nothing
    // without a device-state snapshot.
    void createDevice();
    void createUnsupportedDevice(const UnsupportedDevice& device);
    void createUnsupportedDevice(const DeviceState& state);
    // Queues the task; on the network thread it runs with the current tree, and not at all
    // while there is none.
    void addModelTaskWithDevice(std::function<void(std::shared_ptr<Aes70Device>)> task);
    // The output's block, or both blocks of a pair, show the mix routed to it: its `vov::MixId`,
    // or 0 for none (the routing sources' own values).
    void updateRoutedSource(const vov::DestinationId& destination, int mixId);

    // Message thread: the input's phantom power changed. The phone may not start the input's auto
    // gain until three seconds after the last change; then the input gets back what the model
    // allows, unless the tree was replaced meanwhile. Nothing is held while no device is shown.
    void temporarilyDisableAutoGainStart(vov::SourceId source);
    // Message thread: the cache's readings as one batch of level updates to the tree, which
    // leaves as one write per connection; the cache is emptied.
    void updateLevels();

    std::string getPublicKeyHex() const;
    std::uint16_t getSecurePort() const noexcept { return securePort; }
    std::uint16_t getInsecurePort() const noexcept { return insecurePort; }
    bool isShutDown() const noexcept { return shutDown.load(); }

private:
    struct Network;

    void handleRemoteConnectionRequest(const std::string& publicKey, const std::string& encryptedName);
    void handleRemoteConnectionRequestResponse(const juce::String& publicKey, bool accepted);
    void handleScanningCancelled();
    void handleQrDataVerification(const std::string& answer);
    void handleUpdateRemoteConnectionCount(const std::string& publicKey, bool opened);
    void confirmRemoval();
    void respondToRemoteConnectionRequest(korvalund::oca::Decision decision);
    void respondToQrDataVerification(korvalund::oca::Decision decision);
    void updateOnboardingState(korvalund::oca::OnboardingState state);
    void show(Modal::Dialog dialog);
    void setAutoGainStartEnabled(vov::SourceId source, bool enabled);

    Model& model;
    korvalund::ActionDispatcher dispatcher;
    std::unique_ptr<korvalund::crypto::KeyPair> keyPair;
    std::unique_ptr<korvalund::crypto::OnboardingAttempt> onboardingAttempt;
    std::shared_ptr<Aes70AuthenticationAdapter> authenticationAdapter;
    std::shared_ptr<Aes70RemoteActionHandler> remoteActions;
    Aes70MaxMeterLevelsCache meterLevels;
    // Counts the trees asked for, so that a late end of a hold-off leaves a newer tree alone.
    std::uint64_t deviceGeneration = 0;
    std::unique_ptr<AutoGainStartHoldOff> autoGainStartHoldOff;
    std::atomic<bool> shutDown { false };
    std::uint16_t securePort = 0;
    std::uint16_t insecurePort = 0;
    // Last: its thread uses the members above.
    std::unique_ptr<Network> network;
};

} // namespace tamberly
