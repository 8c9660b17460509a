/*
 * Turns a change or a command from the remote-control tree into a call of one virtual operation.
 * One macro list names the operations, and the class declares each of them from it as a pure
 * virtual function. A public factory takes a kind as template argument, a private selector maps
 * that kind to a pointer to member at compile time, and a shared template binds the pointer to the
 * adapter and the identifiers. A wrong pairing of kind and value type therefore shows up when the
 * tree is compiled. The adapter must already be owned by a std::shared_ptr when a factory is
 * called.
 */
#pragma once

// The one door through which a phone's change leaves the remote-control tree. Every writable
// object of a block gets, when the block is built, a callback made here that calls one operation
// with the block's identifiers and the new value. The callbacks hold the adapter weakly: once
// the last owner released it, a callback does nothing. Operations and callbacks run on the
// remote-control server's event-loop thread; the implementation hands each call on.

#include "korvalund/oca/RemoteValues.h"
#include "utils/Level.h"

#include <functional>
#include <memory>
#include <tuple>

// The operations in declaration order, each as (name, parameters, arguments). The interface,
// the recording adapter of the tests and their loops are generated from this one list.
#define KORVALUND_OCA_DEVICE_CONTROL_OPERATIONS(X)                                                                     \
    X(setInputGain, (int channel, utils::Decibels gain), (channel, gain))                                              \
    X(setInputPhantomPower, (int channel, bool on), (channel, on))                                                     \
    X(setInputPad, (int channel, bool on), (channel, on))                                                              \
    X(setInputSafe, (int channel, bool on), (channel, on))                                                             \
    X(setInputInstrument, (int channel, bool on), (channel, on))                                                       \
    X(setInputMode, (int channel, ::korvalund::oca::InputMode mode), (channel, mode))                                  \
    X(setInputLinkMode, (int channel, ::korvalund::oca::ChannelLinkMode mode), (channel, mode))                        \
    X(setAutoGainState, (int channel, ::korvalund::oca::AutoGainState state), (channel, state))                        \
    X(setMultiChannelAutoGainSelected, (int channel, bool selected), (channel, selected))                              \
    X(setInputVelvaneOn, (int channel, bool on), (channel, on))                                                        \
    X(setInputVelvaneMode, (int channel, ::korvalund::oca::VelvaneMode mode), (channel, mode))                         \
    X(setInputImpedance, (int channel, ::korvalund::oca::ImpedanceMode mode), (channel, mode))                         \
    X(setInputInsert, (int channel, bool on), (channel, on))                                                           \
    X(setInputHighPassFilter, (int channel, bool on), (channel, on))                                                   \
    X(setInputDriveOn, (int channel, bool on), (channel, on))                                                          \
    X(setInputDriveAmount, (int channel, unsigned int amount), (channel, amount))                                      \
    X(setInputConsoleOn, (int channel, bool on), (channel, on))                                                        \
    X(setInputConsoleAmount, (int channel, unsigned int amount), (channel, amount))                                    \
    X(startAutoGain, (int channel), (channel))                                                                         \
    X(cancelAutoGain, (int channel), (channel))                                                                        \
    X(startMultiChannelAutoGain, (), ())                                                                               \
    X(cancelMultiChannelAutoGain, (), ())                                                                              \
    X(beginMultiChannelAutoGainSelection, (), ())                                                                      \
    X(setOutputMute, (int output, bool muted), (output, muted))                                                        \
    X(setOutputRoutingSource, (int output, int source), (output, source))                                              \
    X(setOutputGain, (int output, utils::Decibels gain), (output, gain))                                               \
    X(setMixGain, (int mix, utils::Decibels gain), (mix, gain))                                                        \
    X(setMixMute, (int mix, bool muted), (mix, muted))                                                                 \
    X(setMixerChannelLinkMode, (int mix, int source, ::korvalund::oca::ChannelLinkMode mode), (mix, source, mode))     \
    X(setMixerChannelGain, (int mix, int source, utils::Decibels gain), (mix, source, gain))                           \
    X(setMixerChannelPan, (int mix, int source, float pan), (mix, source, pan))                                        \
    X(setMixerChannelMute, (int mix, int source, bool muted), (mix, source, muted))                                    \
    X(setMixerChannelSolo, (int mix, int source, bool soloed), (mix, source, soloed))                                  \
    X(setDirectMonitorEnabled, (bool on), (on))                                                                        \
    X(setDirectMonitorMode, (::korvalund::oca::DirectMonitorMode mode), (mode))                                        \
    X(setMainOutputsActiveMonitorGroup, (::korvalund::oca::MonitorGroup group), (group))                               \
    X(setMainOutputsMute, (bool muted), (muted))                                                                       \
    X(setMainOutputsDim, (bool dimmed), (dimmed))                                                                      \
    X(setMainOutputsLevel, (utils::Decibels level), (level))                                                           \
    X(setMainOutputsSumToMono, (bool on), (on))

namespace korvalund::oca
{

// The base class supplies weak_from_this(), from which each callback gets its reference. On an
// object that no std::shared_ptr owns yet, which includes one still under construction, it yields
// an empty reference: the callback is made without an error, but its lock() fails on every call
// and no operation runs.
class DeviceControlAdapter : public std::enable_shared_from_this<DeviceControlAdapter>
{
public:
// The parentheses in the list keep the commas of a parameter list inside one macro argument, so
// name and parameters can simply be set side by side: the setMixGain entry becomes "virtual void
// setMixGain(int mix, utils::Decibels gain) = 0;". The third element is not needed for a
// declaration. A new entry makes each hand-written implementation abstract until it defines the
// operation.
#define KORVALUND_OCA_DECLARE_OPERATION(name, parameters, arguments) virtual void name parameters = 0;
    KORVALUND_OCA_DEVICE_CONTROL_OPERATIONS(KORVALUND_OCA_DECLARE_OPERATION)
#undef KORVALUND_OCA_DECLARE_OPERATION

    virtual ~DeviceControlAdapter() = default;

    // The kinds are told apart by value in inputChannelOperation, so the numbers must stay
    // distinct: of two kinds with the same number, the branch that comes first there would serve
    // both. A new kind needs a branch of its own there before a callback can be made for it.
    enum class InputChannelCallbackType : int
    {
        gain = 0,
        phantomPower = 1,
        pad = 2,
        // No block uses it: the auto gain state is read-only in the tree.
        reserved = 3,
        multiChannelAutoGainSelected = 4,
        safe = 5,
        velvaneOn = 6,
        velvaneMode = 7,
        impedance = 8,
        instrument = 9,
        inputMode = 10,
        linkMode = 11,
        insert = 12,
        highPassFilter = 13,
        driveOn = 14,
        // Selects an operation whose value is an unsigned int, while driveOn selects one that
        // takes a bool; the same holds for consoleAmount and consoleOn.
        driveAmount = 15,
        consoleOn = 16,
        consoleAmount = 17,
    };

    // Two of the three value types differ from a plain switch: mute gives a callback taking bool,
    // routingSource one taking the int of the source, and gain one taking utils::Decibels.
    enum class OutputChannelCallbackType : int
    {
        mute = 0,
        routingSource = 1,
        gain = 2,
    };

    enum class MixCallbackType : int
    {
        gain = 0,
        mute = 1,
    };

    // These kinds belong to one source within one mix, so their operations take two identifiers
    // before the value. The linkMode kind here selects setMixerChannelLinkMode, not the
    // setInputLinkMode that the input kind of the same name selects.
    enum class MixerChannelCallbackType : int
    {
        linkMode = 0,
        gain = 1,
        pan = 2,
        mute = 3,
        solo = 4,
    };

    enum class SettingsCallbackType : int
    {
        directMonitorEnabled = 0,
        directMonitorMode = 1,
    };

    enum class MainOutputsCallbackType : int
    {
        activeMonitorGroup = 0,
        mute = 1,
        dim = 2,
        level = 3,
        sumToMono = 4,
    };

    // Each factory returns a std::function taking the value type of the operation that its kind
    // selects; the identifiers come first in the call, in the order given here.
    template <InputChannelCallbackType Kind>
    auto makeInputChannelCallback(int channel)
    {
        // The selector runs at compile time, since its result is a template argument. For Kind
        // gain and channel 3 it yields &DeviceControlAdapter::setInputGain, the result is a
        // std::function<void(utils::Decibels)>, and calling that with a value v ends in
        // setInputGain(3, v).
        return makeValueCallback<inputChannelOperation<Kind>()>(channel);
    }

    template <OutputChannelCallbackType Kind>
    auto makeOutputChannelCallback(int output)
    {
        return makeValueCallback<outputChannelOperation<Kind>()>(output);
    }

    // There is one set of main outputs, so no identifier is bound and the new value is the
    // operation's sole argument. An operation selected here must therefore have exactly one
    // parameter.
    template <MainOutputsCallbackType Kind>
    auto makeMainOutputsCallback()
    {
        return makeValueCallback<mainOutputsOperation<Kind>()>();
    }

    template <MixCallbackType Kind>
    auto makeMixCallback(int mix)
    {
        return makeValueCallback<mixOperation<Kind>()>(mix);
    }

    // The mix first, the source second, as the operations take them.
    template <MixerChannelCallbackType Kind>
    auto makeMixerChannelCallback(int mix, int source)
    {
        // Both identifiers are int, so swapping them would still compile and would address another
        // mixer channel. With mix 1 and source 4, a pan callback called with p runs
        // setMixerChannelPan(1, 4, p).
        return makeValueCallback<mixerChannelOperation<Kind>()>(mix, source);
    }

    // As with the main outputs, nothing is bound but the adapter: directMonitorEnabled gives a
    // callback taking bool, directMonitorMode one taking DirectMonitorMode.
    template <SettingsCallbackType Kind>
    auto makeSettingsCallback()
    {
        return makeValueCallback<settingsOperation<Kind>()>();
    }

    // The callback of a command: the operation with the identifiers and no value.
    template <auto Operation, class... Ids>
    std::function<void()> makeCommandCallback(Ids... ids)
    {
        // The identifiers are copied into the closure, so the callback refers to nothing of the
        // code that made it and can outlive it. They must match the operation's whole parameter
        // list: startAutoGain needs one int, startMultiChannelAutoGain needs none.
        return [adapter = weak_from_this(), ids...]
        {
            // The strong reference lasts for the whole call, so the adapter cannot be destroyed in
            // the middle of an operation. If the other owners let go meanwhile, it is destroyed
            // here, on the calling thread, when the reference leaves its scope.
            if (const auto strong = adapter.lock())
                ((*strong).*Operation)(ids...);
        };
    }

private:
    // Declared but not defined, so that a pointer of a form the specialisation below does not
    // match, such as one to a const member or to one that returns a value, fails to compile.
    template <class Operation>
    struct LastParameter;

    // Takes the value type from the end of the parameter list, which is why an operation in the
    // macro list must name its identifiers first and its value last. For setMixerChannelGain with
    // (int, int, utils::Decibels) the index is 3 - 1 = 2, hence utils::Decibels. An operation
    // without parameters has no last one and does not compile here; it belongs with
    // makeCommandCallback.
    template <class... Parameters>
    struct LastParameter<void (DeviceControlAdapter::*)(Parameters...)>
    {
        using type = std::tuple_element_t<sizeof...(Parameters) - 1, std::tuple<Parameters...>>;
    };

    // The common end of all the value factories. The number of identifiers passed must be one less
    // than the operation's parameter count, because the value fills the remaining place; a
    // mismatch is a compile error in the call below.
    template <auto Operation, class... Ids>
    auto makeValueCallback(Ids... ids)
    {
        using Value = typename LastParameter<decltype(Operation)>::type;
        // Naming the std::function type fixes the signature to the operation's own value type.
        // Returning the closure itself would give each instantiation an unnamed type of its own.
        return std::function<void(Value)>(
            [adapter = weak_from_this(), ids...](Value value)
            {
                // Locked anew on each call and not once at creation: a stored strong reference
                // would keep the adapter alive for as long as the tree holds the callback.
                if (const auto strong = adapter.lock())
                    ((*strong).*Operation)(ids..., value);
            });
    }

    // False for whatever type is given. The last branch of inputChannelOperation asserts on it, so
    // asking for a callback of a kind without an operation, such as reserved, stops the build.
    template <class>
    static constexpr bool noOperation = false;

    template <InputChannelCallbackType Kind>
    static constexpr auto inputChannelOperation()
    {
        using K = InputChannelCallbackType;
        // The branches return pointers of different types, for example one taking (int, bool) and
        // one taking (int, utils::Decibels). The deduced return type allows this only because "if
        // constexpr" discards the branches not taken; a plain "if" would not compile.
        if constexpr (Kind == K::gain)
            return &DeviceControlAdapter::setInputGain;
        else if constexpr (Kind == K::phantomPower)
            return &DeviceControlAdapter::setInputPhantomPower;
        else if constexpr (Kind == K::pad)
            return &DeviceControlAdapter::setInputPad;
        else if constexpr (Kind == K::multiChannelAutoGainSelected)
            return &DeviceControlAdapter::setMultiChannelAutoGainSelected;
        else if constexpr (Kind == K::safe)
            return &DeviceControlAdapter::setInputSafe;
        else if constexpr (Kind == K::velvaneOn)
            return &DeviceControlAdapter::setInputVelvaneOn;
        else if constexpr (Kind == K::velvaneMode)
            return &DeviceControlAdapter::setInputVelvaneMode;
        else if constexpr (Kind == K::impedance)
            return &DeviceControlAdapter::setInputImpedance;
        else if constexpr (Kind == K::instrument)
            return &DeviceControlAdapter::setInputInstrument;
        else if constexpr (Kind == K::inputMode)
            return &DeviceControlAdapter::setInputMode;
        else if constexpr (Kind == K::linkMode)
            return &DeviceControlAdapter::setInputLinkMode;
        else if constexpr (Kind == K::insert)
            return &DeviceControlAdapter::setInputInsert;
        else if constexpr (Kind == K::highPassFilter)
            return &DeviceControlAdapter::setInputHighPassFilter;
        else if constexpr (Kind == K::driveOn)
            return &DeviceControlAdapter::setInputDriveOn;
        else if constexpr (Kind == K::driveAmount)
            return &DeviceControlAdapter::setInputDriveAmount;
        else if constexpr (Kind == K::consoleOn)
            return &DeviceControlAdapter::setInputConsoleOn;
        else if constexpr (Kind == K::consoleAmount)
            return &DeviceControlAdapter::setInputConsoleAmount;
        else
            static_assert(noOperation<decltype(Kind)>, "this callback kind calls no operation");
    }

    // Unlike the input selector, this one ends in a plain else that stands for gain. A further
    // kind needs its own branch before that else, or it would compile and call setOutputGain.
    template <OutputChannelCallbackType Kind>
    static constexpr auto outputChannelOperation()
    {
        using K = OutputChannelCallbackType;
        if constexpr (Kind == K::mute)
            return &DeviceControlAdapter::setOutputMute;
        else if constexpr (Kind == K::routingSource)
            return &DeviceControlAdapter::setOutputRoutingSource;
        else
            return &DeviceControlAdapter::setOutputGain;
    }

    // The else stands for mute, the only other kind. Its operation takes a bool and that of gain
    // takes utils::Decibels, so a mix-up shows in the callback's type.
    template <MixCallbackType Kind>
    static constexpr auto mixOperation()
    {
        if constexpr (Kind == MixCallbackType::gain)
            return &DeviceControlAdapter::setMixGain;
        else
            return &DeviceControlAdapter::setMixMute;
    }

    // The else stands for solo. As mute and solo both take (int, int, bool), the compiler cannot
    // notice if these two are exchanged.
    template <MixerChannelCallbackType Kind>
    static constexpr auto mixerChannelOperation()
    {
        using K = MixerChannelCallbackType;
        if constexpr (Kind == K::linkMode)
            return &DeviceControlAdapter::setMixerChannelLinkMode;
        else if constexpr (Kind == K::gain)
            return &DeviceControlAdapter::setMixerChannelGain;
        else if constexpr (Kind == K::pan)
            return &DeviceControlAdapter::setMixerChannelPan;
        else if constexpr (Kind == K::mute)
            return &DeviceControlAdapter::setMixerChannelMute;
        else
            return &DeviceControlAdapter::setMixerChannelSolo;
    }

    template <SettingsCallbackType Kind>
    static constexpr auto settingsOperation()
    {
        if constexpr (Kind == SettingsCallbackType::directMonitorEnabled)
            return &DeviceControlAdapter::setDirectMonitorEnabled;
        else
            return &DeviceControlAdapter::setDirectMonitorMode;
    }

    // The else stands for sumToMono. Mute, dim and sumToMono share the signature (bool), so only
    // the order of names in these branches keeps them apart.
    template <MainOutputsCallbackType Kind>
    static constexpr auto mainOutputsOperation()
    {
        using K = MainOutputsCallbackType;
        if constexpr (Kind == K::activeMonitorGroup)
            return &DeviceControlAdapter::setMainOutputsActiveMonitorGroup;
        else if constexpr (Kind == K::mute)
            return &DeviceControlAdapter::setMainOutputsMute;
        else if constexpr (Kind == K::dim)
            return &DeviceControlAdapter::setMainOutputsDim;
        else if constexpr (Kind == K::level)
            return &DeviceControlAdapter::setMainOutputsLevel;
        else
            return &DeviceControlAdapter::setMainOutputsSumToMono;
    }
};

} // namespace korvalund::oca
