#pragma once

// What the routing tests share: routing sources built in a line, and a user's way through a
// source menu, row by row, with the pointer and the keyboard as a person would.

#include "testsupport/MessageLoop.h"
#include "ui/menus/MenuItem.h"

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

inline int numberOfOpenMenus()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// The row showing the text in any open menu window, with its window.
inline std::pair<juce::Component*, juce::Component*> findOpenMenuRow(const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (auto i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent(i);
        if (window == nullptr || ! window->isShowing())
            continue;
        std::function<juce::Component*(juce::Component&)> search = [&](juce::Component& parent) -> juce::Component*
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* row = dynamic_cast<PopupMenuItem*>(child); row != nullptr && row->getText() == text)
                    return row;
                if (auto* found = search(*child))
                    return found;
            }
            return nullptr;
        };
        if (auto* row = search(*window))
            return { window, row };
    }
    return { nullptr, nullptr };
}

// Opens the menu with a click on its opener, points at each row of the path in turn, submenus
// opening on the way, and chooses the last. True when every row was found and the menus closed.
inline bool chooseInMenu(juce::Component& window, juce::Component& opener, const std::vector<juce::String>& path)
{
    const auto centre = window.getLocalArea(&opener, opener.getLocalBounds()).getCentre();
    if (! testsupport::clickAt(window, centre) || ! testsupport::runMessageLoopUntil([] { return numberOfOpenMenus() > 0; }))
        return false;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        std::pair<juce::Component*, juce::Component*> found;
        if (! testsupport::runMessageLoopUntil(
                [&]
                {
                    found = findOpenMenuRow(path[i]);
                    return found.first != nullptr;
                }))
            return false;
        auto& [menuWindow, row] = found;
        const auto point = menuWindow->getLocalArea(row, row->getLocalBounds()).getCentre();
        if (i + 1 < path.size())
        {
            testsupport::moveMouseTo(*menuWindow, point);
            continue;
        }
        // The framework's menus take a release only from the system's own button state, which an
        // event sent through the peer does not change: the user points at the row and presses
        // Return.
        testsupport::moveMouseTo(*menuWindow, point);
        testsupport::drainMessageLoop();
        testsupport::pressKey(*menuWindow, juce::KeyPress(juce::KeyPress::returnKey));
    }
    const auto closed = testsupport::runMessageLoopUntil([] { return numberOfOpenMenus() == 0; });
    // The menu's result reaches its owner in a message of its own.
    testsupport::drainMessageLoop();
    return closed;
}

} // namespace tamberly::test
