/*
 * Handles the keyboard shortcuts of one component, mostly for development: dumping the model or
 * the component tree, simulating devices and switching between them. The handler registers itself
 * as a key listener for its whole lifetime. Each key press builds the command table anew, looks
 * for an entry with the same modifiers and key, checks its feature name and runs its action. Most
 * actions are dispatched rather than carried out here, and the dumps are written to the desktop
 * folder.
 */
#include "app/KeyboardCommandHandler.h"

#include "app/CommandLineOptions.h"
#include "model/actions/ApplicationActions.h"
#include "model/actions/PageActions.h"
#include "model/actions/SimulatedDeviceActions.h"

namespace tamberly
{

namespace
{

// Command+Shift and Command+Option of the desktop the keys were designed on: Ctrl stands for
// Command on Linux.
const juce::ModifierKeys commandAndShift { juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys commandAndOption { juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier };

} // namespace

// Creates the desktop folder when it is absent, since a minimal Linux session may not have one.
juce::File getDumpFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

void KeyboardCommandHandler::ModelPrinter::dumpModel(const Model& model)
{
    model.writeToFile(getDumpFolder().getChildFile("model.xml"));
}

// One space per level, then a marker: depth 2 with children gives two spaces and "|+ ", a leaf at
// the same depth two spaces and "|- ".
juce::String KeyboardCommandHandler::ComponentPrinter::getIndentPrefix(int depth, bool hasChildren)
{
    return juce::String::repeatedString(" ", depth) + (hasChildren ? "|+ " : "|- ");
}

juce::String KeyboardCommandHandler::ComponentPrinter::getComponentID(juce::Component& component)
{
    const auto id = component.getComponentID();
    return id.isEmpty() ? juce::String("<UNKNOWN>") : id;
}

// Walks the tree depth first, so a parent's line comes directly before those of its children and
// the indentation alone shows the nesting.
std::vector<juce::String> KeyboardCommandHandler::ComponentPrinter::describeComponents(
    juce::Component& component, int depth)
{
    std::vector<juce::String> lines { getIndentPrefix(depth, component.getNumChildComponents() > 0)
        + getComponentID(component) };
    for (auto* child : component.getChildren())
        if (child != nullptr)
            for (auto& line : describeComponents(*child, depth + 1))
                lines.push_back(std::move(line));
    return lines;
}

juce::String KeyboardCommandHandler::ComponentPrinter::combineComponentParts(const std::vector<juce::String>& lines)
{
    juce::String text;
    for (const auto& line : lines)
        text << line << "\n";
    return text;
}

void KeyboardCommandHandler::ComponentPrinter::dumpComponents(juce::Component& root)
{
    // The lines are joined with a plain newline, and the last argument has JUCE write them with
    // CRLF endings. An earlier dump is replaced.
    getDumpFolder().getChildFile("ui.log").replaceWithText(
        combineComponentParts(describeComponents(root, 0)), false, false, "\r\n");
}

KeyboardCommandHandler::KeyboardCommandHandler(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, juce::Component& listenedTo)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , component(listenedTo)
{
    // JUCE does not own key listeners, so the destructor removes this one again. The component
    // must therefore outlive the handler.
    component.addKeyListener(this);
}

KeyboardCommandHandler::~KeyboardCommandHandler()
{
    component.removeKeyListener(this);
}

// An empty feature name means the key needs no developer feature and is enabled for everyone.
bool KeyboardCommandHandler::isKeyEnabled(const Command& command)
{
    return command.feature.isEmpty() || isDeveloperFeatureEnabled(command.feature);
}

std::optional<KeyboardCommandHandler::Command> KeyboardCommandHandler::createSwitchDeviceCommand(int index) const
{
    // Only the digits 1 to 9 can be keys: index 0 becomes '1' and index 8 becomes '9', while index
    // 9 would yield ':'.
    if (index < 0 || index > 8)
        return std::nullopt;
    return Command { { '1' + index }, commandAndOption,
        [this, index]
        {
            // The list is read when the key is pressed, so the digit counts the devices known at
            // that moment. With two devices, digit 3 does nothing, yet the key press still counts
            // as handled.
            const auto devices = model.getAvailableDevices();
            if (static_cast<std::size_t>(index) < devices.size())
                dispatcher.dispatch<actions::SwitchDevice>(devices[static_cast<std::size_t>(index)].serialNumber);
        },
        "device-switching" };
}

// The actions go through the handler's own bus copy, which outlives their delivery; a copy in a
// command would drop them when the command list goes.
std::vector<KeyboardCommandHandler::Command> KeyboardCommandHandler::buildCommands() const
{
    std::vector<Command> commands {
        { { 'm' }, commandAndShift, [model = model] { ModelPrinter::dumpModel(model); }, "model-dump" },
        { { 'c' }, commandAndShift, [&root = component] { ComponentPrinter::dumpComponents(root); }, "component-dump" },
        { { 'l' }, commandAndShift,
            [model = model]() mutable { model.setPowerMode(DevicePowerMode::Mode::normalPower); },
            "simulate-low-power-mode" },
        { { '+', '=' }, commandAndShift,
            [this]
            {
                Modal modal;
                modal.dialog = Modal::Dialog::connectVirtualDevice;
                dispatcher.dispatch<actions::ShowModalDialog>(modal);
            },
            "virtual-devices" },
        { { '-', '_' }, commandAndShift, [this] { dispatcher.dispatch<actions::DisconnectVirtualDevice>(); },
            "virtual-devices" },
    };
    // Dereferencing is valid because 0 to 4 lies inside the range createSwitchDeviceCommand
    // accepts; raising the bound above 9 would break that.
    for (int index = 0; index < 5; ++index)
        commands.push_back(*createSwitchDeviceCommand(index));
    return commands;
}

bool KeyboardCommandHandler::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Escape is handled before the table, whatever the modifiers, and is consumed even when no
    // dialog is open.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        dispatcher.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::escapeKey);
        return true;
    }

    // A key code may arrive as the capital letter while the table holds small ones: 'M' (77)
    // becomes 'm' (109) and matches.
    const auto code
        = static_cast<int>(juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key.getKeyCode())));
    const auto modifiers = key.getModifiers().getRawFlags();
    for (const auto& command : buildCommands())
    {
        // The modifiers must be equal, not merely included: Ctrl+Shift+Alt+M does not trigger the
        // Ctrl+Shift+M entry.
        if (command.modifiers.getRawFlags() != modifiers
            || std::find(command.keyCodes.begin(), command.keyCodes.end(), code) == command.keyCodes.end())
            continue;
        // A key whose feature is off is reported as unhandled, so other listeners can still use
        // it.
        if (! isKeyEnabled(command))
            return false;
        command.action();
        return true;
    }
    return false;
}

} // namespace tamberly
