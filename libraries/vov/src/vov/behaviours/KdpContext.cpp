/*
 * Gives behaviours their view of one device: channel, link, mix and control tables worked out once
 * from the metadata, and live access to the app space, firmware segments and levels. Impl listens
 * to the app space and passes each change first to the subscribers of the member's name, then to
 * those of each channel control stored in the changed element. Clock source changes come in
 * separately, through KdpContext. Subscribers get the owning context with each record, and their
 * tokens may be dropped at any time, even in the middle of a report.
 */
#include "vov/behaviours/KdpContext.h"

#include "vov/Exception.h"
#include "vov/Result.h"
#include "vov/behaviours/ChangeBroadcasterWrapper.h"
#include "vov/description/DeviceFacts.h"
#include "vov/firmware/FirmwareSegments.h"
#include "vov/metering/MeterLevels.h"

#include "kdp/AppSpace.h"
#include "kdp/NvmSegmentFacade.h"
#include "pal/Device.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>

namespace vov::kdp
{

// Both the device that behaviours see and the app space's listener. The app space holds a
// reference to it between constructor and destructor, so it must stay at one address, hence no
// copying.
class KdpContext::Impl final : public Context::Device, public ::kdp::AppSpace::Listener
{
public:
    Impl(Context& owner, Pal::Device& device, std::shared_ptr<::kdp::AppSpace> appSpace,
        ::kdp::metadata::Metadata metadata, KdpDevice::ChangeBroadcaster broadcaster);
    ~Impl() override;

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    ProductId getProductId() const override { return device.getProductId(); }
    std::vector<FirmwareSegment> getFirmwareSegments() const override { return firmware::getSegments(device); }

    utils::Result<void> updateFirmwareSegment(
        const FirmwareSegment& segment, const std::vector<std::byte>& image) override
    {
        // The facade is made for this one call and finds the segment by its name alone.
        return ::kdp::NvmSegmentFacade(device, segment.name).update(image);
    }

    utils::Result<std::vector<std::byte>> downloadFirmwareSegment(const FirmwareSegment& segment) const override
    {
        return ::kdp::NvmSegmentFacade(device, segment.name).download();
    }

    // A copy of the table built at construction; a later change in the app space does not alter
    // it.
    std::vector<Channel<SourceId>> getSources() const override { return sources; }
    std::vector<Channel<DestinationId>> getDestinations() const override { return destinations; }
    std::vector<InputLink> getInputLinks() const override { return inputLinks; }
    std::vector<OutputLink> getOutputLinks() const override { return outputLinks; }
    std::vector<Mix> getMixes() const override;
    MixIndexMap getMixIndexMap() const override { return mixIndexMap; }

    ::kdp::AppSpace& appSpace() override { return *sharedAppSpace; }
    const ::kdp::AppSpace& appSpace() const override { return *sharedAppSpace; }
    ::kdp::metadata::Metadata metadata() const override { return description; }

    std::vector<utils::Level> getLevels() const override { return getLevelsFromDevice(device); }

    utils::Result<::kdp::metadata::AppSpaceField> getAppSpaceFieldForChannelControl(
        SourceOrDestinationId channel, const std::string& control) const override;
    std::vector<SourceOrDestinationId> getChannelsWhichHaveControl(const std::string& control) const override;

    utils::Subscription subscribeToAppspaceMember(const std::string& member, AppspaceMemberCallback callback) override
    {
        // The first subscription to a name creates its list. The name is not checked against the
        // metadata, so a misspelt one is accepted and simply never called.
        return subscriptions->add(subscriptions->members[member], std::move(callback));
    }

    utils::Subscription subscribeToClockSource(ClockSourceCallback callback) override
    {
        return subscriptions->add(subscriptions->clockSource, std::move(callback));
    }

    utils::Subscription subscribeToChannelControl(const std::string& control, ChannelControlCallback callback) override
    {
        return subscriptions->add(subscriptions->controls[control], std::move(callback));
    }

    void onAppSpaceMemberChanged(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices) override;

    void callClockSourceSubscribers();

    ChangeBroadcasterWrapper& getWrapper() noexcept { return wrapper; }

private:
    // The subscribers of every kind, shared with their tokens: a token that outlives the context
    // finds it gone and does nothing.
    //
    // A subscriber may subscribe again, or drop a token, while it is being called: a deque keeps
    // the callback that runs where it is, a walk by position calls only those that were there when
    // it began, and a token dropped during a report only marks its entry, which goes once the
    // outermost report is over.
    class Subscriptions : public std::enable_shared_from_this<Subscriptions>
    {
    public:
        template <typename Callback>
        struct Entry
        {
            // Identifies the entry for its token; a position would not do, since erasing earlier
            // entries shifts it.
            std::uint64_t id;
            Callback callback;
            bool isActive = true;
        };

        template <typename Callback>
        using List = std::deque<Entry<Callback>>;

        // The list must live as long as this object: map values are never erased.
        template <typename Callback>
        utils::Subscription add(List<Callback>& list, Callback callback)
        {
            // One counter serves the lists of all kinds and is never wound back, so an old token
            // cannot hit a newer entry.
            const auto id = nextId++;
            list.push_back(Entry<Callback> { id, std::move(callback) });
            // The weak pointer keeps a token from holding the lists alive. The list reference is
            // used only after the lock succeeds, as the list is part of the object being locked.
            return utils::Subscription(
                [weak = weak_from_this(), &list, id]
                {
                    if (const auto strong = weak.lock())
                        strong->cancel(list, id);
                });
        }

        // Calls every active entry with a record the function makes for it.
        template <typename Callback, typename MakeRecord>
        void callEach(const List<Callback>& list, Context& owner, MakeRecord makeRecord)
        {
            // A subscriber may let the context go; the lists stay until the walk is over.
            const auto keepAlive = shared_from_this();
            // Declared after keepAlive and so destroyed before it: the clean-up at the end of the
            // report still finds the lists in place.
            const Report report(*this);
            // Taken before the first call. With three entries, a fourth added by the second one
            // waits for the next report.
            const auto count = list.size();
            // Nothing is erased while a report runs, so positions hold. The flag is tested right
            // before each call, so an entry cancelled by an earlier subscriber in the same walk is
            // skipped.
            for (std::size_t i = 0; i < count; ++i)
                if (list[i].isActive)
                    list[i].callback(owner, makeRecord());
        }

        // Rehashing an unordered_map leaves references to its values valid, which is what lets
        // tokens and running walks hold on to a list while names are added.
        std::unordered_map<std::string, List<AppspaceMemberCallback>> members;
        List<ClockSourceCallback> clockSource;
        std::unordered_map<std::string, List<ChannelControlCallback>> controls;

    private:
        // Counts the reports in progress for as long as it lives, so the count also comes down
        // when a callback throws. If a callback sets off another report, the depth goes from 1 to
        // 2; the inner end brings it back to 1 and erases nothing, and only the outer end, at 0,
        // clears the cancelled entries.
        class Report
        {
        public:
            explicit Report(Subscriptions& s)
                : subscriptions(s)
            {
                ++subscriptions.reportDepth;
            }
            ~Report()
            {
                if (--subscriptions.reportDepth == 0 && subscriptions.hasCancelled)
                    subscriptions.eraseCancelled();
            }
            Report(const Report&) = delete;
            Report& operator=(const Report&) = delete;

        private:
            Subscriptions& subscriptions;
        };

        // Outside a report the entry goes at once. During one it is only marked, because erasing
        // from a deque may move its neighbours or destroy the very callback that is running. An id
        // that is not in the list changes nothing.
        template <typename Callback>
        void cancel(List<Callback>& list, std::uint64_t id)
        {
            const auto entry = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
            if (entry == list.end())
                return;
            if (reportDepth == 0)
                list.erase(entry);
            else
            {
                entry->isActive = false;
                hasCancelled = true;
            }
        }

        // Goes through every list, since the one flag does not say where entries were cancelled.
        // Lists left empty stay in their maps: tokens may still refer to them.
        void eraseCancelled()
        {
            const auto isCancelled = [](const auto& entry) { return ! entry.isActive; };
            for (auto& [name, list] : members)
                std::erase_if(list, isCancelled);
            std::erase_if(clockSource, isCancelled);
            for (auto& [name, list] : controls)
                std::erase_if(list, isCancelled);
            hasCancelled = false;
        }

        std::uint64_t nextId = 1;
        int reportDepth = 0;
        bool hasCancelled = false;
    };

    void callControlSubscribers(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices);

    // Handed to every subscriber, so that callbacks work on the whole context and not just on its
    // device half.
    Context& owner;
    // Held by reference only: the device has to outlive this object.
    Pal::Device& device;
    std::shared_ptr<::kdp::AppSpace> sharedAppSpace;
    ::kdp::metadata::Metadata description;
    // Members are initialised in the order they are declared, so description has to come before
    // the tables read from it, sources and destinations before their links, and mixes before
    // mixIndexMap.
    std::vector<Channel<SourceId>> sources;
    std::vector<Channel<DestinationId>> destinations;
    std::vector<InputLink> inputLinks;
    std::vector<OutputLink> outputLinks;
    std::vector<metadata::Mix> mixes;
    MixIndexMap mixIndexMap;
    // Sources before destinations (the variant's order), control names in byte order: dispatch
    // walks it in this order, so several channels on one field hear it in this order too.
    std::map<SourceOrDestinationId, ::kdp::metadata::ControlMap> controlMap;
    ChangeBroadcasterWrapper wrapper;
    // Shared so that a walk can keep it alive and tokens can watch it weakly; weak_from_this needs
    // a shared owner.
    std::shared_ptr<Subscriptions> subscriptions = std::make_shared<Subscriptions>();
};

namespace
{

// Input and output controls share one map without clashing: the key also records which kind of id
// it holds, so a source and a destination with equal numbers remain two entries.
std::map<SourceOrDestinationId, ::kdp::metadata::ControlMap> mergeControlMaps(const ::kdp::metadata::Metadata& metadata)
{
    std::map<SourceOrDestinationId, ::kdp::metadata::ControlMap> merged;
    for (auto& [id, controls] : metadata::getInputControlMap(metadata))
        merged.emplace(SourceOrDestinationId(id), std::move(controls));
    for (auto& [id, controls] : metadata::getOutputControlMap(metadata))
        merged.emplace(SourceOrDestinationId(id), std::move(controls));
    return merged;
}

} // namespace

// The metadata argument is moved from early in this list, so everything after that reads
// description instead.
KdpContext::Impl::Impl(Context& owner, Pal::Device& device, std::shared_ptr<::kdp::AppSpace> appSpace,
    ::kdp::metadata::Metadata metadata, KdpDevice::ChangeBroadcaster broadcaster)
    : owner(owner)
    , device(device)
    , sharedAppSpace(std::move(appSpace))
    , description(std::move(metadata))
    , sources(metadata::convertChannels<SourceId>(::kdp::metadata::getSources(description)))
    , destinations(metadata::convertChannels<DestinationId>(::kdp::metadata::getDestinations(description)))
    , inputLinks(metadata::convertLinks(::kdp::metadata::getStereoSources(description), sources))
    , outputLinks(metadata::convertLinks(::kdp::metadata::getStereoDestinations(description), destinations))
    , mixes(metadata::getMixes(description))
    , mixIndexMap(metadata::getMixIndexMap(mixes))
    , controlMap(mergeControlMaps(description))
    , wrapper(broadcaster)
{
    subscriptions->members.max_load_factor(1.0f);
    subscriptions->controls.max_load_factor(1.0f);
    // Last: from here on every change the app space reports reaches this context.
    sharedAppSpace->addListener(*this);
}

KdpContext::Impl::~Impl()
{
    // Done before any member is destroyed. The app space is shared and may live on, and would
    // otherwise call a listener that is gone.
    sharedAppSpace->removeListener(*this);
}

// Builds a new list on each call, in the stored order, copying the four fields the public type
// takes.
std::vector<Mix> KdpContext::Impl::getMixes() const
{
    std::vector<Mix> result;
    result.reserve(mixes.size());
    for (const auto& mix : mixes)
        result.push_back(Mix { mix.id, mix.name, mix.leftSource, mix.rightSource });
    return result;
}

// An unknown channel and a known channel without the control give the same error, which carries
// the control's name; callers cannot tell the two apart.
utils::Result<::kdp::metadata::AppSpaceField> KdpContext::Impl::getAppSpaceFieldForChannelControl(
    SourceOrDestinationId channel, const std::string& control) const
{
    const auto controls = controlMap.find(channel);
    if (controls == controlMap.end())
        return result::error<ControlNotSupportedOnChannel>(control);
    const auto field = controls->second.find(control);
    if (field == controls->second.end())
        return result::error<ControlNotSupportedOnChannel>(control);
    return field->second;
}

// The channels come in the map's order, sources first, and each at most once.
std::vector<SourceOrDestinationId> KdpContext::Impl::getChannelsWhichHaveControl(const std::string& control) const
{
    std::vector<SourceOrDestinationId> channels;
    for (const auto& [channel, controls] : controlMap)
        if (controls.contains(control))
            channels.push_back(channel);
    return channels;
}

void KdpContext::Impl::onAppSpaceMemberChanged(
    const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices)
{
    // Looked up with find, so that a change of a member nobody subscribed to does not leave an
    // empty list behind.
    if (const auto found = subscriptions->members.find(member.name); found != subscriptions->members.end())
    {
        // By reference, not through the iterator: a subscription made meanwhile may rehash the table.
        const auto& subscribers = found->second;
        subscriptions->callEach(subscribers, owner,
            [&] {
                return AppspaceMemberChanged { member.name, indices, change.newValue(), change.oldValue() };
            });
    }
    // Runs whether or not the member has subscribers of its own, since a control's subscribers
    // know only the control's name.
    callControlSubscribers(member, change, indices);
}

void KdpContext::Impl::callControlSubscribers(
    const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices)
{
    // A control names one element: a change of the whole member, or of an element of a
    // multi-dimensional member, is no control's change.
    if (indices.size() != 1)
        return;
    for (const auto& [channel, controls] : controlMap)
    {
        for (const auto& [control, field] : controls)
        {
            // A change with indices {2} matches the fields of that member with index 2; one with
            // {} or {0, 2} has already been turned away above. Several channels may share a field,
            // so the search goes on after a match.
            if (field.member != member.name || field.index != indices.front())
                continue;
            const auto subscribers = subscriptions->controls.find(control);
            if (subscribers == subscriptions->controls.end())
                continue;
            // Named copies: clang before 16 cannot capture structured bindings.
            subscriptions->callEach(subscribers->second, owner,
                [&, channel = channel, control = control] {
                    // Unlike the member record, this one carries the new value only.
                    return ChannelControlChanged { channel, control, change.newValue() };
                });
        }
    }
}

// The record is empty: it says that the clock source changed, not what it is now.
void KdpContext::Impl::callClockSourceSubscribers()
{
    subscriptions->callEach(subscriptions->clockSource, owner, [] { return ClockSourceChanged {}; });
}

// The context passes itself on before it is fully built, which works because Impl's constructor
// only stores the reference.
KdpContext::KdpContext(Pal::Device& device, std::shared_ptr<::kdp::AppSpace> appSpace,
    ::kdp::metadata::Metadata metadata, KdpDevice::ChangeBroadcaster broadcaster)
    : impl(std::make_unique<Impl>(*this, device, std::move(appSpace), std::move(metadata), broadcaster))
{
}

// Defaulted here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
KdpContext::~KdpContext() = default;

Context::Device& KdpContext::device()
{
    return *impl;
}

const Context::Device& KdpContext::device() const
{
    return *impl;
}

// Never null; the pointer leads into impl and is good for as long as the context lives.
DeviceListener* KdpContext::listener()
{
    return &impl->getWrapper();
}

// The way in for clock source changes, which do not go through the app-space listener; whoever
// learns of one has to call this.
void KdpContext::onClockSourceChanged()
{
    impl->callClockSourceSubscribers();
}

} // namespace vov::kdp
