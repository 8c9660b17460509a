#pragma once

#include "korvalund/actions/Action.h"
#include "utils/ListenerList.h"

#include <memory>
#include <utility>
#include <vector>

namespace korvalund
{

// The action bus: a copyable handle whose copies share one listener list, so an action dispatched
// through any copy reaches the listeners registered through every copy.
//
// dispatch may be called from any thread; it posts the action to the message thread, where every
// listener is called in order of registration, one action at a time, in the order of dispatch.
// The listener list has no lock: listeners are added, removed and called on the message thread.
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

    class Interface
    {
    public:
        virtual ~Interface() = default;
        virtual void dispatch(std::unique_ptr<Action> action) const = 0;
        virtual void dispatchAll(std::vector<std::unique_ptr<Action>> actions) const = 0;
        virtual void addListener(Listener& listener) const = 0;
        virtual void removeListener(Listener& listener) const = 0;
        virtual void setListeners(std::shared_ptr<ListenerList> listeners) = 0;
        virtual const ListenerList* getListeners() const = 0;
        // A new implementation that shares this one's listener list.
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
    // A listener that is not registered is ignored.
    void removeListener(Listener& listener) const;

    // Whether both are handles of one bus (copies of one another, however indirectly).
    bool isSameBusAs(const ActionDispatcher& other) const;

private:
    std::unique_ptr<Interface> implementation;
};

} // namespace korvalund
