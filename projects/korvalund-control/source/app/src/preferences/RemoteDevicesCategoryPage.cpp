/*
 * Lists the remote clients the model knows as rows under a heading, with a notice while the model
 * reports a server failure and a connect button at the end. State comes in from the model: the
 * constructor reads it once, and the listener callbacks read it again on a change. Clicks go out
 * through the dispatcher and leave the rows as they are; a row changes when the model announces a
 * new client list. Updates of either kind end in restack(), which lays the page out from the
 * current rows and the notice's visibility.
 */
#include "app/preferences/RemoteDevicesCategoryPage.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "model/actions/PageActions.h"
#include "model/actions/RemoteDeviceActions.h"

#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"

#include "korvalund/platform/ThreadCheck.h"

#include <cmath>

namespace tamberly
{

namespace
{

// Room between the last phone (or the heading) and the button.
constexpr int connectButtonTopSpace = 12;
constexpr int serverStatusVerticalPadding = 8;
constexpr int serverStatusTitleReasonGap = 2;
constexpr int serverStatusMinimumWidth = 160;

// Rounds up, so that text measured at 17.2 pixels gets 18 and its last line is not cut off.
int wholePixels(float value)
{
    return static_cast<int>(std::ceil(value));
}

// Two open connections from one phone read the same as one: the count is tested against zero and
// not shown.
juce::String getRemoteDeviceStatusText(const RemoteClient& client)
{
    return client.numConnections > 0 ? localise(strings::remoteDeviceConnected)
                                     : localise(strings::remoteDeviceNotConnected);
}

} // namespace

// The button that opens the phone app's dialog, at the left under the phones.
class RemoteDevicesCategoryPage::ConnectItem : public PreferenceItem
{
public:
    ConnectItem()
        : button(localise(strings::connectYourRemoteDevice))
    {
        button.setComponentID(ChildComponentIds::connectButton);
        addAndMakeVisible(button);
    }

    int getHeightForWidth(int) const override
    {
        return connectButtonTopSpace + static_cast<int>(std::ceil(button.getMinimumHeight()));
    }
    int getMinimumWidth() const override { return static_cast<int>(std::ceil(button.getMinimumWidth())); }

    void resized() override
    {
        // On a wide page the button keeps its minimum width at the left; on a narrower one it
        // shrinks with the page. The height stops at zero, since an item not yet laid out is
        // shorter than the space above the button.
        button.setBounds(0, connectButtonTopSpace, std::min(getWidth(), getMinimumWidth()),
            std::max(0, getHeight() - connectButtonTopSpace));
    }

    SecondaryButton button;
};

// That the server is not running and why, under the heading, across the page: it has no control.
class RemoteDevicesCategoryPage::ServerStatusItem : public PreferenceItem
{
public:
    // The reason starts empty, so show() has to fill it before the item is made visible.
    ServerStatusItem()
        : title(korvalund::LabelText(localise(strings::remoteControlNotRunning)), bodyMediumFontId)
        , reason(korvalund::LabelText(juce::String()), bodySmallFontId)
    {
        setComponentID(ChildComponentIds::serverStatus);
        title.setWrappingEnabled(true);
        reason.setWrappingEnabled(true);
        addAndMakeVisible(title);
        addAndMakeVisible(reason);
    }

    void show(const RemoteServerFailure& failure)
    {
        // The reason of a failure is the log's, in English; a key the keyring did not give is the
        // user's to mend, so it is told in the interface's language with what to do.
        using Cause = RemoteServerFailure::Cause;
        reason.setText(
            korvalund::LabelText(failure.cause == Cause::keyringLocked ? localise(strings::remoteControlKeyringLocked)
                    : failure.cause == Cause::keyUnavailable           ? localise(strings::remoteControlKeyUnavailable)
                                                                       : failure.reason));
        // A new reason can wrap to another number of lines while the item keeps its size, and JUCE
        // calls resized() by itself on a change of size alone. The labels are therefore placed
        // again here.
        resized();
    }

    int getHeightForWidth(int width) const override
    {
        const auto textWidth = static_cast<float>(width);
        // With a title of 20 pixels and a reason of 32.4, this gives 16 + 20 + 2 + 33 = 71.
        // resized() hands out the same parts in the same order, so a change to one needs the same
        // change in the other.
        return 2 * serverStatusVerticalPadding + wholePixels(title.getMinimumHeight(textWidth))
             + serverStatusTitleReasonGap + wholePixels(reason.getMinimumHeight(textWidth));
    }
    int getMinimumWidth() const override { return serverStatusMinimumWidth; }

    void resized() override
    {
        // The padding comes off the top and bottom only, so the labels are measured here at the
        // same width as in getHeightForWidth() and wrap alike.
        auto area = getLocalBounds().reduced(0, serverStatusVerticalPadding);
        const auto textWidth = static_cast<float>(area.getWidth());
        title.setBounds(area.removeFromTop(wholePixels(title.getMinimumHeight(textWidth))));
        area.removeFromTop(serverStatusTitleReasonGap);
        reason.setBounds(area.removeFromTop(wholePixels(reason.getMinimumHeight(textWidth))));
    }

    void lookAndFeelChanged() override
    {
        // The colour is looked up through the parents, so the answer depends on where the item
        // sits. That is why a change of parent runs this again, not just a change of look.
        reason.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId, true));
    }
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

    korvalund::Label title;
    korvalund::Label reason;
};

RemoteDevicesCategoryPage::RemoteDevicesCategoryPage(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , heading(localise(strings::remoteDevicesCategoryTitle))
    , serverStatus(std::make_unique<ServerStatusItem>())
    , connectItem(std::make_unique<ConnectItem>())
{
    setTitle(localise(strings::remoteDevicesCategoryTitle));
    setFocusContainerType(FocusContainerType::focusContainer);
    addAndMakeVisible(heading);
    // Added hidden: the notice takes a place on the page once there is a failure to tell.
    addChildComponent(*serverStatus);
    addAndMakeVisible(*connectItem);
    connectItem->button.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // The phone app's dialog belongs to the main window, whose host shows it.
        Modal modal;
        modal.dialog = Modal::Dialog::connectMobileApp;
        dispatcher.dispatch<actions::ShowModalDialog>(modal);
    };
    // Comes before the rows are built, because the restack() at the end of rebuildPhoneRows()
    // reads the notice's visibility.
    if (const auto failure = model.getRemoteServerFailure())
    {
        serverStatus->show(*failure);
        serverStatus->setVisible(true);
    }
    rebuildPhoneRows(model.getRemoteClients());
    // Registered last, so that a callback finds the rows and the notice complete.
    model.addListener(*this);
}

RemoteDevicesCategoryPage::~RemoteDevicesCategoryPage()
{
    // Callbacks from the model stop first, then the click handlers, which hold a pointer to this
    // page, are dropped before the members go.
    model.removeListener(*this);
    connectItem->button.onClick = nullptr;
    for (auto& phone : phoneRows)
        phone.removeButton->onClick = nullptr;
}

SecondaryButton& RemoteDevicesCategoryPage::getConnectButton() noexcept
{
    return connectItem->button;
}

PreferenceItem& RemoteDevicesCategoryPage::getServerStatus() noexcept
{
    return *serverStatus;
}

const korvalund::Label& RemoteDevicesCategoryPage::getServerStatusTitle() const noexcept
{
    return serverStatus->title;
}

const korvalund::Label& RemoteDevicesCategoryPage::getServerStatusReason() const noexcept
{
    return serverStatus->reason;
}

void RemoteDevicesCategoryPage::onRemoteServerFailureChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto failure = model.getRemoteServerFailure();
    if (failure)
        serverStatus->show(*failure);
    // Must precede restack(), which leaves a hidden notice out. When the failure is over, the old
    // text stays in the hidden item until the next show() replaces it.
    serverStatus->setVisible(failure.has_value());
    restack();
}

void RemoteDevicesCategoryPage::onRemoteClientsChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    updatePhoneRows();
}

void RemoteDevicesCategoryPage::updatePhoneRows()
{
    const auto clients = model.getRemoteClients();
    // Keys are compared in order, so A, B against B, A counts as a change and rebuilds the rows.
    // The sizes are compared first because std::equal takes no end for the second range and would
    // otherwise run past phoneRows.
    const auto samePhones = clients.size() == phoneRows.size()
        && std::equal(clients.begin(), clients.end(), phoneRows.begin(),
            [](const RemoteClient& client, const PhoneRow& phone) { return client.publicKey == phone.publicKey; });
    if (! samePhones)
    {
        rebuildPhoneRows(clients);
        return;
    }
    // The same phones: their rows stay, so that a connection coming or going moves no focus.
    for (std::size_t i = 0; i < clients.size(); ++i)
    {
        // The key identifies the phone; its name may differ from the one the row was built with.
        phoneRows[i].row->setTitle(juce::String::fromUTF8(clients[i].name.c_str()));
        phoneRows[i].row->setDescription(getRemoteDeviceStatusText(clients[i]));
    }
    restack();
}

void RemoteDevicesCategoryPage::rebuildPhoneRows(const std::vector<RemoteClient>& clients)
{
    for (auto& phone : phoneRows)
    {
        phone.removeButton->onClick = nullptr;
        removeChildComponent(phone.row.get());
    }
    phoneRows.clear();

    for (const auto& client : clients)
    {
        PhoneRow phone;
        phone.publicKey = client.publicKey;
        // The button is made before the row, whose constructor is handed a reference to it.
        phone.removeButton = std::make_unique<SecondaryButtonCompact>(localise(strings::removeRemoteDeviceButtonText));
        phone.removeButton->setComponentID(ChildComponentIds::removeButton + juce::String(client.publicKey));
        // The name is the phone's own: shown as it is, on one line, never read as markup.
        phone.row = std::make_unique<PreferenceRow>(
            juce::String::fromUTF8(client.name.c_str()), getRemoteDeviceStatusText(client), *phone.removeButton);
        phone.row->setComponentID(ChildComponentIds::remoteDeviceRow + juce::String(client.publicKey));
        phone.row->getTitleLabel().setWrappingEnabled(false);
        phone.row->getTitleLabel().setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
        // The key is captured by value, since the client belongs to the caller's list and the
        // handler outlives this call.
        phone.removeButton->onClick = [this, publicKey = client.publicKey]
        {
            KC_ASSERT_MESSAGE_THREAD();
            dispatcher.dispatch<actions::removeRemoteDevice::Initiate>(publicKey);
        };
        addAndMakeVisible(*phone.row);
        // Button and row are held by pointer, so moving the entry, or the vector growing later,
        // leaves both at the address that the page and the row know.
        phoneRows.push_back(std::move(phone));
    }
    restack();
}

// Builds the order from scratch: heading, notice if visible, phones in the model's order, connect
// button. With no phones and no failure the button follows the heading directly.
void RemoteDevicesCategoryPage::restack()
{
    stack.clear();
    stack.add(heading);
    if (serverStatus->isVisible())
        stack.add(*serverStatus);
    for (auto& phone : phoneRows)
        stack.add(*phone.row);
    stack.add(*connectItem);
    fitToContent();
}

} // namespace tamberly
