#pragma once

// The page shown while no interface is connected, under the application header: what to do, an
// instruction line left empty until there is something to add, and a "Help me connect" link to
// the support site's help centre. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Label.h"

namespace tamberly
{

class DeviceDisconnectedPage : public PageComponent
{
public:
    using ChildComponentIds = componentIds::DeviceDisconnectedPageIds;

    static juce::String getHelpUrl();

    explicit DeviceDisconnectedPage(const korvalund::ActionDispatcher& dispatcher);
    ~DeviceDisconnectedPage() override;

    const korvalund::Label& getIndicationLabel() const noexcept { return indication; }
    const HyperlinkButton& getHelpLink() const noexcept { return helpLink; }

    void resized() override;

private:
    korvalund::ActionDispatcher dispatcher;
    korvalund::Label indication;
    korvalund::Label instruction;
    HyperlinkButton helpLink;
};

} // namespace tamberly
