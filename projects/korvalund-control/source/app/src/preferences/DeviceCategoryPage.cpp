#include "app/preferences/DeviceCategoryPage.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

DeviceCategoryPage::DeviceCategoryPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    KC_ASSERT_MESSAGE_THREAD();
    setComponentID(ChildComponentIds::pageId);
}

DeviceCategoryPage::~DeviceCategoryPage()
{
    onContentHeightChanged = nullptr;
}

int DeviceCategoryPage::getContentHeight() const
{
    return getHeightForWidth(getWidth());
}

int DeviceCategoryPage::getHeightForWidth(int width) const
{
    const auto padding = preferenceCategoryPadding;
    return padding.getTop() + stack.getHeightForWidth(std::max(0, width - padding.getLeftAndRight()))
         + padding.getBottom();
}

int DeviceCategoryPage::getMinimumWidth() const
{
    return stack.getMinimumWidth() + preferenceCategoryPadding.getLeftAndRight();
}

void DeviceCategoryPage::resized()
{
    stack.layOut(preferenceCategoryPadding.subtractedFrom(getLocalBounds()));
}

} // namespace tamberly
