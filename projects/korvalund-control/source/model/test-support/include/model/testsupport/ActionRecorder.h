#pragma once

// A bus listener that keeps every action it hears, in order, with its payload: the recorder
// holds a reference to each action object, so tests read the fields the view dispatched. It hears
// the meter readings too, which reach only the listeners for their class.

#include "model/actions/InputActions.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_core/juce_core.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace tamberly::test
{

class ActionRecorder : public korvalund::ActionDispatcher::Listener
{
public:
    explicit ActionRecorder(const korvalund::ActionDispatcher& busToFollow)
        : bus(busToFollow)
    {
        bus.addListener(*this);
        bus.addListenerFor<actions::UpdateMeterLevels>(*this);
    }

    ~ActionRecorder() override { bus.removeListener(*this); }

    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    void handleAction(const korvalund::Action& action) override
    {
        // Actions are reference counted messages: holding one keeps it after delivery.
        actions.emplace_back(const_cast<korvalund::Action*>(&action));
    }

    // The class names without namespaces ("SetActiveMix"), in order of delivery.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& action : actions)
            result.push_back(nameOf(*action));
        return result;
    }

    // Every recorded action of that class, in order.
    template <typename ActionType>
    std::vector<const ActionType*> all() const
    {
        std::vector<const ActionType*> result;
        for (const auto& action : actions)
            if (const auto* typed = action->template to<ActionType>())
                result.push_back(typed);
        return result;
    }

    // The only recorded action of that class, else null.
    template <typename ActionType>
    const ActionType* single() const
    {
        const auto found = all<ActionType>();
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The recorded action at that place in the order of delivery.
    const korvalund::Action& at(std::size_t index) const { return *actions.at(index); }

    std::size_t size() const noexcept { return actions.size(); }
    void clear() { actions.clear(); }

    static std::string nameOf(const korvalund::Action& action)
    {
        const auto* mangled = typeid(action).name();
        auto status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && demangled != nullptr ? demangled.get() : mangled;
        if (const auto colons = name.rfind("::"); colons != std::string::npos)
            name = name.substr(colons + 2);
        return name;
    }

private:
    korvalund::ActionDispatcher bus;
    std::vector<juce::ReferenceCountedObjectPtr<korvalund::Action>> actions;
};

} // namespace tamberly::test
