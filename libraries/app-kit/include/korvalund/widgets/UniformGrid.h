#pragma once

// A grid of equal cells, addressed by cell (from 0) rather than by grid line (from 1), with named
// placeholder cells. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace korvalund
{

class UniformGrid
{
public:
    void setSize(int columns, int rows);
    void addItem(juce::GridItem item, juce::Rectangle<int> cells);
    void addItem(juce::Component& component, juce::Rectangle<int> cells);
    void addPlaceholderItem(const juce::String& id, juce::Rectangle<int> cells);
    juce::Component* findPlaceholderItem(const juce::String& id) const;
    void clearItems();
    void performLayout(juce::Rectangle<int> area);

    const juce::Grid& getGrid() const noexcept { return grid; }

private:
    juce::Grid grid;
    std::vector<std::unique_ptr<juce::Component>> placeholders;
};

// An image cut into equal frames, numbered row by row.
class SpriteSheet
{
public:
    SpriteSheet(const juce::Image& image, int columns, int rows);

    int getNumSprites() const noexcept { return columns * rows; }
    // A null image for an index outside the sheet.
    juce::Image getSprite(int index) const;

private:
    juce::Image image;
    int columns;
    int rows;
};

} // namespace korvalund
