#include "meters/VisibilityWatcher.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>

namespace tamberly
{

VisibilityWatcher::VisibilityWatcher(juce::Component& componentToWatch, std::function<void()> callback)
    : component(&componentToWatch)
    , onChange(std::move(callback))
{
    KC_ASSERT_MESSAGE_THREAD();
    attach();
    update();
}

VisibilityWatcher::~VisibilityWatcher()
{
    detach();
}

void VisibilityWatcher::attach()
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener(this);
        chain.push_back(c);
    }
}

void VisibilityWatcher::detach()
{
    for (auto* c : chain)
        c->removeComponentListener(this);
    chain.clear();
}

void VisibilityWatcher::update()
{
    const auto visible = ! chain.empty() && std::all_of(chain.begin(), chain.end(), [](const juce::Component* c) {
        return c->isVisible();
    });
    // A chain cut short by a deleted parent has no top that could be a window.
    top = ! chain.empty() && chain.back()->getParentComponent() == nullptr ? chain.back() : nullptr;
    visibleUpToTop = visible && top != nullptr;
}

void VisibilityWatcher::componentVisibilityChanged(juce::Component&)
{
    update();
    if (onChange)
        onChange();
}

void VisibilityWatcher::componentParentHierarchyChanged(juce::Component& changed)
{
    // The framework tells the component too when any parent moves: that one call is enough.
    if (&changed != component)
        return;
    // Most of a moved meter's chain stays: only the components it left or joined change.
    std::vector<juce::Component*> now;
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        now.push_back(c);
    for (auto* c : chain)
        if (std::find(now.begin(), now.end(), c) == now.end())
            c->removeComponentListener(this);
    for (auto* c : now)
        if (std::find(chain.begin(), chain.end(), c) == chain.end())
            c->addComponentListener(this);
    chain = std::move(now);
    update();
    if (onChange)
        onChange();
}

void VisibilityWatcher::componentBeingDeleted(juce::Component& deleted)
{
    // The deleted component and those above it leave the chain, so that it is never asked again;
    // the parent the chain now ends at no longer leads to a window. Removing the children that
    // follows tells the component its new place.
    const auto place = std::find(chain.begin(), chain.end(), &deleted);
    if (place == chain.end())
        return;
    for (auto c = std::next(place); c != chain.end(); ++c)
        (*c)->removeComponentListener(this);
    chain.erase(place, chain.end());
    if (&deleted == component)
        component = nullptr;
    update();
    if (onChange)
        onChange();
}

} // namespace tamberly
