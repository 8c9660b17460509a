#pragma once

// The remote-control server. Its network thread runs the event loop with both endpoints: the
// insecure one carries only the pairing agent and the advertisement, the secure one the tree of
// the shown interface for paired phones. The message thread hands work over through the task
// queue; the network thread answers only through the action bus. The server reads and writes its
// secret key through the credential store; the settings file keeps it where no store does.

#include "app/remote/Aes70MaxMeterLevelsCache.h"
#include "app/remote/Aes70MeterPlan.h"
#include "app/remote/Aes70ServerUpdates.h"
#include "app/remote/AutoGainStartHoldOff.h"
#include "app/remote/Countdown.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/oca/AuthenticationAgent.h"
#include "korvalund/oca/Endpoints.h"
#include "model/Modal.h"
#include "vov/Identifiers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace aes70
{
class io_connection_interface;
} // namespace aes70

namespace korvalund::crypto
{
class KeyPair;
class OnboardingAttempt;
} // namespace korvalund::crypto

namespace korvalund::oca
{
struct CustomChannelName;
struct CustomMixName;
class AuthenticationModel;
class DeviceControlAdapter;
enum class Decision : std::int32_t;
enum class OnboardingState : std::int32_t;
} // namespace korvalund::oca

namespace tamberly
{

class Aes70AuthenticationAdapter;
class Aes70Device;
class Aes70ModelListener;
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
    // A pairing is tied to the connection that asked: only its answer to the QR code counts, and
    // it ends when that connection closes. Meanwhile other requests wait their turn, so each of
    // its two steps (the user's decision, then the phone's answer) waits this long at most, counted
    // from when the user is shown it; then the pairing ends as if refused, and its dialog closes. A
    // request that waits its turn longer than this without being shown is refused: its phone hears
    // why (the state reads "pending" or "scanning") instead of being closed without a word.
    static constexpr std::chrono::seconds pairingStepTimeLimit { 120 };
    // The requests that wait their turn behind the one the user is asked about: the user faces at
    // most this many dialogs more. Any request beyond is refused at once, so that its phone knows
    // to ask again; a request whose address waited its turn after its last answer takes the place
    // of the newest that did not. Every stranger may have an address of its own, so no share per
    // address bounds the list; and a crowd that asks again the moment it is answered would win
    // every place that frees, but never waits its turn, which a phone asking again a moment after
    // a refusal does (the pairing endpoint judges it, and keeps such a phone's connection among
    // the crowd's churn). Among those that wait their turn, the first to ask goes first: strangers
    // that wait theirs each time cannot be told from phones, and share the user's answers.
    static constexpr std::size_t waitingRequestLimit = 4;

    struct Options
    {
        korvalund::oca::PortRange securePorts = korvalund::oca::securePortRange;
        korvalund::oca::PortRange insecurePorts = korvalund::oca::insecurePortRange;
        // Closed when the challenge has not completed by then.
        std::uint64_t challengeTimeoutMs = 10'000;
        // A pairing connection that sends no complete message for this long is closed, unless it
        // keeps alive or the server waits on its request.
        std::uint64_t pairingMessageTimeoutMs = static_http::websocket_upgrade::default_message_timeout_ms;
        // The longest the pairing endpoint waits on a request for the server before it closes the
        // connection: beyond the server's own limits, whose answers come first.
        std::uint64_t pairingLongestWaitMs = static_http::websocket_upgrade::default_longest_wait_ms;
        // How long after the pairing endpoint last turned an address away (refused its request, or
        // closed its connection for a newcomer) the address waited its turn.
        std::chrono::milliseconds pairingPatience { libuv::tcp::connection_slots::default_patience_ms };
        // The server's countdowns: the auto-gain start hold-off's and the pairing's time limit.
        MakeCountdown countdowns = messageThreadCountdowns();
        // Runs the event loop on the network thread until it stops; uv_run when empty. An
        // exception out of it is the loop failing.
        std::function<void(uv_loop_t&)> runLoop;
    };

    // Message thread. Throws std::runtime_error when the key cannot be read or kept, or no port
    // opens; the paired phones are then left as they were. The bus outlives the server.
    Aes70Server(Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store, Options options);
    Aes70Server(Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store);
    // Message thread: the server, or none when it cannot start; then the log, the bus and the
    // model say why, and the paired phones are left as they were. A server that fails later says
    // so in the model too, as it ends.
    static std::unique_ptr<Aes70Server> create(
        Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store, Options options);
    static std::unique_ptr<Aes70Server> create(
        Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store);
    // Message thread: ends the pairing in progress (its dialog closes), stops the network thread
    // (closing the listeners and the advertisement first when that has not happened yet) and
    // joins it.
    ~Aes70Server() override;
    Aes70Server(const Aes70Server&) = delete;
    Aes70Server& operator=(const Aes70Server&) = delete;

    void handleAction(const korvalund::Action& action) override;
    // Message thread: the main window's dialog changed. Only the user's answer, the phone or the
    // step's time limit ends a pairing, never a dialog the program closed: the pairing's step shows
    // again in the main window as soon as no other dialog does, and as one the user may not close.
    // Without a phone waiting, no pairing dialog holds the window.
    void followMainWindowDialog();
    // Message thread: queues the replacement of the authorised keys by the model's paired phones.
    void updateAuthorisedKeys();
    // Message thread: queues the work for the network thread; false, and it never runs, once the
    // server has shut down. The tasks of one turn of the message loop leave together when the turn
    // ends, so that the network thread runs them in one corked run: a phone receives what one
    // burst of model changes did in one write.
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

    // Message thread: the tree follows the model. Each update queues one task that changes its
    // block when the current tree has it; none is kept for a later tree, which is built from the
    // model's values of its own time.
#define TAMBERLY_DECLARE_INPUT_UPDATE(name, Value, operation) void name(const vov::SourceId& source, Value value);
    TAMBERLY_REMOTE_INPUT_UPDATES(TAMBERLY_DECLARE_INPUT_UPDATE)
#undef TAMBERLY_DECLARE_INPUT_UPDATE
#define TAMBERLY_DECLARE_OUTPUT_UPDATE(name, Value, operation)                                                         \
    void name(const vov::DestinationId& destination, Value value);
    TAMBERLY_REMOTE_OUTPUT_UPDATES(TAMBERLY_DECLARE_OUTPUT_UPDATE)
#undef TAMBERLY_DECLARE_OUTPUT_UPDATE
#define TAMBERLY_DECLARE_MIX_UPDATE(name, Value, operation) void name(const vov::MixId& mix, Value value);
    TAMBERLY_REMOTE_MIX_UPDATES(TAMBERLY_DECLARE_MIX_UPDATE)
#undef TAMBERLY_DECLARE_MIX_UPDATE
#define TAMBERLY_DECLARE_MIXER_CHANNEL_UPDATE(name, Value, operation)                                                  \
    void name(const vov::MixId& mix, const vov::SourceId& source, Value value);
    TAMBERLY_REMOTE_MIXER_CHANNEL_UPDATES(TAMBERLY_DECLARE_MIXER_CHANNEL_UPDATE)
#undef TAMBERLY_DECLARE_MIXER_CHANNEL_UPDATE
#define TAMBERLY_DECLARE_DEVICE_UPDATE(name, Value, operation) void name(Value value);
    TAMBERLY_REMOTE_MAIN_OUTPUTS_UPDATES(TAMBERLY_DECLARE_DEVICE_UPDATE)
    TAMBERLY_REMOTE_SETTINGS_UPDATES(TAMBERLY_DECLARE_DEVICE_UPDATE)
#undef TAMBERLY_DECLARE_DEVICE_UPDATE
    // The state, and with it the phantom-power control: the phone cannot switch phantom power
    // while the input's auto gain runs. The only writer of that enable during auto gain.
    void updateAutoGainState(const vov::SourceId& source, korvalund::oca::AutoGainState state);
    // The range the input's gain has now; a gain it leaves outside moves to the nearer end.
    void updateInputGainRange(const vov::SourceId& source, utils::Decibels minimum, utils::Decibels maximum);
    // The switch, then the amount.
    void updateConsole(const vov::SourceId& source, bool on, std::uint32_t amount);
    void updateDrive(const vov::SourceId& source, bool on, std::uint32_t amount);
    void updateImpedanceStateEnabled(const vov::SourceId& source, korvalund::oca::ImpedanceMode mode, bool enabled);
    // Every input block.
    void updatePeakwardEnabled(bool enabled);
    void updateVelvaneModePresenceDriveEnabled(bool enabled);
    void updateMultiChannelAutoGainSelectionStates(std::set<vov::SourceId> selected);
    void updateMultiChannelAutoGainStage(korvalund::oca::MultiChannelAutoGainStage stage);
    // In order; stops at the first input the tree lacks.
    void updateInputCustomNames(std::vector<korvalund::oca::CustomChannelName> names);
    void updateMixCustomName(korvalund::oca::CustomMixName name);
    // Every mix's channel of each name's source, where the mix has it.
    void updateMixerChannelCustomNamesForAllMixes(std::vector<korvalund::oca::CustomChannelName> names);
    void updateMixerAvailability(bool available);
    // Under one cork each: the block and the mix's new order leave together.
    void addMixerChannelToMix(const vov::MixId& mix, const vov::SourceId& source);
    void removeMixerChannelFromMix(const vov::MixId& mix, const vov::SourceId& source);
    // The shown device changed: the old tree goes, then the new one, if any, is built.
    void connectedDeviceChanged();

    // Message thread: the input's phantom power changed. The phone may not start the input's auto
    // gain until three seconds after the last change; then the input gets back what the model
    // allows, unless the tree was replaced meanwhile. Nothing is held while no device is shown.
    void temporarilyDisableAutoGainStart(vov::SourceId source);
    // Message thread: the cache's readings as one batch of level updates to the tree, which
    // leaves as one write per connection; the cache is emptied. The batch is handed to the network
    // thread at once, not at the turn's end, yet behind the tasks this turn queued before it.
    void updateLevels();

    std::string getPublicKeyHex() const;
    std::uint16_t getSecurePort() const noexcept
    {
        return securePort;
    }
    std::uint16_t getInsecurePort() const noexcept
    {
        return insecurePort;
    }
    bool isShutDown() const noexcept
    {
        return shutDown.load();
    }
    // Message thread: the requests that wait their turn behind the one the user is asked about.
    std::size_t getWaitingRequestCount() const noexcept
    {
        return waitingRequests.size();
    }

private:
    struct Network;
    class TurnTasks;
    class NextRequest;
    struct WaitingRequest
    {
        std::string publicKey;
        // As the phone's box held it.
        std::string name;
        std::uint64_t requester = 0;
        bool waitedItsTurn = false;
        // Refuses it once it has waited a step's time without being shown.
        std::unique_ptr<Countdown> timeLimit;
    };

    void stopFollowingModel();
    // Shows the request to the user, lists it to wait its turn, or refuses it.
    void handleRemoteConnectionRequest(
        const std::string& publicKey, const std::string& encryptedName, std::uint64_t requester, bool waitedItsTurn);
    // The phone's name from its box, or none when the request names no phone.
    std::optional<std::string> openName(const std::string& publicKey, const std::string& encryptedName) const;
    void listWaitingRequest(WaitingRequest request);
    void askAbout(const std::string& publicKey, const std::string& name, std::uint64_t requester);
    // Once no pairing is in progress: the first waiting request.
    void askNextWaitingRequest();
    // Refuses the waiting request of the requester and takes it off the list.
    void refuseWaitingRequest(std::uint64_t requester);
    // Tells the network thread whether the list is full, when that changed.
    void followListFullness();
    void handleRemoteConnectionRequestResponse(const juce::String& publicKey, bool accepted);
    // The dialog of the pairing's step the user is to see now: its request, then its code; none
    // while no pairing is in progress.
    std::optional<Modal::Dialog> getPairingStep() const;
    void handleQrDataVerification(const std::string& answer, std::uint64_t requester);
    void handleRequesterLeft(std::uint64_t requester);
    void handleUpdateRemoteConnectionCount(const std::string& publicKey, bool opened);
    void confirmRemoval();
    void restartPairingTimeLimit();
    // The pairing in progress ends unfinished: the pending phone goes and the dialog closes; a
    // requester still waiting for the user's decision is refused.
    void abandonPairing();
    // Its dialogs close, and the next waiting request is asked about.
    void endPairing();
    // Queues the task for the pairing endpoint's connection of the requester, if it is still open.
    void addPairingConnectionTask(std::uint64_t requester, std::function<void(aes70::io_connection_interface&)> task);
    void respondToRemoteConnectionRequest(std::uint64_t requester, korvalund::oca::Decision decision);
    void respondToQrDataVerification(std::uint64_t requester, korvalund::oca::Decision decision);
    void updateOnboardingState(korvalund::oca::OnboardingState state);
    void show(Modal::Dialog dialog);
    void setAutoGainStartEnabled(vov::SourceId source, bool enabled);

    template <class Operation>
    void updateInput(const vov::SourceId& source, Operation operation);
    template <class Operation>
    void updateEveryInput(Operation operation);
    template <class Operation>
    void updateOutput(const vov::DestinationId& destination, Operation operation);
    template <class Operation>
    void updateMix(const vov::MixId& mix, Operation operation);
    template <class Operation>
    void updateMixerChannel(const vov::MixId& mix, const vov::SourceId& source, Operation operation);
    template <class Operation>
    void updateMainOutputs(Operation operation);

    Model& model;
    korvalund::ActionDispatcher dispatcher;
    // The caller's bus, for what must still arrive once the server has gone.
    const korvalund::ActionDispatcher& givenBus;
    std::unique_ptr<korvalund::crypto::KeyPair> keyPair;
    std::unique_ptr<korvalund::crypto::OnboardingAttempt> onboardingAttempt;
    // The connection that asked for the pairing in progress.
    std::uint64_t pairingRequester = 0;
    // Requests that came while a pairing was in progress, in the order they are to be shown; one
    // per connection, at most `waitingRequestLimit`.
    std::deque<WaitingRequest> waitingRequests;
    // What the network thread was last told of the list.
    bool listFull = false;
    std::unique_ptr<NextRequest> nextRequest;
    MakeCountdown makeCountdown;
    // Made at the first pairing and kept: it may run out after its pairing ended, which changes
    // nothing, and each step of the next pairing starts it again.
    std::unique_ptr<Countdown> pairingTimeLimit;
    std::shared_ptr<Aes70AuthenticationAdapter> authenticationAdapter;
    std::shared_ptr<Aes70RemoteActionHandler> remoteActions;
    Aes70MaxMeterLevelsCache meterLevels;
    Aes70MeterPlan meterPlan { model, meterLevels };
    // Secure connections past their challenge, whichever phone holds them.
    int openPhoneConnections = 0;
    // Counts the trees asked for, so that a late end of a hold-off leaves a newer tree alone.
    std::uint64_t deviceGeneration = 0;
    std::unique_ptr<AutoGainStartHoldOff> autoGainStartHoldOff;
    std::atomic<bool> shutDown { false };
    std::uint16_t securePort = 0;
    std::uint16_t insecurePort = 0;
    // Last: its thread uses the members above.
    std::unique_ptr<Network> network;
    // Hands its tasks to the network's queue.
    std::unique_ptr<TurnTasks> turnTasks;
    // Registered once the network thread runs, removed first.
    std::unique_ptr<Aes70ModelListener> modelListener;
};

} // namespace tamberly
