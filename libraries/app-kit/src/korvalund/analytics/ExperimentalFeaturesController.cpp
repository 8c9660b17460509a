/*
 * Keeps one on/off state that is restored from a JSON cache file and can be changed by
 * command-line flags, direct calls or actions from the bus. Each change here passes through
 * setState(), which assigns the state, saves it if asked and then notifies listeners. Construction
 * loads the file before it reads the flags, so a flag overrides the stored value.
 */
#include "korvalund/analytics/ExperimentalFeaturesController.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/documents/JsonDocument.h"

namespace korvalund
{

namespace
{
const juce::String enabledMember = "experimental-features-enabled";
} // namespace

ExperimentalFeaturesController::ExperimentalFeaturesController(ActionDispatcher& bus, const juce::File& cacheFile)
    : bus(bus)
    , cacheFile(cacheFile)
{
    bus.addListener(*this);
    load();
    determineStateFromArguments();
}

ExperimentalFeaturesController::ExperimentalFeaturesController(ActionDispatcher& bus)
    : ExperimentalFeaturesController(bus, juce::File())
{
}

ExperimentalFeaturesController::~ExperimentalFeaturesController()
{
    bus.removeListener(*this);
}

bool ExperimentalFeaturesController::isEnabled() const
{
    return state == State::enabled;
}

void ExperimentalFeaturesController::enable()
{
    setState(State::enabled, SaveProcess::save);
}

void ExperimentalFeaturesController::disable()
{
    setState(State::disabled, SaveProcess::save);
}

// save() writes what isEnabled() returns and listeners receive this object, so the assignment has
// to come first. Listeners are called even when the new state equals the old one.
void ExperimentalFeaturesController::setState(State newState, SaveProcess saveProcess)
{
    state = newState;
    if (saveProcess == SaveProcess::save)
        save();
    notify();
}

void ExperimentalFeaturesController::addListener(Listener& listener)
{
    listeners.add(listener);
}

void ExperimentalFeaturesController::removeListener(Listener& listener)
{
    listeners.remove(listener);
}

bool ExperimentalFeaturesController::cacheLocationIsValid() const
{
    // An empty path has no folder: a controller made without a file keeps nothing.
    return cacheFile != juce::File() && cacheFile.getParentDirectory().isDirectory();
}

void ExperimentalFeaturesController::handleAction(const Action& action)
{
    if (const auto* stateAction = action.to<ExperimentalFeaturesStateAction>())
    {
        if (stateAction->enabled)
            enable();
        else
            disable();
    }
}

void ExperimentalFeaturesController::load()
{
    // On each early return here the state keeps the value it had before the call.
    if (! cacheLocationIsValid() || ! cacheFile.existsAsFile())
        return;

    const JsonDocument document(cacheFile);
    if (! document.parsedCorrectly())
        return;

    const auto root = document.getDocumentElement();
    if (! root.hasAttribute(enabledMember))
        return;
    // Either branch also saves, so a successful load writes the value straight back to the file.
    if (root.getBoolAttribute(enabledMember, false))
        enable();
    else
        disable();
}

void ExperimentalFeaturesController::save() const
{
    if (! cacheLocationIsValid())
        return;
    // The root is built afresh, so a save does not carry over other members the file held.
    JsonElement root;
    root.setBoolAttribute(enabledMember, isEnabled());
    // A failed write leaves the old file; the state still holds for this run.
    [[maybe_unused]] const auto result = JsonDocument(root).write(cacheFile);
}

void ExperimentalFeaturesController::determineStateFromArguments()
{
    const auto parameters = getCommandLineParameters();
    // With both flags given, the disabling one is applied last and wins. Neither is saved, so the
    // override lasts until a later enable() or disable(), which does write the file.
    if (parameters.contains("--enable-experimental-features"))
        setState(State::enabled, SaveProcess::doNotSave);
    if (parameters.contains("--disable-experimental-features"))
        setState(State::disabled, SaveProcess::doNotSave);
}

void ExperimentalFeaturesController::notify()
{
    listeners.call([this](Listener& listener) { listener.onExperimentalFeaturesStateChanged(*this); });
}

} // namespace korvalund
