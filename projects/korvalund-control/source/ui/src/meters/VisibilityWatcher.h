#pragma once

// Whether a component is visible up to its window, as isVisibleUpToItsWindow answers, kept
// current from the notifications of the component and its parents instead of walked up at every
// meter update: a walk per monitor and update cost more than delivering the readings.
//
// It listens to the component and to each of its parents. A visibility change of any of them, and
// a change of the component's place in the tree (which the framework tells every component
// below the one that moved), make it look again; a parent that is deleted leaves the component
// outside any window. Only leaving the desktop is not notified: the top component is asked
// whether it is on the desktop each time. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tamberly
{

class VisibilityWatcher final : private juce::ComponentListener
{
public:
    // The callback runs when what the walk up would answer, the desktop aside, may have changed.
    VisibilityWatcher(juce::Component& component, std::function<void()> onChange);
    ~VisibilityWatcher() override;

    VisibilityWatcher(const VisibilityWatcher&) = delete;
    VisibilityWatcher& operator=(const VisibilityWatcher&) = delete;

    bool isShown() const { return visibleUpToTop && top->isOnDesktop(); }
    // Whether the component and its parents are visible and the top one has no parent: shown as
    // soon as that top is on the desktop.
    bool isVisibleUpToTop() const noexcept { return visibleUpToTop; }
    // The top of the component's tree, or none while the chain leads to no window; it changes only
    // with a notification (the callback).
    const juce::Component* getTop() const noexcept { return top; }

private:
    void componentVisibilityChanged(juce::Component&) override;
    void componentParentHierarchyChanged(juce::Component& changed) override;
    void componentBeingDeleted(juce::Component& deleted) override;

    void attach();
    void detach();
    void update();

    juce::Component* component;
    std::function<void()> onChange;
    // The component, then each parent up to the top; each is listened to.
    std::vector<juce::Component*> chain;
    juce::Component* top = nullptr;
    // Never true without a top.
    bool visibleUpToTop = false;
};

} // namespace tamberly
