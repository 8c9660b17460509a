#pragma once

#include "korvalund/actions/ActionOrigin.h"

#include <juce_events/juce_events.h>

#include <optional>
#include <type_traits>
#include <typeinfo>

namespace korvalund
{

// The base of every action. It is a framework message so that the action bus can post it to the
// message thread; listeners tell the kinds apart by their dynamic type.
class Action : public juce::Message
{
public:
    // The action as T, or null when it is of another class.
    template <typename T>
    const T* to() const
    {
        // Listeners try one class after another on every action (a mediator tries well over a
        // hundred), and a failed dynamic_cast walks the whole class graph of the action, comparing
        // type names, at every try: a final class matches only itself, which one comparison of
        // the dynamic type's identity settles. The type information of a class is one object in
        // the program, so its address identifies the class.
        if constexpr (std::is_final_v<T>)
            return &typeid(*this) == &typeid(T) ? static_cast<const T*>(this) : nullptr;
        else
            return dynamic_cast<const T*>(this);
    }

    // Whether the action goes only to the listeners added for its class
    // (ActionDispatcher::addListenerFor) instead of to every listener of the bus. A class that comes
    // many times a second (meter readings) says so: each of a hundred listeners would try it
    // against every class it handles, to let it by.
    virtual bool reachesOnlyListenersForItsClass() const { return false; }

    std::optional<tamberly::ActionOrigin> origin;
};

} // namespace korvalund
