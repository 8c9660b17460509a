#pragma once

// The keys the main window's content hears: Escape closes the current dialog for everybody; a few
// developer combinations, each behind its developer feature, dump the model or the component
// tree to the desktop folder, put the power mode back to normal, open the virtual-device dialog,
// disconnect a simulated device, and switch between the first five devices. Message thread only.

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace tamberly
{

class KeyboardCommandHandler : public juce::KeyListener
{
public:
    struct Command
    {
        // Lower-case key codes.
        std::vector<int> keyCodes;
        juce::ModifierKeys modifiers;
        std::function<void()> action;
        // Empty: always on.
        juce::String feature;
    };

    struct ModelPrinter
    {
        static void dumpModel(const Model& model);
    };

    struct ComponentPrinter
    {
        static void dumpComponents(juce::Component& root);
        static juce::String getIndentPrefix(int depth, bool hasChildren);
        static juce::String getComponentID(juce::Component& component);
        static std::vector<juce::String> describeComponents(juce::Component& component, int depth);
        static juce::String combineComponentParts(const std::vector<juce::String>& lines);
    };

    KeyboardCommandHandler(
        const Model& model, const korvalund::ActionDispatcher& dispatcher, juce::Component& component);
    ~KeyboardCommandHandler() override;

    KeyboardCommandHandler(const KeyboardCommandHandler&) = delete;
    KeyboardCommandHandler& operator=(const KeyboardCommandHandler&) = delete;

    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

    static bool isKeyEnabled(const Command& command);
    // Ctrl, Alt and "1" + index switches to the available device at that index (0 to 8).
    std::optional<Command> createSwitchDeviceCommand(int index) const;

private:
    std::vector<Command> buildCommands() const;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    juce::Component& component;
};

// Where the dumps go: the user's desktop folder, made when it is missing.
juce::File getDumpFolder();

} // namespace tamberly
