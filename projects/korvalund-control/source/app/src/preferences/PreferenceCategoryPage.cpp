/*
 * Sizes a page of stacked preference items: the stack gives the height for the padded width, and
 * the layout hands it the same padded area.
 */
#include "app/preferences/PreferenceCategoryPage.h"

#include <algorithm>

namespace tamberly
{

int PreferenceCategoryPage::getContentHeight() const
{
    const auto width = std::max(getWidth(), getMinimumWidth());
    return preferenceCategoryPadding.getTopAndBottom()
        + stack.getHeightForWidth(width - preferenceCategoryPadding.getLeftAndRight());
}

int PreferenceCategoryPage::getMinimumWidth() const
{
    return preferenceCategoryPadding.getLeftAndRight() + stack.getMinimumWidth();
}

void PreferenceCategoryPage::resized()
{
    stack.layOut(preferenceCategoryPadding.subtractedFrom(getLocalBounds()));
}

void PreferenceCategoryPage::fitToContent()
{
    if (getWidth() <= 0)
        return;
    const auto height = getContentHeight();
    // setSize calls resized just when the size changes, so an unchanged height needs the direct
    // call to place the items again.
    if (height != getHeight())
        setSize(getWidth(), height);
    else
        resized();
}

} // namespace tamberly
