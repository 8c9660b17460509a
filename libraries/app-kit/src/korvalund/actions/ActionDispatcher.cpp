#include "korvalund/actions/ActionDispatcher.h"

#include "korvalund/platform/ThreadCheck.h"

namespace korvalund
{

template <>
class ActionDispatcher::Impl<ActionDispatcher::Async> final : public ActionDispatcher::Interface,
                                                              private juce::MessageListener
{
public:
    Impl()
        : listeners(std::make_shared<ListenerList>())
    {
        // The weak reference that a posted message keeps to its recipient is created lazily and
        // without a lock; creating it here, on the constructing thread, lets other threads post.
        [[maybe_unused]] const juce::WeakReference<juce::MessageListener> primed(this);
    }

    void dispatch(std::unique_ptr<Action> action) const override
    {
        if (action == nullptr)
            return;
        // The message queue owns the action from here; it is released after delivery, and
        // dropped unseen when this implementation is destroyed before delivery.
        postMessage(action.release());
    }

    void addListener(Listener& listener) const override
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (! listeners->contains(listener))
            listeners->add(listener);
    }

    void removeListener(Listener& listener) const override
    {
        KC_ASSERT_MESSAGE_THREAD();
        listeners->remove(listener);
    }

    void setListeners(std::shared_ptr<ListenerList> shared) override { listeners = std::move(shared); }
    const ListenerList* getListeners() const override { return listeners.get(); }

    std::unique_ptr<Interface> clone() const override
    {
        auto copy = std::make_unique<Impl>();
        copy->setListeners(listeners);
        return copy;
    }

private:
    void handleMessage(const juce::Message& message) override
    {
        if (const auto* action = dynamic_cast<const Action*>(&message))
            notifyListeners(*action);
    }

    void notifyListeners(const Action& action) const
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Held for the whole delivery: a listener may destroy the last dispatcher copy.
        const auto list = listeners;
        list->call(&Listener::handleAction, action);
    }

    std::shared_ptr<ListenerList> listeners;
};

ActionDispatcher::ActionDispatcher()
    : implementation(std::make_unique<Impl<Async>>())
{
}

ActionDispatcher::ActionDispatcher(const ActionDispatcher& other)
    : implementation(other.implementation->clone())
{
}

ActionDispatcher& ActionDispatcher::operator=(const ActionDispatcher& other)
{
    if (this != &other)
        implementation = other.implementation->clone();
    return *this;
}

ActionDispatcher::~ActionDispatcher() = default;

void ActionDispatcher::dispatch(std::unique_ptr<Action> action) const
{
    implementation->dispatch(std::move(action));
}

void ActionDispatcher::addListener(Listener& listener) const
{
    implementation->addListener(listener);
}

void ActionDispatcher::removeListener(Listener& listener) const
{
    implementation->removeListener(listener);
}

bool ActionDispatcher::isSameBusAs(const ActionDispatcher& other) const
{
    return implementation->getListeners() == other.implementation->getListeners();
}

} // namespace korvalund
