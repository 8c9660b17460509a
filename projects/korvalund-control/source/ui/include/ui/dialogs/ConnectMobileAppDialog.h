#pragma once

// The phone app's dialog: the code that downloads the app and what it does. A build that names no
// download address has no code to show, and the dialog then neither shows one nor asks the user
// to scan one. While a phone asks to pair it names the phone, "Scan QR code" approves the request
// and "Cancel" declines it and closes the dialog; the remote-control server asks for the scan-QR
// dialog once the user approves. Only these answers reach the phone: the dialog closed any other
// way answers nothing.
// Message thread only.

#include "ui/dialogs/QrCodeMessageDialog.h"

#include "model/Model.h"

namespace tamberly
{

class ConnectMobileAppDialog : public QrCodeMessageDialog, public Model::Listener
{
public:
    // The address the download code opens; a build setting, and without it no code is drawn.
    static juce::String getMobileAppAddress();

    ConnectMobileAppDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher,
        juce::String appAddress = getMobileAppAddress());
    ~ConnectMobileAppDialog() override;

    void onModalDialogChanged(const std::optional<Modal::Dialog>& previous) override;
    void visibilityChanged() override;

private:
    void update();

    Model model;
    const juce::String appAddress;
};

} // namespace tamberly
