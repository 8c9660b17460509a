#pragma once

// The main window's content until the full application content joins: the maker's name, the
// shown device with its sample rate and a green dot, or a line saying none is connected, under
// the main dialog host. Message thread only.

#include "app/ApplicationWindow.h"
#include "model/Model.h"
#include "ui/modal/MainModalHost.h"

#include "korvalund/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tamberly
{

class DeviceSummaryContent : public ApplicationWindow::Content, private Model::Listener
{
public:
    static constexpr int headerHeight = 44;

    DeviceSummaryContent(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~DeviceSummaryContent() override;

    DeviceSummaryContent(const DeviceSummaryContent&) = delete;
    DeviceSummaryContent& operator=(const DeviceSummaryContent&) = delete;

    juce::Rectangle<int> getMinimumSize() const override { return { 760, 520 }; }
    juce::Rectangle<int> getDefaultSize() const override { return { 1000, 700 }; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::String getDeviceText() const;
    juce::String getSampleRateText() const;

private:
    void onTamberlyDeviceConnected() override { repaint(); }
    void onTamberlyDeviceDisconnected() override { repaint(); }
    void onModelSampleRateChanged() override { repaint(); }

    Model model;
    MainModalHost modalHost;
};

} // namespace tamberly
