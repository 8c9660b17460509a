#include "korvalund/platform/FrameFlush.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/platform/XlibConnection.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace korvalund
{

namespace
{

// A send is posted and has not run yet: the frames painted before it runs go with it.
bool isSendPosted = false;

} // namespace

void FrameFlush::afterThisCallback()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (std::exchange(isSendPosted, true))
        return;
    // Posted from the message thread while it is awake, the call runs in this same turn, after the
    // callback that paints.
    const auto posted = juce::MessageManager::callAsync(
        []
        {
            isSendPosted = false;
            xlibConnection::sendWaitingRequests();
        });
    if (! posted)
        isSendPosted = false;
}

} // namespace korvalund
