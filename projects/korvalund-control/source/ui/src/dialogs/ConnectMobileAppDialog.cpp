#include "ui/dialogs/ConnectMobileAppDialog.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/RemoteDeviceActions.h"

#include <korvalund/platform/ThreadCheck.h>

#include <utility>

namespace tamberly
{

juce::String ConnectMobileAppDialog::getMobileAppAddress()
{
    return KC_MOBILE_APP_ADDRESS;
}

ConnectMobileAppDialog::ConnectMobileAppDialog(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse, juce::String appAddressToUse)
    : QrCodeMessageDialog(Modal::Dialog::connectMobileApp, localise(strings::connectYourRemoteDevice), dispatcherToUse)
    , model(modelToUse)
    , appAddress(std::move(appAddressToUse))
{
    // The user's answers. The server shows the code once he accepts; his refusal reaches it before
    // the dialog closes, which alone answers nothing.
    const auto answer = [this](actions::SendPendingRemoteConnectionResponse::Response response)
    {
        if (const auto pending = model.getPendingRemoteClient();
            pending && pending->state == PendingRemoteClient::State::awaitingApproval)
            dispatcher.dispatch<actions::SendPendingRemoteConnectionResponse>(pending->publicKey, response);
    };
    auto& scan = getFooter().getPrimaryButton();
    scan.setText(localise(strings::scanQrCode));
    scan.onClick = [answer] { answer(actions::SendPendingRemoteConnectionResponse::Response::accept); };
    auto& cancel = getFooter().getSecondaryButton();
    cancel.setText(localise(strings::cancel));
    cancel.onClick = [this, answer]
    {
        answer(actions::SendPendingRemoteConnectionResponse::Response::decline);
        close();
    };
    update();
    model.addListener(*this, true);
}

ConnectMobileAppDialog::~ConnectMobileAppDialog()
{
    model.removeListener(*this);
    getFooter().getPrimaryButton().onClick = nullptr;
    getFooter().getSecondaryButton().onClick = nullptr;
}

void ConnectMobileAppDialog::update()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto pending = model.getPendingRemoteClient();
    const auto asking = pending && pending->state == PendingRemoteClient::State::awaitingApproval;
    setQrCodeContent(appAddress);
    if (asking)
    {
        setHeading(localise(strings::connectRemoteDeviceDescription)
                       .replace("{remoteDeviceName}", juce::String::fromUTF8(pending->name.c_str())));
        setDescription({});
    }
    else
    {
        // The heading asks the user to scan the code: without a code it would promise one.
        setHeading(appAddress.isNotEmpty() ? localise(strings::downloadMobileAppPageTitle) : juce::String());
        setDescription(localise(strings::downloadMobileAppPageDescription));
    }
    setFooterVisible(asking);
    if (auto* host = getParentComponent(); host != nullptr && ! host->getLocalBounds().isEmpty())
        host->resized();
}

void ConnectMobileAppDialog::onModalDialogChanged(const std::optional<Modal::Dialog>&)
{
    // The server records the asking phone before it asks for this dialog, which it may do while
    // the dialog shows already, opened by the user: then the dialog is asked for again as one he
    // may not close.
    if (model.getCurrentModalDialog() == Modal::Dialog::connectMobileApp)
        update();
}

void ConnectMobileAppDialog::visibilityChanged()
{
    if (isVisible())
        update();
}

} // namespace tamberly
