#pragma once

#include "korvalund/actions/ActionDispatcher.h"
#include "utils/ListenerList.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace korvalund
{

// The one on/off switch for experimental features. Its state is kept in a small JSON file, can be
// overridden for one run from the command line ("--enable-experimental-features",
// "--disable-experimental-features") and changed by an action or a call; listeners hear every
// change. Message thread only, like the action bus it listens to.
class ExperimentalFeaturesController : public ActionDispatcher::Listener
{
public:
    enum class State : std::uint32_t
    {
        enabled = 0,
        disabled = 1,
    };

    enum class SaveProcess : std::uint32_t
    {
        save = 0,
        doNotSave = 1,
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onExperimentalFeaturesStateChanged(ExperimentalFeaturesController& controller) = 0;
    };

    struct ExperimentalFeaturesStateAction : Action
    {
        explicit ExperimentalFeaturesStateAction(bool enabled)
            : enabled(enabled)
        {
        }
        bool enabled;
    };

    ExperimentalFeaturesController(ActionDispatcher& bus, const juce::File& cacheFile);
    // Without a cache file nothing is loaded or saved.
    explicit ExperimentalFeaturesController(ActionDispatcher& bus);
    ~ExperimentalFeaturesController() override;

    ExperimentalFeaturesController(const ExperimentalFeaturesController&) = delete;
    ExperimentalFeaturesController& operator=(const ExperimentalFeaturesController&) = delete;

    bool isEnabled() const;
    void enable();
    void disable();
    void setState(State state, SaveProcess saveProcess);

    // A listener added twice is called twice; removing takes out every entry of it.
    void addListener(Listener& listener);
    void removeListener(Listener& listener);

    // Whether the cache file's folder exists, so that the state can be kept.
    bool cacheLocationIsValid() const;

    void handleAction(const Action& action) override;

private:
    void load();
    void save() const;
    void determineStateFromArguments();
    void notify();

    ActionDispatcher& bus;
    juce::File cacheFile;
    State state = State::disabled;
    utils::ListenerList<Listener> listeners;
};

} // namespace korvalund
