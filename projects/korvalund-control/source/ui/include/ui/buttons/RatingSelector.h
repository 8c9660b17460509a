#pragma once

// The row of five faces from which the user rates the application. Message thread only.

#include "model/actions/PageActions.h"
#include "ui/buttons/IconButton.h"

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

struct RatingButtonConfig
{
    juce::String componentId;
    juce::String title;
    juce::MemoryBlock svg;
    actions::Rating rating;
};

class RatingSelector : public juce::Component
{
public:
    RatingSelector();
    ~RatingSelector() override;

    // The five faces, from hate to love.
    static std::vector<RatingButtonConfig> getButtonConfigs();

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    const std::vector<std::unique_ptr<IconButton>>& getButtons() const noexcept { return buttons; }

    void resized() override;
    void lookAndFeelChanged() override;

    std::function<void(actions::Rating)> onRatingSelected;

private:
    std::vector<std::unique_ptr<IconButton>> buttons;
};

} // namespace tamberly
