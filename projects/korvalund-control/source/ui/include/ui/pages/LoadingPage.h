#pragma once

// The page shown while the application starts: the knob logo whose glow fades in, after which the
// page asks to be dismissed. Each time it comes into view it runs again from the start: 0.25 s,
// then the glow rises from 0 to 0.5 over 500 ms, then 0.25 s later one DismissLoadingPage. Message
// thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/platform/DelayedTask.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Focus.h"

namespace tamberly
{

class LoadingPage : public PageComponent
{
public:
    using ChildComponentIds = componentIds::LoadingPageIds;

    static constexpr std::chrono::milliseconds startDelay { 250 };
    static constexpr std::chrono::milliseconds dismissDelay { 250 };
    static constexpr float finalGlowOpacity = 0.5f;

    explicit LoadingPage(const korvalund::ActionDispatcher& dispatcher);
    ~LoadingPage() override;

    float getMinimumWidth() const { return standardPageWidth; }
    float getMaximumWidth() const { return standardPageWidth; }
    float getMinimumHeight() const { return standardPageHeight; }
    float getMaximumHeight() const { return standardPageHeight; }

    const GlowingKnobIcon& getIcon() const noexcept { return icon; }

    void resized() override;

private:
    void pageShown() override;
    void pageHidden() override;

    korvalund::ActionDispatcher dispatcher;
    korvalund::FocusMediator focusMediator { *this };
    GlowingKnobIcon icon;
    korvalund::Animation glowAnimation;
    korvalund::DelayedTask startTask;
    korvalund::DelayedTask dismissTask;
    bool glowRunning = false;
};

} // namespace tamberly
