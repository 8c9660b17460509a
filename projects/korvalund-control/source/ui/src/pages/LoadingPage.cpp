#include "ui/pages/LoadingPage.h"

#include "model/Page.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/look/StandardAnimations.h"

#include <cmath>

namespace tamberly
{

LoadingPage::LoadingPage(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , glowAnimation(createStandardTransition())
    , startTask(
          [this]
          {
              glowRunning = true;
              glowAnimation.start();
          })
    , dismissTask(
          [this]
          {
              KC_ASSERT_MESSAGE_THREAD();
              dispatcher.dispatch<actions::DismissLoadingPage>();
          })
{
    // The tasks and the animation are members: they stop with the page, so nothing runs after it.
    // A glow left running by an earlier showing winds down unseen and dismisses nothing.
    glowAnimation.onUpdate = [this](double progress)
    {
        if (glowRunning)
            icon.setGlowOpacity(static_cast<float>(progress) * finalGlowOpacity);
    };
    glowAnimation.onFinish = [this]
    {
        if (! glowRunning)
            return;
        glowRunning = false;
        dismissTask.invokeAfter(dismissDelay);
    };

    setComponentID(page::serialise(Page::loadingPage));
    setWantsKeyboardFocus(true);
    icon.setComponentID(ChildComponentIds::iconId);
    icon.setAccessible(false);
    icon.setGlowOpacity(0.0f);
    addAndMakeVisible(icon);
}

LoadingPage::~LoadingPage()
{
    startTask.cancel();
    dismissTask.cancel();
    glowAnimation.onUpdate = nullptr;
    glowAnimation.onFinish = nullptr;
}

void LoadingPage::pageShown()
{
    KC_ASSERT_MESSAGE_THREAD();
    glowRunning = false;
    dismissTask.cancel();
    icon.setGlowOpacity(0.0f);
    startTask.invokeAfter(startDelay);
}

void LoadingPage::pageHidden()
{
    // A page out of view does not ask to be dismissed; the next showing starts again.
    glowRunning = false;
    startTask.cancel();
    dismissTask.cancel();
}

void LoadingPage::resized()
{
    PageComponent::resized();
    const auto width = static_cast<int>(std::ceil(icon.getMinimumWidth()));
    const auto height = static_cast<int>(std::ceil(icon.getMinimumHeight()));
    icon.setBounds((getWidth() - width) / 2, (getHeight() - height) / 2, width, height);
}

} // namespace tamberly
