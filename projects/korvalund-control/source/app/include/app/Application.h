#pragma once

// The application object. Whether another instance runs is the project's per-user rule alone
// (the framework's machine-wide lock is off): a second launch of the same user hands its command
// line to the running instance and ends, or says on standard error why it cannot. The running
// instance's parts are built in initialise, not at construction, and taken down in shutdown and
// the destructor, in the reverse order.

#include "app/SingleInstance.h"
#include "model/Model.h"
#include "model/ModelLocalisation.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tamberly
{

class Application : public juce::JUCEApplication, private korvalund::ActionDispatcher::Listener, private Model::Listener
{
public:
    struct ChildComponentIds
    {
        static inline const juce::String applicationWindowComponentId { "applicationWindowComponentId" };
        static inline const juce::String aboutWindowComponentId { "aboutWindowComponentId" };
        static inline const juce::String preferencesWindowComponentId { "preferencesWindowComponentId" };
    };

    Application();
    ~Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    // As a command target: the framework's quit command, then the command target's commands,
    // whose names and keys the command target gives.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& invocation) override;

    // The files of the command line that exist and end in ".kd2", in order.
    static std::vector<juce::File> findPresetFiles(const juce::String& commandLine);

    // SIGPIPE ignored, unless something already installed a handler of its own.
    static void ignoreSigpipe();

    // The texts the model makes in the interface language (the command line's "--language=", else
    // the system's) for as long as the result lives; English again after it. Start-up installs it
    // before any part is built, and it goes after the last of them.
    [[nodiscard]] static std::unique_ptr<modelLocalisation::ScopedTranslator> installModelTranslator();

private:
    struct Parts;

    void handleAction(const korvalund::Action& action) override;
    void onTamberlyDeviceConnected() override;
    void onSelectedMidiDeviceChanged(const Model& model) override;
    void onSelectedMidiDeviceAvailabilityChanged(const Model& model) override;
    // The framework's crash (signal) handler: only writes the record prepared at start-up.
    static void handleCrash(void* signal);
    void initialiseAnalytics();
    // Nothing with "--disable-oca-server"; a server that cannot start is reported, and the
    // start-up goes on without it.
    void initialiseAes70();
    // Imports the preset files named so far once a device is shown; until then they wait.
    void importPresetsFromArgs(const juce::String& commandLine);
    void importWaitingPresets();
    void restartVov();

    // Whether this launch goes on as the user's instance; when it does not, it has handed its
    // command line over or said why it could not, and set the exit status.
    bool claimInstanceOrHandOver();

    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<modelLocalisation::ScopedTranslator> modelTranslator;
    std::unique_ptr<Parts> parts;
    // The preset files named on this launch's command line and on later launches', in order,
    // while no device is shown to import them into.
    std::vector<juce::File> presetFilesWaitingForADevice;
};

// Removes every component from the desktop.
void removeAllDesktopComponents();

} // namespace tamberly
