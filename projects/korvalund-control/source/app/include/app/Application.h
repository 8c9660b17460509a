#pragma once

// The application object. A second launch hands its command line to the running instance in
// moreThanOneInstanceAllowed and ends in initialise; the framework's own lock, one file for the
// whole machine that would end it with the command line lost, is never asked. So the running
// instance's parts are built in initialise, not at construction, and taken down in shutdown and
// the destructor, in the reverse order.

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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

    // The files of the command line that exist and end in ".kd2", in order.
    static std::vector<juce::File> findPresetFiles(const juce::String& commandLine);

    // SIGPIPE ignored, unless something already installed a handler of its own.
    static void ignoreSigpipe();

private:
    struct Parts;

    void handleAction(const korvalund::Action& action) override;
    void onTamberlyDeviceConnected() override;
    void importPresetsFromArgs(const juce::String& commandLine) const;
    void restartVov();

    std::unique_ptr<Parts> parts;
    juce::String launchCommandLine;
    bool handedOver = false;
};

// Removes every component from the desktop.
void removeAllDesktopComponents();

} // namespace tamberly
