#pragma once

// What every preferences category page shares: its items stacked under one another inside the
// category padding, a height that follows its width, and a page that keeps itself as tall as its
// content so that the scroll container round it follows. Message thread only.

#include "app/preferences/PreferenceRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

class PreferenceCategoryPage : public juce::Component
{
public:
    // The height the page needs at its present width (at least its least width).
    int getContentHeight() const;
    int getMinimumWidth() const;

    void resized() override;

protected:
    // After the items changed: the page takes its new height, or lays itself out again.
    void fitToContent();

    mutable PreferenceStack stack;
};

} // namespace tamberly
