#pragma once

// An ordered list of listeners, called in the order in which they were added.
//
// Listeners may add and remove listeners, themselves included, while the list is calling them:
// a call visits only the listeners that were in the list when it started, skips one removed
// before its turn, and neither skips nor repeats another when an earlier entry goes.
// juce::ListenerList of JUCE 7 calls from last to first, so ordered delivery uses this list.
//
// Owned by one thread at a time: it holds no lock. The list must outlive a call running on it.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <vector>

namespace utils
{

template <typename Listener>
class ListenerList
{
public:
    ListenerList() = default;

    // A copy holds the same listeners; calls running on the source are not carried over.
    ListenerList(const ListenerList& other)
        : listeners(other.listeners)
    {
    }
    ListenerList& operator=(const ListenerList& other)
    {
        listeners = other.listeners;
        return *this;
    }

    // Appends the listener; a listener added twice is called twice. A null pointer is ignored.
    void add(Listener* listener)
    {
        if (listener != nullptr)
            listeners.push_back(listener);
    }
    void add(Listener& listener) { add(&listener); }

    // Removes every entry of the listener and keeps the order of the rest.
    void remove(const Listener* listener)
    {
        for (auto position = static_cast<std::ptrdiff_t>(listeners.size()) - 1; position >= 0; --position)
        {
            if (listeners[static_cast<std::size_t>(position)] != listener)
                continue;

            listeners.erase(listeners.begin() + position);

            for (auto* iteration = iterations; iteration != nullptr; iteration = iteration->outer)
            {
                if (position < iteration->end)
                    --iteration->end;
                if (position <= iteration->index)
                    --iteration->index;
            }
        }
    }
    void remove(const Listener& listener) { remove(&listener); }

    bool contains(const Listener* listener) const
    {
        return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
    }
    bool contains(const Listener& listener) const { return contains(&listener); }

    std::size_t size() const noexcept { return listeners.size(); }
    bool isEmpty() const noexcept { return listeners.empty(); }

    // Calls the member function on every listener with the given arguments. An exception from a
    // listener ends the call at once; the remaining listeners are not called.
    template <typename... Params, typename... Args>
    void call(void (Listener::*callback)(Params...), const Args&... args) const
    {
        forEach([&](Listener& listener) { (listener.*callback)(args...); });
    }

    template <typename... Params, typename... Args>
    void call(void (Listener::*callback)(Params...) const, const Args&... args) const
    {
        forEach([&](Listener& listener) { (listener.*callback)(args...); });
    }

    // Calls the function with every listener.
    template <typename Function>
    requires std::invocable<Function&, Listener&>
    void call(Function&& function) const { forEach(function); }

private:
    // One running call: the position it has reached and how far it goes. Nested calls (a
    // listener calling the list again) form a stack through `outer`.
    struct Iteration
    {
        std::ptrdiff_t index;
        std::ptrdiff_t end;
        Iteration* outer;
    };

    struct IterationScope
    {
        const ListenerList& list;
        Iteration& iteration;

        IterationScope(const ListenerList& l, Iteration& i)
            : list(l)
            , iteration(i)
        {
            list.iterations = &iteration;
        }
        ~IterationScope() { list.iterations = iteration.outer; }
        IterationScope(const IterationScope&) = delete;
        IterationScope& operator=(const IterationScope&) = delete;
    };

    template <typename Function>
    void forEach(Function&& function) const
    {
        Iteration iteration { 0, static_cast<std::ptrdiff_t>(listeners.size()), iterations };
        const IterationScope scope(*this, iteration);

        // The size check guards against a wholesale assignment of the list during the call.
        for (; iteration.index < iteration.end && iteration.index < static_cast<std::ptrdiff_t>(listeners.size());
             ++iteration.index)
            function(*listeners[static_cast<std::size_t>(iteration.index)]);
    }

    std::vector<Listener*> listeners;
    mutable Iteration* iterations = nullptr;
};

} // namespace utils
