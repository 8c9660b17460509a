/*
 * Places components on a grid of equal cells and cuts single frames out of a sheet of equal
 * sprites. For the grid, setSize defines the tracks and the addItem overloads collect items, but
 * no bounds change until performLayout. Placeholders are empty components, owned here, that
 * reserve cells and are found again by their ID.
 */
#include "korvalund/widgets/UniformGrid.h"

namespace korvalund
{

namespace
{

juce::Array<juce::Grid::TrackInfo> equalTracks(int count)
{
    // One fraction each shares the space equally; a count of zero or less gives no tracks.
    juce::Array<juce::Grid::TrackInfo> tracks;
    for (int i = 0; i < count; ++i)
        tracks.add(juce::Grid::TrackInfo(juce::Grid::Fr(1)));
    return tracks;
}

} // namespace

void UniformGrid::setSize(int columns, int rows)
{
    grid.templateColumns = equalTracks(columns);
    grid.templateRows = equalTracks(rows);
}

void UniformGrid::addItem(juce::GridItem item, juce::Rectangle<int> cells)
{
    item.column = { cells.getX() + 1, cells.getRight() + 1 };
    item.row = { cells.getY() + 1, cells.getBottom() + 1 };
    grid.items.add(item);
}

void UniformGrid::addItem(juce::Component& component, juce::Rectangle<int> cells)
{
    addItem(juce::GridItem(component), cells);
}

void UniformGrid::addPlaceholderItem(const juce::String& id, juce::Rectangle<int> cells)
{
    // Each placeholder is allocated on its own, so the grid item's pointer to it survives growth
    // of the list.
    auto& placeholder = *placeholders.emplace_back(std::make_unique<juce::Component>());
    placeholder.setComponentID(id);
    addItem(placeholder, cells);
}

juce::Component* UniformGrid::findPlaceholderItem(const juce::String& id) const
{
    // With duplicate IDs the one added first wins.
    for (const auto& placeholder : placeholders)
        if (placeholder->getComponentID() == id)
            return placeholder.get();
    return nullptr;
}

void UniformGrid::clearItems()
{
    // Only the grid's items go; the placeholders stay owned and can still be found.
    grid.items.clear();
}

void UniformGrid::performLayout(juce::Rectangle<int> area)
{
    grid.performLayout(area);
}

SpriteSheet::SpriteSheet(const juce::Image& image, int columns, int rows)
    : image(image)
    , columns(columns)
    , rows(rows)
{
}

juce::Image SpriteSheet::getSprite(int index) const
{
    if (index < 0 || index >= getNumSprites())
        return {};
    // Fractional sizes keep the rounding from adding up: 100 pixels in 3 columns put the third
    // sprite at 66.67, rounded to 67.
    const auto width = static_cast<float>(image.getWidth()) / static_cast<float>(columns);
    const auto height = static_cast<float>(image.getHeight()) / static_cast<float>(rows);
    // Sprites count along each row first: with 4 columns, index 5 is column 1, row 1.
    const auto column = index % columns;
    const auto row = index / columns;
    const juce::Rectangle<float> frame(
        static_cast<float>(column) * width, static_cast<float>(row) * height, width, height);
    return image.getClippedImage(frame.toNearestInt());
}

} // namespace korvalund
