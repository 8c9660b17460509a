#pragma once

// The layout the fixed pages share: their parts in one column, centred both ways in the page.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace tamberly::centredColumn
{

// Wide enough that a text measured at this width stays on one line.
inline constexpr float singleLineWidth = 10'000'000.0f;

// The width of the page's texts: the page less a margin of 16 on each side, at most 448.
inline float textWidth(float pageWidth)
{
    return juce::jmin(pageWidth - 32.0f, 448.0f);
}

inline float wholePixels(float value)
{
    return std::ceil(value);
}

inline juce::FlexItem item(juce::Component& component, float width, float height)
{
    return juce::FlexItem(component).withWidth(width).withHeight(height);
}

inline juce::FlexItem gap(float height)
{
    return juce::FlexItem().withWidth(0.0f).withHeight(height);
}

inline juce::FlexBox makeColumn()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::center;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    return box;
}

inline void perform(juce::Array<juce::FlexItem> items, juce::Rectangle<int> bounds)
{
    auto box = makeColumn();
    box.items = std::move(items);
    box.performLayout(bounds.toFloat());
}

} // namespace tamberly::centredColumn
