#pragma once

// Typed subscriptions to single members of one app space. The listener registers itself when it
// is made and leaves when it is destroyed; a handler may subscribe, or destroy the listener,
// from inside its own call.
//
// Owned by the app space's thread, as the app space itself.

#include "kdp/AppSpace.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kdp::appspace
{

class Listener : public AppSpace::Listener
{
public:
    template <typename T>
    struct Change
    {
        T oldValue;
        T newValue;
    };

    using Handler = std::function<void(const Member&, const ValueChange&, const std::vector<int>&)>;

    explicit Listener(AppSpace& appSpace);
    ~Listener() override;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Calls the callback with the member's old and new value as T for every change of the
    // member of exactly that name.
    template <typename T>
    void subscribe(std::string name, std::function<void(Change<T>, const std::vector<int>&)> callback)
    {
        addHandler(
            [name = std::move(name), callback = std::move(callback)](
                const Member& member, const ValueChange& change, const std::vector<int>& indices)
            {
                if (member.name != name)
                    return;
                callback(Change<T> { ValueConverter<T>::fromValue(change.oldValue()),
                             ValueConverter<T>::fromValue(change.newValue()) },
                    indices);
            });
    }

    // Every handler in the order of subscription, each with the same arguments.
    void onAppSpaceMemberChanged(
        const Member& member, const ValueChange& change, const std::vector<int>& indices) override;

private:
    void addHandler(Handler handler);

    AppSpace& appSpace;
    // Shared with a running call, which keeps walking them when a handler destroys the listener.
    std::shared_ptr<std::vector<std::shared_ptr<const Handler>>> handlers;
    std::shared_ptr<bool> alive;
};

} // namespace kdp::appspace
