#include "app/remote/Aes70Server.h"

#include <algorithm>

#include "korvalund/platform/ThreadCheck.h"

#include "Aes70AuthenticationAdapter.h"
#include "Aes70ModelListener.h"

#include "app/remote/Aes70Device.h"
#include "app/remote/RemoteDeviceConfiguration.h"

#include "app/remote/Aes70DeviceControlAdapter.h"
#include "app/remote/Aes70RemoteActions.h"

#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "crypto/OnboardingAttempt.h"
#include "korvalund/oca/AuthenticationAgent.h"
#include "korvalund/oca/DeviceManager.h"
#include "libuv/WorkQueue.h"
#include "model/CredentialStore.h"
#include "model/Model.h"
#include "model/WindowDialogs.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/RemoteDeviceActions.h"
#include "utils/Log.h"
#include "utils/Thread.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace tamberly
{

namespace
{

using korvalund::oca::Decision;
using korvalund::oca::OnboardingState;

constexpr std::size_t longestPhoneName = 64;

// The pairing's own dialogs, whichever of them shows: the request and then the code to scan.
void closePairingDialogs(const korvalund::ActionDispatcher& bus)
{
    actions::closeModalDialogs(bus, { Modal::Dialog::connectMobileApp, Modal::Dialog::scanQrCode });
}

template <class ActionType, class... Args>
std::unique_ptr<ActionType> fromPhone(Args&&... args)
{
    auto action = std::make_unique<ActionType>(std::forward<Args>(args)...);
    action->origin = ActionOrigin::remoteControl;
    return action;
}

// The stored secret as a key pair, or none when it is not 64 hexadecimal digits of a key.
std::unique_ptr<korvalund::crypto::KeyPair> keyPairFromSecret(const juce::String& stored)
{
    if (stored.length() != 64)
        return nullptr;
    auto bytes = korvalund::crypto::hexToString(stored.toStdString());
    if (! bytes || bytes->size() != korvalund::crypto::keyBytes)
        return nullptr;
    std::array<std::uint8_t, korvalund::crypto::keyBytes> secret {};
    std::copy(bytes->begin(), bytes->end(), secret.begin());
    sodium_memzero(bytes->data(), bytes->size());
    auto pair = std::make_unique<korvalund::crypto::KeyPair>(secret);
    sodium_memzero(secret.data(), secret.size());
    return pair;
}

bool isUsablePublicKey(const std::string& hex)
{
    const auto bytes = hex.size() == 64 ? korvalund::crypto::hexToString(hex) : std::nullopt;
    return bytes && korvalund::crypto::PublicKey::fromBytes(*bytes).has_value();
}

// The store that holds the server's key did not give it, or did not take a new one.
struct KeyUnavailable : std::runtime_error
{
    KeyUnavailable(const std::string& what, const utils::Error& cause)
        : std::runtime_error(what + cause.what())
        , isStoreLocked(cause.is<credentials::StoreLocked>())
    {
    }

    // Then the user can mend it by unlocking the keyring.
    bool isStoreLocked;
};

// The server's key pair from the store; a new one, stored, when none is usable, and then every
// paired phone is forgotten (their pairing was with the old key). A store that cannot be read or
// written fails the start instead: taking it for "no key" would unpair every phone. A locked
// store is one that cannot be read, however it answers a write later.
std::unique_ptr<korvalund::crypto::KeyPair> loadKeyPair(Model& model, CredentialStore& store)
{
    const auto stored = store.read(credentials::remoteConnectionKeyName);
    if (! stored)
        throw KeyUnavailable("The remote connection key could not be read: ", stored.error());
    auto pair = stored->has_value() ? keyPairFromSecret(**stored) : nullptr;
    if (pair == nullptr)
    {
        pair = std::make_unique<korvalund::crypto::KeyPair>();
        const auto& secret = pair->getSecretKey();
        const juce::String hex(korvalund::crypto::stringToHex(std::string(secret.begin(), secret.end())));
        if (const auto written = store.write(credentials::remoteConnectionKeyName, hex); ! written)
            throw KeyUnavailable("The remote connection key could not be stored: ", written.error());
        model.removeRemoteClientsIf([](const RemoteClient&) { return true; });
        utils::log::info("remote control", "a new server key was made; paired phones must pair again");
    }
    const auto& secret = pair->getSecretKey();
    model.setRemoteConnectionKey(korvalund::crypto::stringToHex(std::string(secret.begin(), secret.end())));
    // In one change: each change rebuilds what shows the paired phones, so one by one the start
    // grew with the square of their number.
    model.removeRemoteClientsIf([](const RemoteClient& client) { return ! isUsablePublicKey(client.publicKey); });
    return pair;
}

// One secure connection's client: its place in the phone's connection count from the completed
// challenge until the connection ends. It reports through the server's own bus: a copy of the bus
// drops what it posted when it goes, and would go on the network thread.
class ConnectedClientContext
{
public:
    ConnectedClientContext(const korvalund::ActionDispatcher& dispatcher, std::string clientKey)
        : dispatcher(dispatcher)
        , clientKey(std::move(clientKey))
    {
    }
    ~ConnectedClientContext()
    {
        if (connected)
            count(oca::actions::UpdateRemoteConnectionCount::Operation::connectionClosed);
    }
    ConnectedClientContext(const ConnectedClientContext&) = delete;
    ConnectedClientContext& operator=(const ConnectedClientContext&) = delete;

    void onChallengeComplete(std::string_view address)
    {
        if (std::exchange(connected, true))
            return;
        count(oca::actions::UpdateRemoteConnectionCount::Operation::connectionOpened);
        dispatcher.dispatch(fromPhone<oca::actions::RememberRemoteClientAddress>(clientKey, std::string(address)));
    }

private:
    void count(oca::actions::UpdateRemoteConnectionCount::Operation operation) const
    {
        dispatcher.dispatch(fromPhone<oca::actions::UpdateRemoteConnectionCount>(clientKey, operation));
    }

    const korvalund::ActionDispatcher& dispatcher;
    std::string clientKey;
    bool connected = false;
};

// The server's task queue: each burst of tasks runs with the secure device corked, so that a
// phone receives what one burst changes in one write.
class BurstQueue : public libuv::work_queue
{
public:
    using libuv::work_queue::work_queue;

    // Before the loop runs.
    void corkDuringBursts(aes70::dynamic_device::device_impl& device) { corked = &device; }

protected:
    void run() override
    {
        if (corked == nullptr)
        {
            work_queue::run();
            return;
        }
        const Aes70Device::UpdateGuard guard(*corked);
        work_queue::run();
    }

private:
    aes70::dynamic_device::device_impl* corked = nullptr;
};

} // namespace

// The message thread's tasks of one turn of the loop, handed over as one burst once the turn ends.
class Aes70Server::TurnTasks : private juce::AsyncUpdater
{
public:
    explicit TurnTasks(libuv::work_queue& queue)
        : queue(queue)
    {
    }
    ~TurnTasks() override { cancelPendingUpdate(); }
    TurnTasks(const TurnTasks&) = delete;
    TurnTasks& operator=(const TurnTasks&) = delete;

    void add(std::function<void()> task)
    {
        KC_ASSERT_MESSAGE_THREAD();
        tasks.push_back(std::move(task));
        if (tasks.size() == 1)
            triggerAsyncUpdate();
    }

    // A task that needs no company, such as a meter batch thirty times a second: waiting for the
    // turn's end would cost the message thread a wake-up of its own per batch. It still queues
    // behind what this turn added before it, so that the network thread keeps their order.
    void addAlone(std::function<void()> task)
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (tasks.empty())
            queue.add(std::move(task));
        else
            tasks.push_back(std::move(task));
    }

    // Hands over what waits now, without waiting for the turn to end.
    void flush()
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override
    {
        if (! tasks.empty())
            queue.add_burst(std::exchange(tasks, {}));
    }

    libuv::work_queue& queue;
    std::vector<std::function<void()>> tasks;
};

// Asks about the next waiting request once the pairing that ended has been answered: its answer
// goes to its own requester, which the next request replaces.
class Aes70Server::NextRequest : private juce::AsyncUpdater
{
public:
    explicit NextRequest(Aes70Server& server)
        : server(server)
    {
    }
    ~NextRequest() override { cancelPendingUpdate(); }
    NextRequest(const NextRequest&) = delete;
    NextRequest& operator=(const NextRequest&) = delete;

    void trigger() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override { server.askNextWaitingRequest(); }

    Aes70Server& server;
};

namespace
{

// What the model allows the phone's start of an input's auto gain: on the Zeq Zenth an input set
// to line has no auto gain.
bool isAutoGainStartAllowed(const Model& model, vov::SourceId source)
{
    constexpr vov::ProductId zeqZenth = 0x4E1E;
    if (model.getProductId() != zeqZenth)
        return true;
    const auto input = model.getInputChannel(source);
    return ! input || input->controls.mode != InputChannel::Mode::line;
}

} // namespace

juce::String makePhoneName(std::string_view decrypted)
{
    const auto* const text = decrypted.data();
    const auto size = static_cast<int>(decrypted.size());
    // Bytes that are no UTF-8 keep only their printable ASCII.
    juce::String decoded;
    if (juce::CharPointer_UTF8::isValidString(text, size))
        decoded = juce::String::fromUTF8(text, size);
    else
        for (const auto byte : decrypted)
            if (static_cast<unsigned char>(byte) < 0x80)
                decoded += juce::String::charToString(static_cast<juce::juce_wchar>(byte));
    juce::String name;
    for (const auto character : decoded)
    {
        if (name.length() >= static_cast<int>(longestPhoneName))
            break;
        const bool control
            = character < 0x20 || (character >= 0x7F && character < 0xA0) || character == 0x2028 || character == 0x2029;
        if (! control)
            name += juce::String::charToString(character);
    }
    return name;
}

struct Aes70Server::Network
{
    Network(Aes70Server& server, const Options& options)
        : server(server)
        , runLoop(options.runLoop)
    {
        registrationReports->bus = &server.dispatcher;
        if (const auto status = uv_loop_init(&loop); status != 0)
            throw std::runtime_error(std::string("The event loop could not start: ") + uv_strerror(status));
        try
        {
            build(options);
        }
        catch (...)
        {
            release();
            throw;
        }
    }

    ~Network() { release(); }

    void build(const Options& options)
    {
        queue = std::make_unique<BurstQueue>(loop);
        aes70::secretstream::limits limits;
        limits.challenge_timeout_ms = options.challengeTimeoutMs;
        secure = std::make_unique<korvalund::oca::Aes70SecureEndpoint>(
            loop, [this]() -> const std::vector<std::string>& { return authorisedKeys; },
            [this](std::string_view hex) { return openSession(hex); }, options.securePorts, limits);
        queue->corkDuringBursts(secure->getDevice());
        const auto securePort = secure->queryHttpPort();
        insecure = std::make_unique<korvalund::oca::Aes70InsecureEndpoint>(
            loop, server.keyPair->getPublicKey(), securePort,
            // The advertisement's worker is shared by every server of the process and may report
            // after this server has gone: the report passes through a gate that the server closes.
            [gate = registrationReports](const zeroconf::RegistrationOutcome& outcome)
            {
                const std::lock_guard lock(gate->mutex);
                if (gate->bus != nullptr)
                    reportRegistration(*gate->bus, outcome);
            },
            options.insecurePorts, options.pairingMessageTimeoutMs, options.pairingLongestWaitMs,
            static_cast<std::uint64_t>(options.pairingPatience.count()));
        deviceManager
            = secure->getDevice().create_manager<korvalund::oca::DeviceManager>(korvalund::oca::DeviceManagerConfig {});
        // On the device before the loop runs, so that no phone finds the endpoint without it.
        agent = korvalund::oca::makeAuthenticationAgent(insecure->getDevice(), server.authenticationAdapter);
        agent->updateOnboardingState(OnboardingState::ready);
    }

    static void reportRegistration(
        const korvalund::ActionDispatcher& dispatcher, const zeroconf::RegistrationOutcome& outcome)
    {
        if (outcome)
        {
            dispatcher.dispatch<actions::NotifyMdnsRegistrationSuccess>(
                outcome->role, outcome->registeredName, outcome->nameConflict);
            return;
        }
        using When = actions::NotifyMdnsRegistrationFailure::When;
        const auto& error = outcome.error();
        dispatcher.dispatch<actions::NotifyMdnsRegistrationFailure>(error.role,
            error.phase == zeroconf::ServiceRegistrationError::registrationCallFailed ? When::duringCall
                                                                                      : When::afterCall,
            error.name);
    }

    std::optional<korvalund::oca::Aes70SecureEndpoint::Session> openSession(std::string_view hex)
    {
        const auto bytes = korvalund::crypto::hexToString(hex);
        const auto phone = bytes ? korvalund::crypto::PublicKey::fromBytes(*bytes) : std::nullopt;
        const auto shared = phone ? server.keyPair->makeSharedKey(*phone) : std::nullopt;
        if (! shared)
            return std::nullopt;
        korvalund::oca::Aes70SecureEndpoint::Session session;
        std::copy(shared->transmitKey().begin(), shared->transmitKey().end(), session.stream_key.begin());
        auto context = std::make_shared<ConnectedClientContext>(server.dispatcher, std::string(hex));
        session.on_open = [client = context.get()](std::string_view address) { client->onChallengeComplete(address); };
        session.context = std::move(context);
        return session;
    }

    void start()
    {
        thread.start([this] { run(); });
    }

    void fail(const std::string& reason)
    {
        utils::log::error("remote control", reason);
        shutdown();
        server.dispatcher.dispatch<actions::TerminateNetworkThread>(reason);
    }

    // The network thread's body.
    void run()
    {
        try
        {
            if (runLoop)
                runLoop(loop);
            else
                uv_run(&loop, UV_RUN_DEFAULT);
        }
        catch (const std::exception& e)
        {
            fail(std::string("the network thread failed: ") + e.what());
        }
        catch (...)
        {
            fail("the network thread failed");
        }
        // Open connections end with the loop.
        libuv::tcp::connection::close_all(loop);
        uv_run(&loop, UV_RUN_DEFAULT);
    }

    // The network thread: no connection is accepted and no task runs any more.
    void shutdown()
    {
        currentDevice.reset();
        currentUnsupportedDevice.reset();
        queue->close();
        insecure->close();
        secure->close();
        server.shutDown = true;
    }

    void release() noexcept
    {
        {
            const std::lock_guard lock(registrationReports->mutex);
            registrationReports->bus = nullptr;
        }
        thread.stop();
        // Members holding handles go first; their close callbacks then run on this last turn.
        // The trees leave the secure device before it goes.
        currentDevice.reset();
        currentUnsupportedDevice.reset();
        agent.reset();
        deviceManager.reset();
        insecure.reset();
        secure.reset();
        queue.reset();
        uv_run(&loop, UV_RUN_DEFAULT);
        if (uv_loop_close(&loop) != 0)
            utils::log::error("remote control", "the event loop kept a handle open");
    }

    // Where the advertisement's outcome goes while the server lives.
    struct ReportGate
    {
        std::mutex mutex;
        const korvalund::ActionDispatcher* bus = nullptr;
    };

    Aes70Server& server;
    const std::shared_ptr<ReportGate> registrationReports = std::make_shared<ReportGate>();
    const std::function<void(uv_loop_t&)> runLoop;
    uv_loop_t loop {};
    std::unique_ptr<BurstQueue> queue;
    std::unique_ptr<korvalund::oca::Aes70SecureEndpoint> secure;
    std::unique_ptr<korvalund::oca::Aes70InsecureEndpoint> insecure;
    std::shared_ptr<korvalund::oca::DeviceManager> deviceManager;
    std::shared_ptr<korvalund::oca::AuthenticationModel> agent;
    // The paired phones' public keys; the network thread's own after the start.
    std::vector<std::string> authorisedKeys;
    // The network thread's own.
    std::shared_ptr<Aes70Device> currentDevice;
    std::shared_ptr<Aes70UnsupportedDevice> currentUnsupportedDevice;
    utils::Thread thread { "OCA Network Communications" };
};

Aes70Server::Aes70Server(Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store)
    : Aes70Server(model, dispatcher, store, Options {})
{
}

Aes70Server::Aes70Server(Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store, Options options)
    : model(model)
    , dispatcher(dispatcher)
    , givenBus(dispatcher)
    , keyPair(loadKeyPair(model, store))
    , nextRequest(std::make_unique<NextRequest>(*this))
    , makeCountdown(options.countdowns)
    , authenticationAdapter(std::make_shared<Aes70AuthenticationAdapter>(this->dispatcher))
    , remoteActions(std::make_shared<Aes70RemoteActionHandler>(model, this->dispatcher))
    , autoGainStartHoldOff(std::make_unique<AutoGainStartHoldOff>([this](vov::SourceId source)
          { setAutoGainStartEnabled(source, false); },
          [this](vov::SourceId source, std::uint64_t generation)
          {
              if (generation == deviceGeneration)
                  setAutoGainStartEnabled(source, isAutoGainStartAllowed(this->model, source));
          },
          options.countdowns))
{
    network = std::make_unique<Network>(*this, options);
    turnTasks = std::make_unique<TurnTasks>(*network->queue);
    network->authorisedKeys = model.getRemoteClientKeys();
    // Strangers elsewhere cannot connect from where a phone last got in, whichever run that was.
    for (const auto& client : model.getRemoteClients())
        network->secure->rememberPhoneAddress(client.publicKey, client.lastAddress);
    securePort = network->secure->queryHttpPort();
    insecurePort = network->insecure->queryHttpPort();
    network->start();
    this->dispatcher.addListener(*this);
    this->dispatcher.addListenerFor<actions::UpdateMeterLevels>(*this);
    // Hears the shown device at once: a server started while a device is shown builds its tree.
    modelListener = std::make_unique<Aes70ModelListener>(*this, model);
    model.addListener(*modelListener, true);
}

std::unique_ptr<Aes70Server> Aes70Server::create(
    Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store, Options options)
{
    KC_ASSERT_MESSAGE_THREAD();
    try
    {
        auto server = std::make_unique<Aes70Server>(model, dispatcher, store, std::move(options));
        model.setRemoteServerFailure(std::nullopt);
        return server;
    }
    catch (const std::exception& failure)
    {
        const auto* key = dynamic_cast<const KeyUnavailable*>(&failure);
        const auto cause = key == nullptr ? RemoteServerFailure::Cause::failed
            : key->isStoreLocked          ? RemoteServerFailure::Cause::keyringLocked
                                          : RemoteServerFailure::Cause::keyUnavailable;
        utils::log::error("remote control", std::string("The remote-control server did not start: ") + failure.what());
        model.setRemoteServerFailure(RemoteServerFailure { cause, juce::String(failure.what()) });
        dispatcher.dispatch<actions::NotifyOcaServerInitialisationFailure>(juce::String(failure.what()));
        return nullptr;
    }
}

std::unique_ptr<Aes70Server> Aes70Server::create(
    Model& model, korvalund::ActionDispatcher& dispatcher, CredentialStore& store)
{
    return create(model, dispatcher, store, Options {});
}

Aes70Server::~Aes70Server()
{
    // Nobody is asked about a waiting phone once the server goes.
    waitingRequests.clear();
    nextRequest.reset();
    stopFollowingModel();
    dispatcher.removeListener(*this);
    // Nothing is left to answer the pairing in progress, and its dialog would wait for nothing.
    if (onboardingAttempt != nullptr)
        abandonPairing();
    autoGainStartHoldOff.reset();
    pairingTimeLimit.reset();
    // What this turn queued runs before the shutdown.
    turnTasks->flush();
    turnTasks.reset();
    if (! shutDown)
        network->queue->add(
            [net = network.get()]
            {
                net->shutdown();
                uv_stop(&net->loop);
            });
    network.reset();
}

bool Aes70Server::addTask(std::function<void()> task)
{
    if (shutDown)
        return false;
    turnTasks->add(std::move(task));
    return true;
}

std::shared_ptr<korvalund::oca::DeviceControlAdapter> Aes70Server::makeDeviceControlAdapter() const
{
    // The model is the message thread's, so the check waits for it; actions that pass then
    // take the bus's own way there, in the order the phone made them.
    return std::make_shared<Aes70DeviceControlAdapter>(
        [handler = std::weak_ptr(remoteActions)](std::unique_ptr<korvalund::Action> action)
        {
            juce::MessageManager::callAsync(
                [handler, held = std::make_shared<std::unique_ptr<korvalund::Action>>(std::move(action))]
                {
                    if (const auto locked = handler.lock())
                        locked->passFromPhone(std::move(*held));
                });
        });
}

std::string Aes70Server::getPublicKeyHex() const
{
    return keyPair->getPublicKey().toHexString();
}

void Aes70Server::updateAuthorisedKeys()
{
    addTask(
        [net = network.get(), keys = model.getRemoteClientKeys()]() mutable { net->authorisedKeys = std::move(keys); });
}

void Aes70Server::removeDevice()
{
    ++deviceGeneration;
    addTask(
        [net = network.get()]
        {
            // The blocks leave one by one: a phone hears of it in one flush.
            const Aes70Device::UpdateGuard guard(net->secure->getDevice());
            net->currentDevice.reset();
            net->currentUnsupportedDevice.reset();
        });
}

void Aes70Server::createDevice()
{
    auto configuration = korvalund::oca::RemoteDeviceConfiguration::fromModel(model);
    if (! configuration)
        return;
    ++deviceGeneration;
    addTask(
        [net = network.get(), adapter = makeDeviceControlAdapter(), configuration = std::move(*configuration)]() mutable
        {
            buildAes70Device(
                net->currentDevice, net->secure->getDevice(), std::move(adapter), std::move(configuration));
        });
}

void Aes70Server::createUnsupportedDevice(const UnsupportedDevice& device)
{
    addTask(
        [net = network.get(), config = korvalund::oca::makeUnsupportedDeviceInfoConfig(device)]
        {
            auto created = std::make_shared<Aes70UnsupportedDevice>(net->secure->getDevice(), config);
            net->currentUnsupportedDevice = std::move(created);
        });
}

void Aes70Server::createUnsupportedDevice(const DeviceState& state)
{
    addTask(
        [net = network.get(), config = korvalund::oca::makeUnsupportedDeviceInfoConfig(state)]
        {
            auto created = std::make_shared<Aes70UnsupportedDevice>(net->secure->getDevice(), config);
            net->currentUnsupportedDevice = std::move(created);
        });
}

void Aes70Server::addModelTaskWithDevice(std::function<void(std::shared_ptr<Aes70Device>)> task)
{
    addTask(
        [net = network.get(), task = std::move(task)]
        {
            if (auto device = net->currentDevice)
                task(std::move(device));
        });
}

void Aes70Server::updateRoutedSource(const vov::DestinationId& destination, int mixId)
{
    const auto output = model.getOutputChannel(destination);
    if (! output)
        return;
    const auto route = [this, mixId](const vov::DestinationId& id)
    {
        if (! id.isValid())
            return;
        addModelTaskWithDevice(
            [number = id.value(), mixId](std::shared_ptr<Aes70Device> device)
            {
                if (const auto block = device->findOutputChannel(number))
                    block->updateRoutedSource(mixId);
            });
    };
    if (const auto* pair = std::get_if<StereoOutputChannel>(&*output))
    {
        route(pair->left.id);
        route(pair->right.id);
    }
    else
        route(std::get<MonoOutputChannel>(*output).id);
}

void Aes70Server::stopFollowingModel()
{
    if (modelListener != nullptr)
        model.removeListener(*modelListener);
    modelListener.reset();
}

void Aes70Server::temporarilyDisableAutoGainStart(vov::SourceId source)
{
    if (model.hasDevice() && source.isValid())
        autoGainStartHoldOff->phantomPowerChanged(source, deviceGeneration);
}

void Aes70Server::setAutoGainStartEnabled(vov::SourceId source, bool enabled)
{
    addModelTaskWithDevice(
        [number = source.value(), enabled](std::shared_ptr<Aes70Device> device)
        {
            if (const auto input = device->findInputChannel(InputBlockKind::input, number))
                input->setAutoGainStartEnabled(enabled);
        });
}

void Aes70Server::updateLevels()
{
    auto batch = meterPlan.makeUpdates();
    meterLevels.clear();
    if (batch.updates.empty())
        return;
    if (shutDown)
        return;
    turnTasks->addAlone(
        [net = network.get(), batch = std::move(batch)]
        {
            if (const auto device = net->currentDevice)
            {
                const auto corked = device->queueUpdates();
                device->updateLevels(batch);
            }
        });
}

void Aes70Server::handleAction(const korvalund::Action& action)
{
    // The network thread has failed and ended: the model is left alone from here on, which only
    // the message thread may arrange, and the pairing in progress ends with the server.
    if (const auto* terminated = action.to<actions::TerminateNetworkThread>())
    {
        stopFollowingModel();
        waitingRequests.clear();
        if (onboardingAttempt != nullptr)
            abandonPairing();
        model.setRemoteServerFailure(
            RemoteServerFailure { RemoteServerFailure::Cause::failed, juce::String(terminated->reason) });
        return;
    }
    if (const auto* meters = action.to<actions::UpdateMeterLevels>())
    {
        // Thirty times a second the levels would be read against the model and queued for the
        // network thread: not while no phone holds a connection to see them.
        if (openPhoneConnections == 0)
            return;
        meterLevels.updateLevels(meters->levels);
        updateLevels();
        return;
    }
    if (remoteActions->handle(action))
        return;
    if (const auto* request = action.to<oca::actions::RequestRemoteConnection>())
        handleRemoteConnectionRequest(
            request->publicKey, request->requestData, request->requester, request->waitedItsTurn);
    else if (const auto* answer = action.to<oca::actions::VerifyQrData>())
        handleQrDataVerification(answer->qrData, answer->requester);
    else if (const auto* left = action.to<oca::actions::RemoteConnectionRequesterLeft>())
        handleRequesterLeft(left->requester);
    else if (const auto* response = action.to<actions::SendPendingRemoteConnectionResponse>())
        handleRemoteConnectionRequestResponse(
            response->publicKey, response->response == actions::SendPendingRemoteConnectionResponse::Response::accept);
    else if (const auto* count = action.to<oca::actions::UpdateRemoteConnectionCount>())
        handleUpdateRemoteConnectionCount(count->publicKey,
            count->operation == oca::actions::UpdateRemoteConnectionCount::Operation::connectionOpened);
    else if (const auto* address = action.to<oca::actions::RememberRemoteClientAddress>())
        model.updateRemoteClientLastAddress(juce::String(address->publicKey), address->address);
    else if (const auto* initiate = action.to<actions::removeRemoteDevice::Initiate>())
        model.setRemoteClientToRemove(juce::String(initiate->publicKey));
    else if (action.to<actions::removeRemoteDevice::Cancel>() != nullptr)
        model.setRemoteClientToRemove(std::nullopt);
    else if (action.to<actions::removeRemoteDevice::Confirm>() != nullptr)
        confirmRemoval();
}

void Aes70Server::handleRemoteConnectionRequest(
    const std::string& publicKey, const std::string& encryptedName, std::uint64_t requester, bool waitedItsTurn)
{
    // One pairing at a time, the others wait their turn: a request refused for that alone would
    // let anyone who keeps asking keep every other phone out.
    const bool inProgress = onboardingAttempt != nullptr || model.getPendingRemoteClient() || ! waitingRequests.empty();
    const bool full = waitingRequests.size() >= waitingRequestLimit;
    const auto displaced = std::find_if(waitingRequests.rbegin(), waitingRequests.rend(),
        [](const WaitingRequest& each) { return ! each.waitedItsTurn; });
    if (inProgress && full && (! waitedItsTurn || displaced == waitingRequests.rend()))
    {
        respondToRemoteConnectionRequest(requester, Decision::deny);
        return;
    }
    // A box that opens nothing takes no place.
    auto name = openName(publicKey, encryptedName);
    if (! name)
    {
        respondToRemoteConnectionRequest(requester, Decision::deny);
        return;
    }
    if (! inProgress)
    {
        askAbout(publicKey, *name, requester);
        return;
    }
    if (full)
        refuseWaitingRequest(displaced->requester);
    listWaitingRequest({ publicKey, std::move(*name), requester, waitedItsTurn, nullptr });
}

std::optional<std::string> Aes70Server::openName(const std::string& publicKey, const std::string& encryptedName) const
{
    const auto phone = korvalund::crypto::PublicKey::fromBytes(publicKey);
    if (! phone || encryptedName.size() < korvalund::crypto::nonceBytes)
        return std::nullopt;
    const std::string_view sealed(encryptedName);
    return keyPair->decryptFrom(
        *phone, sealed.substr(korvalund::crypto::nonceBytes), sealed.substr(0, korvalund::crypto::nonceBytes));
}

void Aes70Server::listWaitingRequest(WaitingRequest request)
{
    const auto requester = request.requester;
    // Those that waited their turn go before those that did not, each in the order they asked.
    const auto before = request.waitedItsTurn
        ? std::find_if(waitingRequests.begin(), waitingRequests.end(),
            [](const WaitingRequest& each) { return ! each.waitedItsTurn; })
        : waitingRequests.end();
    request.timeLimit = makeCountdown([this, requester] { refuseWaitingRequest(requester); });
    request.timeLimit->restart(pairingStepTimeLimit);
    waitingRequests.insert(before, std::move(request));
    addPairingConnectionTask(requester,
        [](aes70::io_connection_interface& connection)
        { connection.set_request_standing(aes70::request_standing::waiting); });
    followListFullness();
}

void Aes70Server::refuseWaitingRequest(std::uint64_t requester)
{
    const auto erased
        = std::erase_if(waitingRequests, [requester](const WaitingRequest& each) { return each.requester == requester; });
    if (erased == 0)
        return;
    respondToRemoteConnectionRequest(requester, Decision::deny);
    followListFullness();
}

void Aes70Server::followListFullness()
{
    const bool full = waitingRequests.size() >= waitingRequestLimit;
    if (full == std::exchange(listFull, full))
        return;
    addTask(
        [adapter = std::weak_ptr(authenticationAdapter), full]
        {
            if (const auto locked = adapter.lock())
                locked->setListFull(full);
        });
}

void Aes70Server::askNextWaitingRequest()
{
    while (onboardingAttempt == nullptr && ! model.getPendingRemoteClient() && ! waitingRequests.empty())
    {
        const auto next = std::move(waitingRequests.front());
        waitingRequests.pop_front();
        followListFullness();
        askAbout(next.publicKey, next.name, next.requester);
    }
}

void Aes70Server::askAbout(const std::string& publicKey, const std::string& name, std::uint64_t requester)
{
    const auto phone = korvalund::crypto::PublicKey::fromBytes(publicKey);
    if (! phone)
    {
        respondToRemoteConnectionRequest(requester, Decision::deny);
        return;
    }
    auto attempt
        = std::make_unique<korvalund::crypto::OnboardingAttempt>(*keyPair, *phone, makePhoneName(name).toStdString());
    model.addPendingRemoteClient(juce::String(phone->toHexString()),
        juce::String::fromUTF8(attempt->getDeviceName().c_str()),
        Token { juce::String(korvalund::crypto::stringToHex(attempt->getQrCodeData())) });
    show(Modal::Dialog::connectMobileApp);
    onboardingAttempt = std::move(attempt);
    pairingRequester = requester;
    // The user is asked about this connection now: a crowd that fills the endpoint takes its place
    // last, and the whole step is its own, however long it waited its turn.
    addPairingConnectionTask(requester,
        [](aes70::io_connection_interface& connection)
        {
            connection.set_request_standing(aes70::request_standing::shown);
            connection.set_waiting_for_server(true);
        });
    restartPairingTimeLimit();
    updateOnboardingState(OnboardingState::pending);
}

void Aes70Server::handleRemoteConnectionRequestResponse(const juce::String& publicKey, bool accepted)
{
    const auto pending = model.getPendingRemoteClient();
    if (! pending || juce::String(pending->publicKey) != publicKey
        || pending->state != PendingRemoteClient::State::awaitingApproval)
        return;
    if (accepted)
    {
        model.updatePendingRemoteClientState(publicKey, PendingRemoteClient::State::awaitingConnection);
        show(Modal::Dialog::scanQrCode);
        restartPairingTimeLimit();
        updateOnboardingState(OnboardingState::scanning);
        respondToRemoteConnectionRequest(pairingRequester, Decision::approve);
        return;
    }
    model.updatePendingRemoteClientState(publicKey, PendingRemoteClient::State::requestRejected);
    endPairing();
    respondToRemoteConnectionRequest(pairingRequester, Decision::deny);
}

std::optional<Modal::Dialog> Aes70Server::getPairingStep() const
{
    const auto pending = onboardingAttempt != nullptr ? model.getPendingRemoteClient() : std::nullopt;
    if (! pending)
        return std::nullopt;
    if (pending->state == PendingRemoteClient::State::awaitingApproval)
        return Modal::Dialog::connectMobileApp;
    if (pending->state == PendingRemoteClient::State::awaitingConnection)
        return Modal::Dialog::scanQrCode;
    return std::nullopt;
}

void Aes70Server::followMainWindowDialog()
{
    const auto step = getPairingStep();
    const auto shown = windowDialogs::getShown(model, Window::application);
    const auto holds = windowDialogs::holdsTheProgram(model, Window::application);
    const auto isPairingDialog = shown == Modal::Dialog::connectMobileApp || shown == Modal::Dialog::scanQrCode;
    if (! step)
    {
        // A pairing dialog the user may not close with no phone waiting for his answer would hold
        // the window for nothing.
        if (holds && isPairingDialog)
            closePairingDialogs(dispatcher);
        return;
    }
    if (shown == step && holds)
        return;
    // Another dialog took the step's place (the user's, or one the program shows): the step comes
    // back once that one closes. Closed by the program, or shown as the user's own connect dialog,
    // it shows again at once.
    if (shown.has_value() && ! isPairingDialog)
        return;
    show(*step);
}

void Aes70Server::handleQrDataVerification(const std::string& answer, std::uint64_t requester)
{
    // An answer from any other connection is a stranger's: refused, and the pairing goes on.
    const auto pending = model.getPendingRemoteClient();
    if (onboardingAttempt == nullptr || requester != pairingRequester || ! pending
        || pending->publicKey != onboardingAttempt->getPublicKey().toHexString())
    {
        respondToQrDataVerification(requester, Decision::deny);
        return;
    }
    const juce::String key(pending->publicKey);
    const bool passed = onboardingAttempt->checkResponse(answer);
    if (passed)
    {
        model.upgradePendingRemoteClientToRemoteClient(key);
        updateAuthorisedKeys();
        dispatcher.dispatch<actions::NotifyRemoteDeviceOnboarded>();
    }
    else
        model.updatePendingRemoteClientState(key, PendingRemoteClient::State::connectionFailed);
    endPairing();
    respondToQrDataVerification(requester, passed ? Decision::approve : Decision::deny);
}

void Aes70Server::handleRequesterLeft(std::uint64_t requester)
{
    std::erase_if(waitingRequests, [requester](const WaitingRequest& each) { return each.requester == requester; });
    followListFullness();
    // Nobody is left to answer the code, and the dialog would wait for nothing.
    if (onboardingAttempt != nullptr && requester == pairingRequester)
        abandonPairing();
}

void Aes70Server::restartPairingTimeLimit()
{
    if (pairingTimeLimit == nullptr)
        pairingTimeLimit = makeCountdown(
            [this]
            {
                if (onboardingAttempt != nullptr)
                    abandonPairing();
            });
    pairingTimeLimit->restart(pairingStepTimeLimit);
}

void Aes70Server::abandonPairing()
{
    if (const auto pending = model.getPendingRemoteClient())
    {
        const bool undecided = pending->state == PendingRemoteClient::State::awaitingApproval;
        model.updatePendingRemoteClientState(juce::String(pending->publicKey),
            undecided ? PendingRemoteClient::State::requestRejected : PendingRemoteClient::State::connectionFailed);
        if (undecided)
            respondToRemoteConnectionRequest(pairingRequester, Decision::deny);
    }
    endPairing();
}

void Aes70Server::endPairing()
{
    // A phone that was to scan the code waits no more: its silence from here on is its own.
    if (onboardingAttempt != nullptr)
        addPairingConnectionTask(pairingRequester,
            [](aes70::io_connection_interface& connection) { connection.set_waiting_for_server(false); });
    onboardingAttempt.reset();
    updateOnboardingState(OnboardingState::ready);
    if (! waitingRequests.empty())
        nextRequest->trigger();
    // Through the bus as given: the server may be going, and what its own copy posted goes with it.
    closePairingDialogs(givenBus);
}

void Aes70Server::handleUpdateRemoteConnectionCount(const std::string& publicKey, bool opened)
{
    openPhoneConnections = opened ? openPhoneConnections + 1 : std::max(openPhoneConnections - 1, 0);
    const juce::String key(publicKey);
    if (const auto client = model.findRemoteClient(key))
        model.updateRemoteClientNumConnections(key, client->numConnections + (opened ? 1 : -1));
}

void Aes70Server::confirmRemoval()
{
    const auto key = model.getRemoteClientToRemove();
    if (! key)
        return;
    model.removeRemoteClient(*key);
    updateAuthorisedKeys();
    // Every phone goes: the others connect again at once, the removed one is refused.
    addTask([net = network.get()] { net->secure->getDevice().close(); });
}

void Aes70Server::addPairingConnectionTask(
    std::uint64_t requester, std::function<void(aes70::io_connection_interface&)> task)
{
    addTask(
        [net = network.get(), requester, task = std::move(task)]
        {
            if (auto* const connection = net->insecure->getDevice().find_connection(requester))
                task(*connection);
        });
}

void Aes70Server::respondToRemoteConnectionRequest(std::uint64_t requester, Decision decision)
{
    addTask(
        [adapter = std::weak_ptr(authenticationAdapter), requester, decision]
        {
            if (const auto locked = adapter.lock())
                locked->sendApprovalRequestResponse(requester, decision);
        });
}

void Aes70Server::respondToQrDataVerification(std::uint64_t requester, Decision decision)
{
    addTask(
        [adapter = std::weak_ptr(authenticationAdapter), requester, decision]
        {
            if (const auto locked = adapter.lock())
                locked->sendVerifyQrDataResponse(requester, decision);
        });
}

void Aes70Server::updateOnboardingState(OnboardingState state)
{
    addTask([net = network.get(), state] { net->agent->updateOnboardingState(state); });
}

void Aes70Server::show(Modal::Dialog dialog)
{
    Modal modal;
    modal.dialog = dialog;
    modal.dismissal = Modal::Dismissal::nonDismissible;
    // A phone asks whenever it likes, and the user may be typing then.
    modal.arrival = Modal::Arrival::byItself;
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
}

} // namespace tamberly
