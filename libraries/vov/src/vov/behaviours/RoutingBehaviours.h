#pragma once

// The routing behaviours: which source feeds each routable destination, carried between the
// device operations and the device's router tables, one table per sample-rate band.
//
// Three assemblies: dynamic and static routing (a cached table per band, change reports only for
// the band the device runs at), the same with the digital inputs' routes to the computer
// rewritten whenever the digital I/O configuration changes, and single-processor routing (one
// table whatever the band). A table whose read failed is never cached and never written back:
// the read answers its error and the next read tries again.
//
// Owned by the device's task sequencer thread, like the context they run against.

#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/routing/RouterToRoutingsAdapter.h"

#include "utils/Hertz.h"
#include "utils/LazyMap.h"
#include "utils/Subscription.h"

#include <memory>
#include <vector>

namespace vov::kdp
{

struct RoutingBehaviours
{
    RoutingBehaviour routing;
    RoutingAtSampleRateBandBehaviour routingAtSampleRateBand;
    ClearRoutingBehaviour clearRouting;
    ClearRoutingAtSampleRateBandBehaviour clearRoutingAtSampleRateBand;

    // For models without routing; every operation fails as not implemented.
    static RoutingBehaviours notImplemented(const char* name);
};

// What the behaviours of one dynamic-and-static assembly share.
class DynamicAndStaticRoutingBehavioursState
{
public:
    DynamicAndStaticRoutingBehavioursState(SampleRateBehaviour sampleRate, RouterToRoutingsAdapter adapter);
    DynamicAndStaticRoutingBehavioursState(const DynamicAndStaticRoutingBehavioursState&) = delete;
    DynamicAndStaticRoutingBehavioursState& operator=(const DynamicAndStaticRoutingBehavioursState&) = delete;

    // The band's routings, from the cache or read from its table.
    Result<Routings> read(const Context& context, utils::SampleRateBand band) const;
    // After a successful change of the band's table: drops its cached routings and, when the
    // device runs in that band, reads them back and reports them.
    Result<void> changed(Context& context, utils::SampleRateBand band, Result<void> change) const;

    const RouterToRoutingsAdapter& getAdapter() const noexcept { return adapter; }

private:
    SampleRateBehaviour sampleRate;
    RouterToRoutingsAdapter adapter;
    // Refers to the adapter above: the state never moves.
    mutable utils::LazyMap<utils::SampleRateBand, Result<Routings>, const Context&> cache;
};

class DynamicAndStaticRoutingAtSampleRateBandBehaviour
{
public:
    explicit DynamicAndStaticRoutingAtSampleRateBandBehaviour(
        std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state);
    virtual ~DynamicAndStaticRoutingAtSampleRateBandBehaviour() = default;

    virtual Result<Routings> get(const Context& context, utils::SampleRateBand band) const;
    virtual Result<void> set(Context& context, const Routings& routings, utils::SampleRateBand band);

protected:
    std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state;
};

class DynamicAndStaticClearRoutingAtSampleRateBandBehaviour
{
public:
    explicit DynamicAndStaticClearRoutingAtSampleRateBandBehaviour(
        std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state);

    Result<void> set(Context& context, const Routings& routings, utils::SampleRateBand band);

private:
    std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state;
};

// Reads the low band; writes the low, middle and high bands in turn, stopping at the first
// failure (the bands before it keep the new routes).
class DynamicAndStaticRoutingBehaviour
{
public:
    explicit DynamicAndStaticRoutingBehaviour(RoutingAtSampleRateBandBehaviour atBand);

    Result<Routings> get(const Context& context) const;
    Result<void> set(Context& context, const Routings& routings);

private:
    RoutingAtSampleRateBandBehaviour atBand;
};

class DynamicAndStaticClearRoutingBehaviour
{
public:
    explicit DynamicAndStaticClearRoutingBehaviour(ClearRoutingAtSampleRateBandBehaviour atBand);

    Result<void> set(Context& context, const Routings& routings);

private:
    ClearRoutingAtSampleRateBandBehaviour atBand;
};

// On a change of the digital I/O configuration of a model that offers dual ADAT, the routes
// from the digital inputs to the computer in the low and middle bands are replaced by the
// layout of the new mode. Built in place in its holder: its subscriptions refer to it.
class DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour
    : public DynamicAndStaticRoutingAtSampleRateBandBehaviour
{
public:
    DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour(Context& context,
        std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state, DigitalIoModeBehaviour digitalIoMode,
        std::vector<DigitalIoMode> supportedModes);
    // The subscriptions hold this object's address: built in place, it never moves.
    DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour(
        const DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour&)
        = delete;
    DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour& operator=(
        const DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour&)
        = delete;

    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    DynamicAndStaticClearRoutingAtSampleRateBandBehaviour clear;
    DigitalIoModeBehaviour digitalIoMode;
    std::vector<DigitalIoMode> supportedModes;
    std::vector<utils::Subscription> subscriptions;
};

RoutingBehaviours makeDynamicAndStaticRoutingBehaviours(
    SampleRateBehaviour sampleRate, RouterToRoutingsAdapter adapter);

RoutingBehaviours makeDynamicAndStaticRoutingWithDualAdatBehaviours(Context& context, SampleRateBehaviour sampleRate,
    RouterToRoutingsAdapter adapter, DigitalIoModeBehaviour digitalIoMode, const StaticDigitalIoModeSpecs& specs);

// Router buffer 0 for every band; every successful change is reported, whatever the rate.
RoutingBehaviours makeSingleProcessorRoutingBehaviours(RouterToRoutingsAdapter adapter);

} // namespace vov::kdp
