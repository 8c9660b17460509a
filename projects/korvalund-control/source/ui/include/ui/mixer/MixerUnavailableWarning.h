#pragma once

// The notice that stands in for the whole mixer page while the device's mixer cannot run (at
// sample rates above 96 kHz), with a way to the preferences where the rate is changed. Message
// thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

namespace tamberly
{

class MixerUnavailableWarning : public korvalund::IgnoredComponent
{
public:
    using ChildComponentIds = componentIds::MixerUnavailableWarningIds;

    MixerUnavailableWarning(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MixerUnavailableWarning() override;

    const korvalund::Label& getTitle() const noexcept { return title; }
    const korvalund::Label& getDescription() const noexcept { return description; }
    SecondaryLinkButton& getChangeSampleRateButton() noexcept { return changeSampleRateButton; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    korvalund::Canvas background;
    korvalund::Icon icon;
    korvalund::Label title;
    korvalund::Label description;
    SecondaryLinkButton changeSampleRateButton;
    Model model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
