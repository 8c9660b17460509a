#pragma once

// Usage analytics: events for the analytics mediator, and the user's consent. Usage analytics
// ignores an action whose origin is present and below 3, so replayed state and MIDI are not
// counted as the user's own doing.

#include "model/actions/ActionDeclaration.h"

#include "korvalund/analytics/AnalyticsModel.h"
#include "korvalund/analytics/CountlyEvent.h"

#define TAMBERLY_ANALYTICS_EVENT_ACTIONS(X)                                                                            \
    X(SendEvent, (korvalund::analytics::CountlyEvent, event))                                                          \
    /* Sent once per event name. */                                                                                    \
    X(SendSingleFireEvent, (korvalund::analytics::CountlyEvent, event))

#define TAMBERLY_ANALYTICS_CONSENT_ACTIONS(X)                                                                          \
    X(SetAnalyticsConsentState, (korvalund::analytics::Model::Consent, consent))

namespace tamberly::actions
{
namespace analytics
{
TAMBERLY_ANALYTICS_EVENT_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace analytics

TAMBERLY_ANALYTICS_CONSENT_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
