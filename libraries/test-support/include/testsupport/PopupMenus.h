#pragma once

// A user's way through an open popup menu: the pointer rests on each row of a path in turn, so that
// submenus open on the way, and Return chooses the last. Rows are found by the text their button
// shows. Message thread only.

#include "testsupport/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport
{

inline int numberOfOpenMenus()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// The button showing the text in any window on the desktop but `except`, with its window.
inline std::pair<juce::Component*, juce::Component*> findMenuRow(
    const juce::String& text, const juce::Component& except)
{
    std::function<juce::Component*(juce::Component&)> search = [&](juce::Component& parent) -> juce::Component*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*>(child);
                button != nullptr && button->isShowing() && button->getButtonText() == text)
                return button;
            if (auto* found = search(*child))
                return found;
        }
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (auto i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i); window != nullptr && window != &except && window->isShowing())
            if (auto* row = search(*window))
                return { window, row };
    return { nullptr, nullptr };
}

// Whether the menu shows the row lit, so that Return would choose it. Rows that are not custom items
// are taken as lit: the framework's own items say nothing of it.
inline bool isMenuRowLit(juce::Component& row)
{
    auto* item = dynamic_cast<juce::PopupMenu::CustomComponent*>(&row);
    if (item == nullptr)
        item = row.findParentComponentOfClass<juce::PopupMenu::CustomComponent>();
    return item == nullptr || item->isItemHighlighted();
}

// Opens the menu with a click on its opener in the window, then walks the path. True when every
// row was found and the menus closed; the menu's result has reached its owner by then.
inline bool chooseInMenu(juce::Component& window, juce::Component& opener, const std::vector<juce::String>& path)
{
    const auto centre = window.getLocalArea(&opener, opener.getLocalBounds()).getCentre();
    if (! clickAt(window, centre) || ! runMessageLoopUntil([] { return numberOfOpenMenus() > 0; }))
        return false;
    for (const auto& text : path)
    {
        std::pair<juce::Component*, juce::Component*> found;
        if (! runMessageLoopUntil(
                [&]
                {
                    found = findMenuRow(text, window);
                    return found.first != nullptr;
                }))
            return false;
        auto& [menuWindow, row] = found;
        moveMouseTo(*menuWindow, menuWindow->getLocalArea(row, row->getLocalBounds()).getCentre());
        drainMessageLoop();
    }
    // The framework's menus take a release only from the system's own button state, which an
    // event sent through the peer does not change: the user chooses the row under the pointer with
    // Return instead.
    // The menu also follows the pointer on its own timer, and a loaded machine may run it late, so
    // the row can be lit or unlit when a message runs: Return goes only while the row is lit, with
    // no message in between, and the pointer comes again until the menus close.
    auto closed = false;
    for (int attempt = 0; attempt < 30 && ! closed; ++attempt)
    {
        const auto [last, row] = findMenuRow(path.back(), window);
        if (last == nullptr)
        {
            closed = numberOfOpenMenus() == 0;
            break;
        }
        // A submenu may still move into its place after it opened: the pointer follows the row.
        moveMouseTo(*last, last->getLocalArea(row, row->getLocalBounds()).getCentre());
        if (! isMenuRowLit(*row))
        {
            juce::Component::SafePointer<juce::Component> unlit { row };
            runMessageLoopUntil([&unlit] { return unlit == nullptr || isMenuRowLit(*unlit); },
                std::chrono::milliseconds(400));
            continue;
        }
        // The key goes to the menu window itself: when the window comes to the front, the
        // framework may hand the keyboard focus to a row that is a button of its own, which
        // takes Return as a click of its own and leaves the menu open.
        last->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        closed = runMessageLoopUntil([] { return numberOfOpenMenus() == 0; }, std::chrono::milliseconds(400));
    }
    // The result reaches the menu's owner in a message of its own.
    drainMessageLoop();
    return closed;
}

} // namespace testsupport
