#pragma once

// What the factory reset page shows at each stage of the model's reset process: a title and a
// description over the stage's own picture, bar or button. Each content lives exactly as long as
// its stage; the page builds a new one at every change. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/StatusIndicator.h"
#include "ui/buttons/IconButton.h"
#include "ui/buttons/TextButtonStyles.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

#include <memory>

namespace tamberly
{

class FactoryResetContentComponent : public juce::Component
{
public:
    FactoryResetContentComponent();
    ~FactoryResetContentComponent() override;

    const korvalund::Label& getTitle() const noexcept { return titleLabel; }
    const korvalund::Label& getDescription() const noexcept { return descriptionLabel; }

    // A content that appears takes the keyboard focus to its button, so that Return and Space answer
    // it at once; one without a button takes it to its title, so screen readers start there.
    void parentHierarchyChanged() override;

protected:
    // The widest the description may be: the content's width less 32, at most 448.
    float getDescriptionWidth() const;
    // The centred column of the result contents: picture, title, description and button.
    void layOutResult(juce::FlexItem picture, juce::Component& button, bool fixedTitleWidth = false);

    korvalund::Label titleLabel;
    korvalund::Label descriptionLabel;
    // The content's one button, set by the stages that have one.
    juce::Component* choice = nullptr;
};

// The reset is needed before the device can be used; its button confirms it once.
class FactoryResetRequiredComponent : public FactoryResetContentComponent, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::FactoryResetRequiredComponentIds;

    FactoryResetRequiredComponent(
        const juce::String& deviceName, const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~FactoryResetRequiredComponent() override;

    const korvalund::Icon& getIcon() const noexcept { return *icon; }
    PrimaryButton& getResetButton() noexcept { return resetButton; }

    void onKd1UninstallationStageChanged(const Model& changed) override;
    void resized() override;

private:
    void buildIcon();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::unique_ptr<korvalund::Icon> icon;
    PrimaryButton resetButton;
    // A double click would confirm twice; the stage that follows brings a new content.
    bool confirmed = false;
};

class FactoryResetInProgressComponent : public FactoryResetContentComponent, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::FactoryResetInProgressComponentIds;
    static constexpr float perpetualTarget = 0.95f;
    static constexpr std::chrono::seconds perpetualDuration { 20 };

    explicit FactoryResetInProgressComponent(const Model& model);
    ~FactoryResetInProgressComponent() override;

    const ProgressBar& getProgressBar() const noexcept { return progressBar; }
    ProgressBar& getProgressBar() noexcept { return progressBar; }

    void onTamberlyDeviceConnected() override;
    void onFactoryResetStageChanged(const Model& changed) override;
    void resized() override;

private:
    Model model;
    ProgressBar progressBar;
};

class FactoryResetTimedOutComponent : public FactoryResetContentComponent
{
public:
    using ChildComponentIds = componentIds::FactoryResetTimedOutComponentIds;

    FactoryResetTimedOutComponent(const juce::String& deviceName, const korvalund::ActionDispatcher& dispatcher);

    PrimaryButton& getBackButton() noexcept { return backButton; }
    void resized() override;

private:
    korvalund::ActionDispatcher dispatcher;
    korvalund::Icon icon;
    PrimaryButton backButton;
};

class FactoryResetSucceededComponent : public FactoryResetContentComponent
{
public:
    using ChildComponentIds = componentIds::FactoryResetSucceededComponentIds;

    FactoryResetSucceededComponent(const juce::String& deviceName, const korvalund::ActionDispatcher& dispatcher);

    PrimaryButton& getContinueButton() noexcept { return continueButton; }
    void resized() override;

private:
    korvalund::ActionDispatcher dispatcher;
    korvalund::Icon icon;
    PrimaryButton continueButton;
};

class InitialSetupCompletedComponent : public FactoryResetContentComponent
{
public:
    using ChildComponentIds = componentIds::InitialSetupCompletedComponentIds;

    InitialSetupCompletedComponent(const juce::String& deviceName, const korvalund::ActionDispatcher& dispatcher);

    PrimaryButton& getContinueButton() noexcept { return continueButton; }
    void resized() override;

private:
    korvalund::ActionDispatcher dispatcher;
    GlowingKnobIcon icon;
    PrimaryButton continueButton;
};

} // namespace tamberly
