#include "korvalund/actions/ActionDispatcher.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>

namespace korvalund
{

struct ActionDispatcher::Listeners
{
    // The listeners of one class, by the address of its type information (one object per class).
    // Each list has a place of its own: a listener may add one for another class while a list is
    // being called.
    struct OfClass
    {
        const std::type_info* actionClass;
        ListenerList listeners;
    };

    ListenerList ofEveryAction;
    std::vector<std::unique_ptr<OfClass>> ofClasses;

    ListenerList* findListenersOf(const std::type_info& actionClass)
    {
        for (const auto& entry : ofClasses)
            if (entry->actionClass == &actionClass)
                return &entry->listeners;
        return nullptr;
    }
};

template <>
class ActionDispatcher::Impl<ActionDispatcher::Async> final : public ActionDispatcher::Interface,
                                                              private juce::MessageListener
{
public:
    Impl()
        : listeners(std::make_shared<Listeners>())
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

    void dispatchAll(std::vector<std::unique_ptr<Action>> actions) const override
    {
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty())
            return;
        if (actions.size() == 1)
            return dispatch(std::move(actions.front()));
        // Reference counted from here, as a posted action is: a listener may hold on to one.
        std::vector<juce::ReferenceCountedObjectPtr<Action>> shared;
        shared.reserve(actions.size());
        for (auto& action : actions)
            shared.emplace_back(action.release());
        postMessage(new Batch(std::move(shared)));
    }

    void addListener(Listener& listener) const override
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (! listeners->ofEveryAction.contains(listener))
            listeners->ofEveryAction.add(listener);
    }

    void addListenerFor(const std::type_info& actionClass, Listener& listener) const override
    {
        KC_ASSERT_MESSAGE_THREAD();
        auto* list = listeners->findListenersOf(actionClass);
        if (list == nullptr)
        {
            listeners->ofClasses.push_back(
                std::make_unique<Listeners::OfClass>(Listeners::OfClass { &actionClass, {} }));
            list = &listeners->ofClasses.back()->listeners;
        }
        if (! list->contains(listener))
            list->add(listener);
    }

    void removeListener(Listener& listener) const override
    {
        KC_ASSERT_MESSAGE_THREAD();
        listeners->ofEveryAction.remove(listener);
        for (auto& entry : listeners->ofClasses)
            entry->listeners.remove(listener);
    }

    void setListeners(std::shared_ptr<Listeners> shared) override { listeners = std::move(shared); }
    const Listeners* getListeners() const override { return listeners.get(); }

    std::unique_ptr<Interface> clone() const override
    {
        auto copy = std::make_unique<Impl>();
        copy->setListeners(listeners);
        return copy;
    }

private:
    struct Batch final : juce::Message
    {
        explicit Batch(std::vector<juce::ReferenceCountedObjectPtr<Action>> toDeliver)
            : actions(std::move(toDeliver))
        {
        }
        std::vector<juce::ReferenceCountedObjectPtr<Action>> actions;
    };

    void handleMessage(const juce::Message& message) override
    {
        if (const auto* action = dynamic_cast<const Action*>(&message))
            notifyListeners(*action);
        else if (const auto* batch = dynamic_cast<const Batch*>(&message))
            deliver(*batch);
    }

    void deliver(const Batch& batch)
    {
        // A listener may destroy the last copy of the bus: what is left then goes unseen, as
        // posts of their own would.
        const juce::WeakReference<juce::MessageListener> alive(this);
        for (std::size_t next = 0; next < batch.actions.size() && alive != nullptr; ++next)
        {
            try
            {
                notifyListeners(*batch.actions[next]);
            }
            catch (...)
            {
                // The framework's handler hears of it as of one action's failure, and the actions
                // behind it are still delivered, as separate posts would have been.
                if (alive != nullptr && next + 1 < batch.actions.size())
                    postMessage(new Batch(std::vector<juce::ReferenceCountedObjectPtr<Action>>(
                        batch.actions.begin() + std::ptrdiff_t(next) + 1, batch.actions.end())));
                throw;
            }
        }
    }

    void notifyListeners(const Action& action) const
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Held for the whole delivery: a listener may destroy the last dispatcher copy.
        const auto all = listeners;
        if (! action.reachesOnlyListenersForItsClass())
        {
            // Listeners added for a class that goes to every listener would never hear it.
            jassert(all->findListenersOf(typeid(action)) == nullptr);
            all->ofEveryAction.call(&Listener::handleAction, action);
        }
        else if (const auto* ofClass = all->findListenersOf(typeid(action)))
            ofClass->call(&Listener::handleAction, action);
    }

    std::shared_ptr<Listeners> listeners;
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

void ActionDispatcher::dispatchAll(std::vector<std::unique_ptr<Action>> actions) const
{
    implementation->dispatchAll(std::move(actions));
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
