#include "korvalund/platform/QueuedWindowEvents.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/platform/XlibConnection.h"

namespace korvalund
{

QueuedWindowEvents::QueuedWindowEvents(juce::Component& topLevelWindow)
    : window(topLevelWindow)
{
    KC_ASSERT_MESSAGE_THREAD();
    window.addComponentListener(this);
    followCurrentPeer();
}

QueuedWindowEvents::~QueuedWindowEvents()
{
    KC_ASSERT_MESSAGE_THREAD();
    window.removeComponentListener(this);
    if (followed != nullptr && juce::ComponentPeer::isValidPeer(followed))
        followed->removeVBlankListener(this);
}

void QueuedWindowEvents::componentParentHierarchyChanged(juce::Component&)
{
    // Also heard when the window is put on the desktop or taken off it, which makes or drops its
    // peer.
    followCurrentPeer();
}

void QueuedWindowEvents::onVBlank()
{
    xlibConnection::handQueuedEventsToTheFramework();
}

void QueuedWindowEvents::followCurrentPeer()
{
    auto* peer = window.getPeer();
    // A peer that went may have left its address to a new one: the listener is added again
    // whatever the address, and adding twice adds once.
    if (followed != nullptr && followed != peer && juce::ComponentPeer::isValidPeer(followed))
        followed->removeVBlankListener(this);
    followed = peer;
    if (peer != nullptr)
        peer->addVBlankListener(this);
}

} // namespace korvalund
