#pragma once

// The second step of pairing a phone: the pairing token as a QR code, for the phone that asked,
// named in the text. The token is held only while the dialog shows and is never logged; the
// dialog closes itself once the phone is paired. Closing it earlier cancels the pairing, which
// the server hears through the model. Message thread only.

#include "ui/dialogs/QrCodeMessageDialog.h"

#include "model/Model.h"

namespace tamberly
{

class ScanQrCodeDialog : public QrCodeMessageDialog, public Model::Listener
{
public:
    ScanQrCodeDialog(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~ScanQrCodeDialog() override;

    // The public key of the phone being paired, while the dialog shows one.
    const std::string& getPairingPublicKey() const noexcept { return pairingKey; }

    void onModalDialogChanged(const std::optional<Modal::Dialog>& previous) override;
    void onRemoteClientsChanged() override;
    void visibilityChanged() override;

private:
    void showPendingClient();
    void forgetToken();

    Model model;
    std::string pairingKey;
};

} // namespace tamberly
