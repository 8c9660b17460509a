/*
 * Shows a QR code for the remote client waiting to pair and closes once the model lists that
 * client. Model callbacks and visibility changes both lead to showPendingClient, which either
 * fills in the key, code and heading or clears all three. The stored key links the code on show to
 * the client that later appears.
 */
#include "ui/dialogs/ScanQrCodeDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include <korvalund/platform/ThreadCheck.h>

namespace tamberly
{

ScanQrCodeDialog::ScanQrCodeDialog(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : QrCodeMessageDialog(Modal::Dialog::scanQrCode, localise(strings::scanQrCode), dispatcherToUse)
    , model(modelToUse)
{
    model.addListener(*this, true);
}

ScanQrCodeDialog::~ScanQrCodeDialog()
{
    model.removeListener(*this);
    forgetToken();
}

void ScanQrCodeDialog::showPendingClient()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto pending = model.getPendingRemoteClient();
    if (! pending || pending->state != PendingRemoteClient::State::awaitingConnection)
    {
        forgetToken();
        return;
    }
    pairingKey = pending->publicKey;
    // The phone reads the token's text exactly as the server checks it.
    setQrCodeContent(pending->token);
    setHeading(localise(strings::scanQrCodeDialogDescription)
                   .replace("{remoteDeviceName}", juce::String::fromUTF8(pending->name.c_str())));
    // The heading has just changed, so the parent lays itself out again, unless it has no size
    // yet.
    if (auto* host = getParentComponent(); host != nullptr && ! host->getLocalBounds().isEmpty())
        host->resized();
}

void ScanQrCodeDialog::forgetToken()
{
    pairingKey.clear();
    setQrCodeContent({});
    setHeading({});
}

void ScanQrCodeDialog::onModalDialogChanged(const std::optional<Modal::Dialog>&)
{
    if (model.getCurrentModalDialog() == Modal::Dialog::scanQrCode)
        showPendingClient();
}

void ScanQrCodeDialog::onRemoteClientsChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (pairingKey.empty() || model.getCurrentModalDialog() != Modal::Dialog::scanQrCode)
        return;
    // A pending client that has vanished does not prove success: the dialog closes only when the
    // model also knows a client under the key shown.
    if (model.getPendingRemoteClient().has_value() || ! model.findRemoteClient(juce::String(pairingKey)))
        return;
    forgetToken();
    close();
}

void ScanQrCodeDialog::visibilityChanged()
{
    if (isVisible())
        showPendingClient();
    else
        forgetToken();
}

} // namespace tamberly
