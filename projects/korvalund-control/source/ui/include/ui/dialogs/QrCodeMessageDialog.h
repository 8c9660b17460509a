#pragma once

// The frame of the phone dialogs: a QR code at the left (hidden while it has nothing to encode), a
// heading and a description at its right, and the footer when the subclass shows it. Message
// thread only.

#include "ui/dialogs/TextColumnDialog.h"

#include "korvalund/widgets/QrCode.h"

namespace tamberly
{

class QrCodeMessageDialog : public TextColumnDialog
{
public:
    static constexpr int qrCodeSize = 160;
    static constexpr float preferredWidth = 560.0f;

    QrCodeMessageDialog(Modal::Dialog kind, const juce::String& title, const korvalund::ActionDispatcher& dispatcher);
    ~QrCodeMessageDialog() override;

    // Empty text hides the code and forgets what it encoded.
    void setQrCodeContent(const juce::String& text);
    void setHeading(const juce::String& text) { setText(heading, text); }
    void setDescription(const juce::String& text) { setText(description, text); }

    const korvalund::QrCode& getQrCode() const noexcept { return qrCode; }
    // The code with the quiet zone a reader needs around it.
    const juce::Component& getQrCodeArea() const noexcept { return quietZone; }
    const korvalund::Label& getHeading() const noexcept { return heading; }
    const korvalund::Label& getDescription() const noexcept { return description; }

    float getMinimumWidth() const override;
    float getMinimumHeight(float width) const override;
    void resized() override;

private:
    float getTextWidth(float width) const;

    struct QuietZone : juce::Component
    {
        void paint(juce::Graphics& g) override;
    };

    QuietZone quietZone;
    korvalund::QrCode qrCode;
    korvalund::Label heading;
    korvalund::Label description;
};

} // namespace tamberly
