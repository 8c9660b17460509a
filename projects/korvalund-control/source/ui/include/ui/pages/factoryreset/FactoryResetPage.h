#pragma once

// The full-window page that follows a factory reset of the shown device: it shows the content of
// the model's reset stage and swaps it whenever the stage changes. The result of a finished reset
// waits half a second, so the user sees the bar full first. Message thread only.

#include "ui/pages/PageComponent.h"
#include "ui/pages/factoryreset/FactoryResetContent.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <chrono>
#include <memory>

namespace tamberly
{

// The content of the model's reset stage; none without a readable process.
std::unique_ptr<FactoryResetContentComponent> createFactoryResetPageContent(
    const Model& model, const korvalund::ActionDispatcher& dispatcher);

class FactoryResetPage : public PageComponent, public Model::Listener
{
public:
    static constexpr int pageWidth = 748;
    static constexpr int pageHeight = 364;
    static constexpr std::chrono::milliseconds resultDelay { 500 };

    FactoryResetPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~FactoryResetPage() override;

    FactoryResetContentComponent* getContent() const noexcept { return content.get(); }

    float getMinimumWidth() const { return static_cast<float>(pageWidth); }
    float getMaximumWidth() const { return static_cast<float>(pageWidth); }
    float getMinimumHeight() const { return static_cast<float>(pageHeight); }
    float getMaximumHeight() const { return static_cast<float>(pageHeight); }

    void resized() override;
    void onFactoryResetStageChanged(const Model& changed) override;

private:
    void swapContent();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::unique_ptr<FactoryResetContentComponent> content;
    JUCE_DECLARE_WEAK_REFERENCEABLE(FactoryResetPage)
};

} // namespace tamberly
