#include "app/Application.h"

#include "app/AboutContent.h"
#include "app/ApplicationContent.h"
#include "app/ApplicationWindow.h"
#include "app/AutoUpdater.h"
#include "app/CommandLineOptions.h"
#include "app/Commands.h"
#include "app/KD1UpdateController.h"
#include "app/KeyboardCommandHandler.h"
#include "app/Logging.h"
#include "app/MissingDisplay.h"
#include "app/PlatformCredentialStore.h"
#include "app/PreferencesComponent.h"
#include "app/PresetsMediator.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "app/ToolWindow.h"
#include "app/ViewMediator.h"
#include "app/WindowController.h"
#include "app/analytics/AnalyticsMediator.h"
#include "app/midi/MidiDeviceManager.h"
#include "app/midi/MidiInputChain.h"
#include "app/remote/Aes70Server.h"
#include "device/VovMediator.h"
#include "localisation/Localise.h"
#include "model/ModelLocalisation.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PresetActions.h"
#include "model/actions/RemoteDeviceActions.h"

#include "korvalund/analytics/CrashLog.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/PrivateFiles.h"
#include "korvalund/platform/ProjectInfo.h"
#include "korvalund/platform/ThreadCheck.h"
#include "pal/AlsaAudioDeviceService.h"
#include "pal/AlsaMessageLog.h"
#include "utils/AudioDeviceService.h"

#include <csignal>
#include <iostream>
#include <utility>

namespace tamberly
{
namespace
{

std::optional<juce::File> getInstanceFolder()
{
    return SingleInstance::getRuntimeFolder(JUCE_APPLICATION_NAME_STRING);
}

} // namespace

// Everything the running instance owns, in construction order; destroyed in the reverse.
struct Application::Parts
{
    // Asked before anything touches the user's files: building the settings file writes the
    // user's first file, after which no run would count as the first.
    const bool firstRun = ViewMediator::isFirstRun();
    // The log comes next and goes last, so that everything after it may log, up to its own end.
    RunLog log;
    // alsa-lib's messages go to the log, before anything below asks ALSA for a device.
    Pal::AlsaMessageLog alsaMessages;
    korvalund::ActionDispatcher dispatcher;
    // Read before the store is chosen: a file that says a keyring holds the key makes a keyring
    // that does not answer this run one that is away, not one that never held it; a key the file
    // holds stays there while the keyring is locked.
    juce::ValueTree settingsAtStart = SettingsFile::load();
    std::unique_ptr<CredentialStore> credentialStore = credentials::openPlatformStore(settingsAtStart);
    // The tree is let go once the model has what it needs of it.
    Model model { std::exchange(settingsAtStart, {}) };
    SettingsFile settingsFile { model, dispatcher, *credentialStore };
    ViewMediator viewMediator { model, dispatcher, firstRun };
    MidiDeviceManager midiDeviceManager { model, dispatcher };
    MidiInputChain midiInput { model, dispatcher };
    PresetsMediator presetsMediator { model, dispatcher };
    std::shared_ptr<VovMediator> vovMediator;
    std::shared_ptr<AnalyticsMediator> analyticsMediator;
    // Destroyed before the model and bus it listens to, and on the message thread.
    std::unique_ptr<Aes70Server> remoteServer;
    AutoUpdater autoUpdater { model, dispatcher };
    KD1UpdateController legacyController { model, dispatcher };
    CommandManager commandManager;
    CommandTarget commandTarget { commandManager, dispatcher };
    TamberlyApplicationMenu applicationMenu { commandManager };
    ApplicationContent content { model, dispatcher, commandTarget };
    ApplicationWindow window { model, dispatcher, content };
    AboutContent aboutContent { model };
    ToolWindow aboutWindow { dispatcher, aboutContent, {}, Window::about };
    PreferencesComponent preferencesComponent { model, dispatcher };
    PreferencesWindow preferencesWindow { dispatcher, preferencesComponent };
    WindowController windowController { window, preferencesWindow, aboutWindow, model, dispatcher, commandManager,
        commandTarget };
    ArgumentPrinter argumentPrinter;
    KeyboardCommandHandler keyboardCommandHandler { model, dispatcher, content };
    std::unique_ptr<SingleInstance> singleInstance;

    // A restart whose old device layer is still owned elsewhere starts the new one once it is gone.
    struct RestartWhenReleased : juce::Timer
    {
        explicit RestartWhenReleased(Parts& parts)
            : parts(parts)
        {
        }
        void timerCallback() override
        {
            if (! previous.expired())
                return;
            stopTimer();
            if (parts.vovMediator == nullptr)
                parts.vovMediator = VovMediator::create(parts.model, parts.dispatcher);
        }
        Parts& parts;
        std::weak_ptr<VovMediator> previous;
    };
    RestartWhenReleased restartWhenReleased { *this };
};

Application::Application() = default;

Application::~Application()
{
    if (parts != nullptr)
    {
        parts->dispatcher.removeListener(*this);
        parts->model.removeListener(*this);
    }
    parts.reset();
    // The model's texts are made through the translator until its last part has gone.
    modelTranslator.reset();
}

const juce::String Application::getApplicationName()
{
    return korvalund::getProjectName();
}

const juce::String Application::getApplicationVersion()
{
    return korvalund::getProjectVersion();
}

// The framework's own rule takes a lock file for the whole machine, which it never removes and
// which keeps every other user out, and ends a second launch silently with its command line lost:
// the project's per-user rule in initialise decides instead.
bool Application::moreThanOneInstanceAllowed()
{
    return true;
}

bool Application::claimInstanceOrHandOver()
{
    if (areMultipleInstancesAllowed())
        return true;
    const auto folder = getInstanceFolder();
    if (! folder)
        return true;
    instanceLock = std::make_unique<InstanceLock>(InstanceLock::getLockFile(*folder));
    if (instanceLock->isHeld())
        return true;

    const auto name = korvalund::getProjectName();
    const auto socket = SingleInstance::getSocketFile(*folder);
    const auto holder = instanceLock->getHolderProcessId();
    instanceLock.reset();
    if (SingleInstance::forwardToRunningInstance(socket, getCommandLineParameters()))
    {
        std::cout << name << " is already running: this launch handed its command line to it." << std::endl;
        return false;
    }
    std::cerr << "Another copy of " << name << " is running for this user"
              << (holder ? " (process " + juce::String(*holder) + ")" : juce::String()) << " but does not answer at "
              << socket.getFullPathName() << ". Switch to its window, or end it and start again; "
              << "--allow-multiple-instances starts another copy beside it." << std::endl;
    setApplicationReturnValue(1);
    return false;
}

void Application::initialise(const juce::String&)
{
    // Before the first of the user's files or folders is made.
    korvalund::makeNewFilesPrivate();
    if (const auto answer = answerBundledFirmwareQuery(getCommandLineParameterArray()))
    {
        std::cout << answer->line << std::endl;
        setApplicationReturnValue(answer->exitCode);
        quit();
        return;
    }
    if (const auto missing = describeMissingDisplay())
    {
        // The help needs no display: it is printed as in any other run, before the reason to end.
        [[maybe_unused]] const ArgumentPrinter printsTheHelpWhenAsked;
        std::cerr << *missing << std::endl;
        setApplicationReturnValue(1);
        quit();
        return;
    }
    if (! claimInstanceOrHandOver())
    {
        quit();
        return;
    }

    utils::log::setSink(std::make_unique<LogSink>(isVerboseLogging()));
    // Before anything the model makes is localised: the parts below build texts at construction.
    modelTranslator = installModelTranslator();
    parts = std::make_unique<Parts>();
    parts->content.setComponentID(ChildComponentIds::applicationWindowComponentId);
    parts->aboutContent.setComponentID(ChildComponentIds::aboutWindowComponentId);
    parts->preferencesComponent.setComponentID(ChildComponentIds::preferencesWindowComponentId);
    // The crash record's buffers are made here, so that the handler only fills them.
    korvalund::analytics::prepareCrashLog();
    juce::SystemStats::setApplicationCrashHandler(handleCrash);
    initialiseAnalytics();
    // Before the device layer starts: the transports read sample rates and clocks through it.
    utils::setAudioDeviceService(Pal::makeAlsaAudioDeviceService());
    parts->vovMediator = VovMediator::create(parts->model, parts->dispatcher);
    parts->commandManager.registerAndAddTarget(&parts->commandTarget);
    parts->commandManager.registerAndAddTarget(this);
    parts->applicationMenu.becomeTheMainMenu();
    ignoreSigpipe();
    initialiseAes70();
    // Before the model listener registers: a device already shown imports them at once.
    importPresetsFromArgs(getCommandLineParameters());
    parts->dispatcher.addListener(*this);
    parts->model.addListener(*this, true);
    parts->midiInput.initialiseMidiDeviceListener();
    if (instanceLock != nullptr && instanceLock->isHeld())
        if (const auto folder = getInstanceFolder())
            parts->singleInstance = std::make_unique<SingleInstance>(SingleInstance::getSocketFile(*folder),
                [this](const juce::String& commandLine) { anotherInstanceStarted(commandLine); });
}

void Application::shutdown()
{
    if (parts == nullptr)
        return;
    parts->singleInstance.reset();
    instanceLock.reset();
    parts->vovMediator.reset();
    parts->analyticsMediator.reset();
    parts->remoteServer.reset();
    // The service's watcher thread ends with it, before the process's static objects go.
    utils::setAudioDeviceService(nullptr);
    // The log ends with the parts, in the destructor: the settings file may still report then.
}

std::unique_ptr<modelLocalisation::ScopedTranslator> Application::installModelTranslator()
{
    return std::make_unique<modelLocalisation::ScopedTranslator>(findMessage);
}

void Application::anotherInstanceStarted(const juce::String& commandLine)
{
    juce::Logger::writeToLog("Another instance was started: " + commandLine);
    if (parts == nullptr)
        return;
    importPresetsFromArgs(commandLine);
    parts->window.toFront(true);
}

void Application::systemRequestedQuit()
{
    removeAllDesktopComponents();
    quit();
}

juce::ApplicationCommandTarget* Application::getNextCommandTarget()
{
    return parts != nullptr ? &parts->commandTarget : nullptr;
}

void Application::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    if (parts != nullptr)
        getApplicationCommands(parts->commandTarget, commands);
    else
        juce::JUCEApplication::getAllCommands(commands);
}

// Without this the framework answered alone, with neither the names nor the keys of the command
// target's commands, so their keys were never mapped.
void Application::getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    if (parts == nullptr || ! parts->commandTarget.updateCommandInfo(commandId, info))
        juce::JUCEApplication::getCommandInfo(commandId, info);
}

bool Application::perform(const InvocationInfo& invocation)
{
    return performApplicationCommand(invocation);
}

void Application::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (action.to<actions::TerminateNetworkThread>() != nullptr)
        parts->remoteServer.reset();
    if (action.to<actions::RestartVov>() != nullptr)
        restartVov();
}

void Application::onSelectedMidiDeviceChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    parts->midiInput.initialiseMidiDeviceListener();
}

void Application::onSelectedMidiDeviceAvailabilityChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    parts->midiInput.initialiseMidiDeviceListener();
}

void Application::handleCrash(void* signal)
{
    korvalund::analytics::writeCrashLog(signal);
}

void Application::initialiseAnalytics()
{
    KC_ASSERT_MESSAGE_THREAD();
    AnalyticsMediator::Environment environment;
    // The legacy controller's own rule, asked when analytics needs it.
    environment.legacyUpdateIsRequired = []
    {
        return ! KD1UpdateController::shouldSkip()
               && (KD1UpdateController::shouldForce()
                   || KD1Updater::updateIsRequired(*LegacySystem::createForPlatform()));
    };
    parts->analyticsMediator = AnalyticsMediator::create(
        parts->model, parts->dispatcher, isAnalyticsLoggingEnabled(), std::move(environment));
}

void Application::initialiseAes70()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (korvalund::getCommandLineParameters().contains("--disable-oca-server"))
        return;
    parts->remoteServer = Aes70Server::create(parts->model, parts->dispatcher, *parts->credentialStore);
}

void Application::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    importWaitingPresets();
}

std::vector<juce::File> Application::findPresetFiles(const juce::String& commandLine)
{
    std::vector<juce::File> files;
    const juce::ArgumentList arguments({}, commandLine);
    for (const auto& argument : arguments.arguments)
    {
        // An option is no file, and resolving one as a path would name the working folder.
        if (argument.isOption() || argument.text.isEmpty())
            continue;
        const auto file = argument.resolveAsFile();
        if (file.existsAsFile() && file.hasFileExtension(".kd2"))
            files.push_back(file);
    }
    return files;
}

void Application::importPresetsFromArgs(const juce::String& commandLine)
{
    const auto files = findPresetFiles(commandLine);
    presetFilesWaitingForADevice.insert(presetFilesWaitingForADevice.end(), files.begin(), files.end());
    importWaitingPresets();
}

// Files named while no device is shown are kept, never dropped: the next device that shows
// imports them, or the import says why it could not.
void Application::importWaitingPresets()
{
    if (parts == nullptr || ! parts->model.hasDevice() || presetFilesWaitingForADevice.empty())
        return;
    parts->dispatcher.dispatch<actions::ImportPresets>(
        std::exchange(presetFilesWaitingForADevice, {}), actions::ImportPresets::Method::secondLaunch);
}

void Application::restartVov()
{
    std::weak_ptr<VovMediator> previous = parts->vovMediator;
    parts->vovMediator.reset();
    if (previous.expired())
    {
        parts->vovMediator = VovMediator::create(parts->model, parts->dispatcher);
        return;
    }
    // Two registries on the same devices would fight over them: the new one waits for the old.
    juce::Logger::writeToLog("Failed to restart VOV");
    parts->restartWhenReleased.previous = previous;
    parts->restartWhenReleased.startTimer(50);
}

void Application::ignoreSigpipe()
{
    struct sigaction current
    {
    };
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ignore.sa_flags = 0;
    sigaction(SIGPIPE, &ignore, nullptr);
}

void removeAllDesktopComponents()
{
    // From the end: removing one shifts those after it down.
    auto& desktop = juce::Desktop::getInstance();
    for (auto index = desktop.getNumComponents(); --index >= 0;)
        if (auto* component = desktop.getComponent(index))
            component->removeFromDesktop();
}

} // namespace tamberly
