#pragma once

// The base of a router that stands for many objects on one action bus as that bus's single
// listener of its kind, registered with the bus for its whole life: every object of a bus shares
// the router, found through any handle of the bus, made by the first object and gone with the
// last. A test makes buses of its own, the application one. A router that takes only actions of
// a class that reaches only the listeners for it names that class (`using TakenAction = ...;`)
// and listens for it alone. Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tamberly
{

template <typename Router>
class OneRouterPerBus : public korvalund::ActionDispatcher::Listener, public std::enable_shared_from_this<Router>
{
public:
    // The router of the bus the dispatcher is a handle of, made when there is none.
    static std::shared_ptr<Router> of(const korvalund::ActionDispatcher& dispatcher)
    {
        KC_ASSERT_MESSAGE_THREAD();
        for (auto* router : alive())
            if (router->dispatcher.isSameBusAs(dispatcher))
                return static_cast<Router*>(router)->shared_from_this();
        return std::make_shared<Router>(dispatcher);
    }

    // Public for the routers' inherited constructors, which the search above makes.
    explicit OneRouterPerBus(const korvalund::ActionDispatcher& dispatcherToUse)
        : dispatcher(dispatcherToUse)
    {
        alive().push_back(this);
        if constexpr (requires { typename Router::TakenAction; })
            dispatcher.addListenerFor<typename Router::TakenAction>(*this);
        else
            dispatcher.addListener(*this);
    }

    ~OneRouterPerBus() override
    {
        dispatcher.removeListener(*this);
        auto& all = alive();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

    OneRouterPerBus(const OneRouterPerBus&) = delete;
    OneRouterPerBus& operator=(const OneRouterPerBus&) = delete;

protected:
    korvalund::ActionDispatcher dispatcher;

private:
    static std::vector<OneRouterPerBus*>& alive()
    {
        static std::vector<OneRouterPerBus*> all;
        return all;
    }
};

} // namespace tamberly
