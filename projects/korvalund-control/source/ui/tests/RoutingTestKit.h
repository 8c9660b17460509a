#pragma once

// What the routing tests share: routing sources built in a line, and the way through a source menu.

#include "testsupport/PopupMenus.h"

#include "model/Routing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tamberly::test
{

// A pair whose channels are named after it with " L" and " R".
inline StereoRoutingSource stereoSource(int left, int right, const juce::String& name, bool available = true)
{
    StereoRoutingSource pair;
    pair.isAvailable = available;
    pair.name = name;
    pair.left = { vov::SourceId { left }, name + " L" };
    pair.right = { vov::SourceId { right }, name + " R" };
    return pair;
}

inline RoutingSourceGroup sourceGroup(const juce::String& name, const std::vector<RoutingSource>& sources)
{
    RoutingSourceGroup group;
    group.name = name;
    for (const auto& source : sources)
        group.sources.add(source);
    return group;
}

} // namespace tamberly::test
