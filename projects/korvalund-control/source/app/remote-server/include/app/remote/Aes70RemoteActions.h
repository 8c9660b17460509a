#pragma once

// The phone's requests resolved against the shown model, on the message thread: the gate every
// action from the phone passes before it reaches the bus, and the requests that only the model
// can turn into the interface's actions (routing and level by output number, the multi-channel
// auto gain selection and start).

#include "korvalund/actions/Action.h"
#include "korvalund/actions/ActionDispatcher.h"
#include "utils/Level.h"
#include "vov/Identifiers.h"

#include <memory>
#include <vector>

namespace tamberly
{

class Model;

// The source alone when its input is not linked; the source then its partner when it is (the
// channels that support auto gain are paired by position, first with second and so on, an odd
// last one without partner); empty when the model has no input for the source.
std::vector<vov::SourceId> resolveChannelLinks(vov::SourceId source, const Model& model);

// Whether the phone may send the action now: it is one that the phone's controls make, a device
// is shown, and every input, output, mix, mixer channel and monitor group that it names is the
// shown model's. The tree can be a step behind the model, and a phone is outside input.
bool isAcceptedFromPhone(const korvalund::Action& action, const Model& model);

// Message thread, as the model and the bus it dispatches on.
class Aes70RemoteActionHandler
{
public:
    Aes70RemoteActionHandler(const Model& model, korvalund::ActionDispatcher dispatcher);

    // Dispatches the action as the phone's when the model accepts it (`isAcceptedFromPhone`);
    // otherwise drops it.
    void passFromPhone(std::unique_ptr<korvalund::Action> action) const;

    // True when the action was one of the phone's requests; each dispatches at most one action,
    // without an origin, or nothing when the model does not allow it.
    bool handle(const korvalund::Action& action);

    void setOutputRoutingSource(vov::DestinationId output, vov::SourceId source);
    void setOutputLevel(vov::DestinationId output, utils::Level level);
    void setMultiChannelAutoGainSelectedForChannel(vov::SourceId source, bool selected);
    void handleStartMultiChannelAutoGain();

private:
    const Model& model;
    korvalund::ActionDispatcher dispatcher;
};

} // namespace tamberly
