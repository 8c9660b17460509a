#pragma once

// A titled panel holding meter groups side by side: the metering page has one for the inputs and
// one for the outputs. Message thread only.

#include "ui/metering/MeterGroup.h"

#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Label.h"

#include <memory>
#include <vector>

namespace tamberly
{

class MeterGroupPanel : public juce::Component
{
public:
    static constexpr float groupGap = 4.0f;

    explicit MeterGroupPanel(const juce::String& title);
    ~MeterGroupPanel() override;

    void addGroup(std::unique_ptr<MeterGroup> group);
    const std::vector<std::unique_ptr<MeterGroup>>& getGroups() const noexcept { return groups; }
    const korvalund::Label& getTitleLabel() const noexcept { return title; }

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    korvalund::Label title;
    korvalund::BorderedPanel background;
    // The page's colour, behind the rounded corners.
    juce::Colour behind;
    std::vector<std::unique_ptr<MeterGroup>> groups;
};

} // namespace tamberly
