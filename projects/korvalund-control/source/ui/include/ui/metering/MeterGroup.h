#pragma once

// A titled group of labelled meters on the metering page ("Analogue", "Loopback", "S/PDIF",
// "ADAT"): a bordered panel with a header (title over a coloured accent strip) and a row of
// meters. Only the first meter shows scale numbers; the others line their bars up with it. The
// meters are built once with the group. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/metering/LabelledMeter.h"

#include "model/InputChannel.h"
#include "model/Model.h"
#include "model/OutputChannel.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"

#include <memory>
#include <variant>
#include <vector>

namespace tamberly
{

using MeterGroupChannels = std::variant<InputGroup, OutputGroup>;

// A stereo pair whose left output is a headphone output: the only pairs shown as one stereo meter.
bool showInStereo(const OutputChannel& output);

class MeterGroup : public juce::Component
{
public:
    using ChildComponentIds = componentIds::MeterGroupIds;

    class Header : public juce::Component
    {
    public:
        explicit Header(const juce::String& title);
        ~Header() override;

        void resized() override;

        korvalund::BorderedPanel panel;
        korvalund::Canvas accent;
        korvalund::Label title;
    };

    MeterGroup(const MeterGroupChannels& group, bool showPeaks, const Model& model,
        const korvalund::ActionDispatcher& dispatcher);
    ~MeterGroup() override;

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    float getHeaderWidth() const;
    float getHeaderHeight() const;

    juce::String getGroupName() const;
    const std::vector<std::unique_ptr<LabelledMeter>>& getMeters() const noexcept { return meters; }
    const Header& getHeader() const noexcept { return header; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void buildChannels(bool showPeaks);
    float getTitleHeight() const;

    MeterGroupChannels group;
    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::BorderedPanel background;
    // The panel's colour, behind the rounded corners.
    juce::Colour behind;
    Header header;
    std::vector<std::unique_ptr<LabelledMeter>> meters;
};

} // namespace tamberly
