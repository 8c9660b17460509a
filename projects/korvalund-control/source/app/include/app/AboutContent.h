#pragma once

// The About window's content: the application icon, name and version, the connected device's
// name, firmware and serial number, the licence-terms link and the legal notices. It follows the
// model: the device section shows while a device is connected, and the window's height follows
// the content with a short animation. Message thread only.

#include "model/Model.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/look/FocusOutline.h"

#include "korvalund/widgets/Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

namespace tamberly
{

// The running application's name; the product name when no application object runs (tests).
juce::String getApplicationName();

// The application icon, a drawing of the project's own, at twice the given logical size.
juce::Image getAppIcon(int logicalSize = 64);

// Four dot-separated parts at least: missing ones are "0"; more are kept.
juce::String formatFirmwareVersion(const std::optional<juce::String>& version);

class AboutContent : public juce::Component, private Model::Listener
{
public:
    struct TitleAndVersion
    {
        juce::String title;
        juce::String version;
    };

    // A text of the window, a Tab stop that a screen reader reads: the window's outline shows where
    // the keyboard is.
    class Text : public korvalund::Label, public korvalund::FocusOutline::Target
    {
    public:
        using korvalund::Label::Label;
        FocusOutlineBehaviour getFocusOutlineBehaviour() const override { return FocusOutlineBehaviour::show; }
        // A text on one line is outlined round its words, not round the room its row gives it.
        juce::Rectangle<int> getFocusOutlineArea() const override;
    };

    // A row: its title label, and the version label it owns. Both live in the About content.
    class NamedVersion : public Text
    {
    public:
        NamedVersion(juce::Component& parent, const TitleAndVersion& texts);
        void update(const juce::String& version);
        void updateVisibility();
        void setComponentIDs(const TitleAndVersion& ids);
        const Text& getVersionLabel() const noexcept { return versionLabel; }
        // Both labels side by side, as high as their text; 0 while the row is hidden.
        juce::FlexBox buildLayout();
        float getRowHeight() const;

    private:
        Text versionLabel;
    };

    // A section: its title label and the rows it owns.
    class TitledVersion : public Text
    {
    public:
        TitledVersion(
            juce::Component& parent, const juce::String& title, int fontId, const std::vector<TitleAndVersion>& rows);
        void update(const juce::String& title, const std::vector<juce::String>& versions);
        void show();
        void hide();
        void setComponentIDs(const juce::String& sectionId, const std::vector<TitleAndVersion>& ids);
        NamedVersion& getRow(std::size_t index) { return *rows[index]; }
        const NamedVersion& getRow(std::size_t index) const { return *rows[index]; }

        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;

    private:
        std::vector<std::unique_ptr<NamedVersion>> rows;
    };

    static constexpr int width = 420;
    static constexpr int itemWidth = 248;
    static constexpr int noticeWidth = 356;
    static constexpr int iconSize = 64;
    static constexpr auto resizeDuration = 500;

    explicit AboutContent(const Model& model);
    ~AboutContent() override;

    static juce::String productName(const Model& model);
    static juce::String serialNumber(const Model& model);
    static juce::String driverVersion(const Model& model);
    static juce::String firmwareVersionForDisplay(const Model& model);
    static TitleAndVersion appVersion();

    juce::Rectangle<int> computeSize();
    void updateSize();

    const TitledVersion& getApplicationSection() const noexcept { return applicationSection; }
    const TitledVersion& getDeviceSection() const noexcept { return deviceSection; }
    const korvalund::FocusOutline& getFocusOutline() const noexcept { return focusOutline; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    juce::FlexBox buildLayout();

    Model model;
    TitledVersion applicationSection;
    TitledVersion deviceSection;
    HyperlinkButton acknowledgements;
    Text copyrightNotice;
    Text intellectualPropertyNotice;
    juce::ImageComponent icon;
    std::array<juce::FlexBox, 3> rowLayouts;
    FocusOutline focusOutline;
};

} // namespace tamberly
