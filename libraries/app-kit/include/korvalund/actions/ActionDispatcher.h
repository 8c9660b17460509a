#pragma once

#include "korvalund/actions/Action.h"
#include "utils/ListenerList.h"

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace korvalund
{

// The action bus: a copyable handle whose copies share one listener list, so an action dispatched
// through any copy reaches the listeners registered through every copy.
//
// dispatch may be called from any thread; it posts the action to the message thread, where every
// listener is called in order of registration, one action at a time, in the order of dispatch.
// An action of a class that reaches only the listeners for its class
// (Action::reachesOnlyListenersForItsClass) goes, in its turn, to the listeners added for that
// class alone, in their order of registration. The listener lists have no lock: listeners are
// added, removed and called on the message thread.
class ActionDispatcher
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void handleAction(const Action& action) = 0;
    };

    using ListenerList = utils::ListenerList<Listener>;
    // Every listener list of one bus.
    struct Listeners;

    class Interface
    {
    public:
        virtual ~Interface() = default;
        virtual void dispatch(std::unique_ptr<Action> action) const = 0;
        virtual void dispatchAll(std::vector<std::unique_ptr<Action>> actions) const = 0;
        virtual void addListener(Listener& listener) const = 0;
        virtual void removeListener(Listener& listener) const = 0;
        virtual void addListenerFor(const std::type_info& actionClass, Listener& listener) const = 0;
        virtual void setListeners(std::shared_ptr<Listeners> listeners) = 0;
        virtual const Listeners* getListeners() const = 0;
        // A new implementation that shares this one's listener lists.
        virtual std::unique_ptr<Interface> clone() const = 0;
    };

    // Delivery mode of the application's bus: actions are posted to the message thread.
    struct Async
    {
    };

    template <typename Mode>
    class Impl;

    ActionDispatcher();
    ActionDispatcher(const ActionDispatcher& other);
    ActionDispatcher& operator=(const ActionDispatcher& other);
    ~ActionDispatcher();

    // Takes the action over; a null action is ignored.
    void dispatch(std::unique_ptr<Action> action) const;

    // Takes the actions over and posts them as one message, so that the message thread wakes once
    // for all of them and nothing posted by anyone else comes between them; each is still delivered
    // to every listener on its own, in order, as if dispatched one after another. Null actions are
    // skipped.
    void dispatchAll(std::vector<std::unique_ptr<Action>> actions) const;

    template <typename ActionType, typename... Args>
    void dispatch(Args&&... args) const
    {
        dispatch(std::make_unique<ActionType>(std::forward<Args>(args)...));
    }

    // A listener already registered is not added again; a listener must remove itself before it
    // is destroyed.
    void addListener(Listener& listener) const;
    // Adds a listener of the actions of one class that reaches only the listeners for its class;
    // these never reach the listeners added with addListener(). A listener already registered for
    // the class is not added again.
    template <typename ActionType>
    requires std::is_final_v<ActionType> && std::is_base_of_v<Action, ActionType>
    void addListenerFor(Listener& listener) const { implementation->addListenerFor(typeid(ActionType), listener); }

    // Removes the listener from every list it is on; one that is on none is ignored.
    void removeListener(Listener& listener) const;

    // Whether both are handles of one bus (copies of one another, however indirectly).
    bool isSameBusAs(const ActionDispatcher& other) const;

private:
    std::unique_ptr<Interface> implementation;
};

} // namespace korvalund
