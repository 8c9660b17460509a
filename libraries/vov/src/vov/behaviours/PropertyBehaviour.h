/*
 * Hides behaviours of different types behind holders whose type depends only on call signatures. A
 * call on a holder goes through a shared pointer to an abstract Concept, from there to the Model
 * that knows the concrete type, and on to the behaviour itself. The read-only and write-only
 * holders reuse the read-write one by giving the absent side the signature void() and wrapping the
 * behaviour with an empty function for it. Device processes follow the same pattern with start,
 * stop and currentState. Whether a behaviour fits the signatures is checked when a holder is
 * constructed, at compile time.
 */
#pragma once

// The holders through which device strategies reach their behaviours. A holder's type is fixed
// by the feature's call signatures alone, so a standard behaviour, a family's own behaviour, an
// adapter over a value or functions, or a not-implemented placeholder can all stand behind it.
// Copies share one behaviour object: behaviours keep caches and subscriptions that every copy
// must see, and handing a holder to another behaviour must not duplicate them.
// Holders belong to the owning device's task sequencer thread; they take no locks.

#include "vov/Result.h"

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace vov::kdp
{

// The signatures here use it only by reference, so a declaration is enough and the header stays
// independent of the context's own.
class Context;

// The shapes of a feature's read and write: the read takes the context read-only and the keys,
// the write takes the context, the keys and then the written value.
template <typename Value, typename... Keys>
using Getter = vov::Result<Value>(const Context&, Keys...);

// The written value is simply the last type of the pack: Setter<DestinationId, bool> is
// Result<void>(Context&, DestinationId, bool).
template <typename... KeysThenValue>
using Setter = vov::Result<void>(Context&, KeysThenValue...);

namespace detail
{

// A side whose signature returns void does not exist; whatever its callee returns is dropped.
template <typename From, typename To>
concept PassesAs = std::is_void_v<To> || std::convertible_to<From, To>;

// Whether T has a member function `member` callable with the signature's arguments whose result
// passes as the signature's result.
#define VOV_KDP_MEMBER_CALL_TRAIT(trait, member)                                                                       \
    template <typename T, typename Signature>                                                                          \
    inline constexpr bool trait = false;                                                                               \
    template <typename T, typename R, typename... Args>                                                                \
    inline constexpr bool trait<T, R(Args...)> = requires(T & t, Args && ... args)                                     \
    {                                                                                                                  \
        {                                                                                                              \
            t.member(std::forward<Args>(args)...)                                                                      \
            } -> PassesAs<R>;                                                                                          \
    };

// The test calls the member on a non-const T, so a get that updates a cache qualifies. Results
// need only convert, which is how a placeholder returning utils::unexpected can stand in for a
// behaviour returning a Result.
VOV_KDP_MEMBER_CALL_TRAIT(canGet, get)
VOV_KDP_MEMBER_CALL_TRAIT(canSet, set)
VOV_KDP_MEMBER_CALL_TRAIT(canStart, start)
VOV_KDP_MEMBER_CALL_TRAIT(canStop, stop)
VOV_KDP_MEMBER_CALL_TRAIT(canReportState, currentState)

#undef VOV_KDP_MEMBER_CALL_TRAIT

template <typename T, typename Holder>
concept NotAHolder = ! std::derived_from<std::remove_cvref_t<T>, Holder>;

} // namespace detail

// Only declared: the specialization below takes the two signatures apart into results and
// arguments, and template arguments that are not function types do not compile.
template <typename Getter, typename Setter>
class PropertyBehaviour;

template <typename GetResult, typename... GetArgs, typename SetResult, typename... SetArgs>
class PropertyBehaviour<GetResult(GetArgs...), SetResult(SetArgs...)>
{
public:
    // Virtual functions cannot be templates, so the argument types are fixed by the signatures.
    // This is all a holder knows about its behaviour.
    class Concept
    {
    public:
        virtual ~Concept() = default;
        virtual SetResult setter(SetArgs... args) = 0;
        virtual GetResult getter(GetArgs... args) const = 0;
    };

    // The one place where the concrete type is known. It owns the behaviour by value, so the
    // behaviour's address stays the same for as long as any holder shares it.
    template <typename T>
    class Model final : public Concept
    {
    public:
        // The tag keeps this constructor apart from copying and moving a Model. The arguments go
        // straight to T's constructor, so T need be neither copyable nor movable.
        template <typename... Args>
        explicit Model(std::in_place_t, Args&&... args)
            : behaviour(std::forward<Args>(args)...)
        {
        }

        SetResult setter(SetArgs... args) override
        {
            // A void function may not return a value, so the callee's result is dropped explicitly
            // here. This matches the constraint, which accepts any result when the signature's is
            // void.
            if constexpr (std::is_void_v<SetResult>)
                behaviour.set(std::forward<SetArgs>(args)...);
            else
                return behaviour.set(std::forward<SetArgs>(args)...);
        }

        GetResult getter(GetArgs... args) const override
        {
            if constexpr (std::is_void_v<GetResult>)
                behaviour.get(std::forward<GetArgs>(args)...);
            else
                return behaviour.get(std::forward<GetArgs>(args)...);
        }

    private:
        // A behaviour's get may keep caches, so it need not be const.
        mutable T behaviour;
    };

    // Gives two callables the get and set members that the constraints and Model look for. Neither
    // member is const, so callables that change their own state, such as mutable lambdas, work
    // too.
    template <typename GetFunction, typename SetFunction>
    class FunctionAdapter
    {
    public:
        FunctionAdapter(GetFunction getFunction, SetFunction setFunction)
            : getFunction(std::move(getFunction))
            , setFunction(std::move(setFunction))
        {
        }

        GetResult get(GetArgs... args) { return getFunction(std::forward<GetArgs>(args)...); }
        SetResult set(SetArgs... args) { return setFunction(std::forward<SetArgs>(args)...); }

    private:
        // Held by value, but whatever the callables capture by reference must outlive the last
        // holder that shares this adapter.
        GetFunction getFunction;
        SetFunction setFunction;
    };

    // Takes the behaviour over; it shares one allocation with the count.
    template <detail::NotAHolder<PropertyBehaviour> T>
    requires detail::canGet < std::remove_cvref_t<T>, GetResult(GetArgs...)
    > &&detail::canSet<std::remove_cvref_t<T>, SetResult(SetArgs...)> PropertyBehaviour(T&& behaviour)
        : held(std::make_shared<Model<std::remove_cvref_t<T>>>(std::in_place, std::forward<T>(behaviour)))
    {
    }

    // Builds the behaviour in place from its constructor's arguments.
    template <typename T, typename... Args>
    requires std::constructible_from<T, Args&&...> && detail::canGet<T, GetResult(GetArgs...)> && detail::canSet<T,
        SetResult(SetArgs...)>
    explicit PropertyBehaviour(std::in_place_type_t<T>, Args&&... args)
        : held(std::make_shared<Model<T>>(std::in_place, std::forward<Args>(args)...))
    {
    }

    // The constraint sees only the adapter's fixed signatures, so a function that does not match
    // them fails to compile inside the adapter's get or set rather than at this call.
    template <typename GetFunction, typename SetFunction>
    static PropertyBehaviour fromFunctions(GetFunction getFunction, SetFunction setFunction)
    {
        return PropertyBehaviour(std::in_place_type<FunctionAdapter<GetFunction, SetFunction>>, std::move(getFunction),
            std::move(setFunction));
    }

    // Arguments taken by value are moved on from layer to layer rather than copied again, and
    // references stay references. Being const says nothing about the behaviour, whose get may
    // still update its caches.
    GetResult get(GetArgs... args) const { return held->getter(std::forward<GetArgs>(args)...); }
    SetResult set(SetArgs... args) { return held->setter(std::forward<SetArgs>(args)...); }

private:
    // Both constructors fill it, so calls need no null check. A moved-from holder is empty and
    // must be assigned again before it is called.
    std::shared_ptr<Concept> held;
};

template <typename Getter>
class ReadonlyPropertyBehaviour;

// The base is instantiated with void() as its write side, so an inherited set() without arguments
// still exists; it ends in the wrapper's empty set and changes nothing. GetResult must have a
// value_type, as a Result does.
template <typename GetResult, typename... GetArgs>
class ReadonlyPropertyBehaviour<GetResult(GetArgs...)> : public PropertyBehaviour<GetResult(GetArgs...), void()>
{
    using Holder = PropertyBehaviour<GetResult(GetArgs...), void()>;

public:
    using Value = typename GetResult::value_type;

    // Supplies the set() that the base's constraint demands, so T needs only a get. If T has a set
    // of its own, it cannot be reached through this holder.
    template <typename T>
    class ReadonlyWrapper
    {
    public:
        template <typename... Args>
        explicit ReadonlyWrapper(std::in_place_t, Args&&... args)
            : behaviour(std::forward<Args>(args)...)
        {
        }

        GetResult get(GetArgs... args) { return behaviour.get(std::forward<GetArgs>(args)...); }
        void set() { }

    private:
        T behaviour;
    };

    // Keeps the value already wrapped as a successful result and returns a copy of it on each
    // read, whatever the context and keys.
    class ValueAdapter
    {
    public:
        explicit ValueAdapter(Value value)
            : result(std::move(value))
        {
        }

        GetResult get(GetArgs...) const { return result; }

    private:
        GetResult result;
    };

    // The function runs on each read and nothing is cached between reads.
    template <typename Function>
    class FunctionAdapter
    {
    public:
        explicit FunctionAdapter(Function function)
            : function(std::move(function))
        {
        }

        GetResult get(GetArgs... args) { return function(std::forward<GetArgs>(args)...); }

    private:
        Function function;
    };

    // The first tag tells the base which type to build, the second is passed on to the wrapper's
    // constructor. Testing against the base also rules out this class itself, so copying a holder
    // shares its behaviour instead of wrapping the holder. A read-write holder with the same
    // getter is a different type and is accepted: the result is a read-only view of the same
    // behaviour.
    template <detail::NotAHolder<Holder> T>
    requires detail::canGet < std::remove_cvref_t<T>, GetResult(GetArgs...)
    > ReadonlyPropertyBehaviour(T&& behaviour)
        : Holder(std::in_place_type<ReadonlyWrapper<std::remove_cvref_t<T>>>, std::in_place, std::forward<T>(behaviour))
    {
    }

    // For behaviours that subscribe with their own address: the object is constructed inside the
    // wrapper in its final place and is not moved afterwards.
    template <typename T, typename... Args>
    requires std::constructible_from<T, Args&&...> && detail::canGet<T, GetResult(GetArgs...)>
    explicit ReadonlyPropertyBehaviour(std::in_place_type_t<T>, Args&&... args)
        : Holder(std::in_place_type<ReadonlyWrapper<T>>, std::in_place, std::forward<Args>(args)...)
    {
    }

    static ReadonlyPropertyBehaviour fromValue(Value value)
    {
        return ReadonlyPropertyBehaviour(std::in_place_type<ValueAdapter>, std::move(value));
    }

    template <typename Function>
    static ReadonlyPropertyBehaviour fromFunction(Function function)
    {
        return ReadonlyPropertyBehaviour(std::in_place_type<FunctionAdapter<Function>>, std::move(function));
    }
};

template <typename Setter>
class WriteonlyPropertyBehaviour;

// Mirrors the read-only holder with the sides exchanged: the base's read side is void(), so the
// inherited get() takes nothing and returns nothing.
template <typename SetResult, typename... SetArgs>
class WriteonlyPropertyBehaviour<SetResult(SetArgs...)> : public PropertyBehaviour<void(), SetResult(SetArgs...)>
{
    using Holder = PropertyBehaviour<void(), SetResult(SetArgs...)>;

public:
    // Its empty get() satisfies the base's constraint, so T needs only a set. The result of T's
    // set is returned to the caller unchanged.
    template <typename T>
    class WriteonlyWrapper
    {
    public:
        template <typename... Args>
        explicit WriteonlyWrapper(std::in_place_t, Args&&... args)
            : behaviour(std::forward<Args>(args)...)
        {
        }

        void get() const { }
        SetResult set(SetArgs... args) { return behaviour.set(std::forward<SetArgs>(args)...); }

    private:
        T behaviour;
    };

    template <typename Function>
    class FunctionAdapter
    {
    public:
        explicit FunctionAdapter(Function function)
            : function(std::move(function))
        {
        }

        SetResult set(SetArgs... args) { return function(std::forward<SetArgs>(args)...); }

    private:
        Function function;
    };

    // As with the read-only holder, a read-write holder with the same setter may be passed; writes
    // through either then reach one behaviour.
    template <detail::NotAHolder<Holder> T>
    requires detail::canSet < std::remove_cvref_t<T>, SetResult(SetArgs...)
    > WriteonlyPropertyBehaviour(T&& behaviour)
        : Holder(
            std::in_place_type<WriteonlyWrapper<std::remove_cvref_t<T>>>, std::in_place, std::forward<T>(behaviour))
    {
    }

    template <typename T, typename... Args>
    requires std::constructible_from<T, Args&&...> && detail::canSet<T, SetResult(SetArgs...)>
    explicit WriteonlyPropertyBehaviour(std::in_place_type_t<T>, Args&&... args)
        : Holder(std::in_place_type<WriteonlyWrapper<T>>, std::in_place, std::forward<Args>(args)...)
    {
    }

    // The function receives the context, the keys and the new value in the setter's order, and its
    // result becomes the result of set.
    template <typename Function>
    static WriteonlyPropertyBehaviour fromFunction(Function function)
    {
        return WriteonlyPropertyBehaviour(std::in_place_type<FunctionAdapter<Function>>, std::move(function));
    }
};

// A procedure that runs on the device for a while (auto gain): started, stopped, and asked
// how far it has got.
template <typename Start, typename Stop, typename CurrentState>
class DeviceProcessBehaviour;

// All three signatures are free, so start can take a command that stop and currentState do not.
// The holder keeps no record of whether the process runs and enforces no order of calls; that is
// left to the behaviour.
template <typename StartResult, typename... StartArgs, typename StopResult, typename... StopArgs, typename StateResult,
    typename... StateArgs>
class DeviceProcessBehaviour<StartResult(StartArgs...), StopResult(StopArgs...), StateResult(StateArgs...)>
{
public:
    class Concept
    {
    public:
        virtual ~Concept() = default;
        virtual StartResult start(StartArgs... args) = 0;
        virtual StopResult stop(StopArgs... args) = 0;
        virtual StateResult currentState(StateArgs... args) const = 0;
    };

    template <typename T>
    class Model final : public Concept
    {
    public:
        template <typename... Args>
        explicit Model(std::in_place_t, Args&&... args)
            : behaviour(std::forward<Args>(args)...)
        {
        }

        StartResult start(StartArgs... args) override { return behaviour.start(std::forward<StartArgs>(args)...); }
        StopResult stop(StopArgs... args) override { return behaviour.stop(std::forward<StopArgs>(args)...); }
        StateResult currentState(StateArgs... args) const override
        {
            return behaviour.currentState(std::forward<StateArgs>(args)...);
        }

    private:
        // Mutable so that the const currentState can call a behaviour whose own currentState is
        // not const.
        mutable T behaviour;
    };

    // Shared by both constructors so that they accept the same types: one missing or mismatched
    // member among the three is enough to refuse T.
    template <typename T>
    static constexpr bool isProcess = detail::canStart<T, StartResult(StartArgs...)>&&
        detail::canStop<T, StopResult(StopArgs...)>&& detail::canReportState<T, StateResult(StateArgs...)>;

    template <detail::NotAHolder<DeviceProcessBehaviour> T>
    requires isProcess<std::remove_cvref_t<T>> DeviceProcessBehaviour(T&& behaviour)
        : held(std::make_shared<Model<std::remove_cvref_t<T>>>(std::in_place, std::forward<T>(behaviour)))
    {
    }

    // The way in for a type such as StandardMultiAutoGainBehaviour, which cannot be copied and
    // subscribes in its constructor: pass std::in_place_type for it, followed by the context.
    template <typename T, typename... Args>
    requires std::constructible_from<T, Args&&...> && isProcess<T>
    explicit DeviceProcessBehaviour(std::in_place_type_t<T>, Args&&... args)
        : held(std::make_shared<Model<T>>(std::in_place, std::forward<Args>(args)...))
    {
    }

    StartResult start(StartArgs... args) { return held->start(std::forward<StartArgs>(args)...); }
    StopResult stop(StopArgs... args) { return held->stop(std::forward<StopArgs>(args)...); }
    StateResult currentState(StateArgs... args) const { return held->currentState(std::forward<StateArgs>(args)...); }

private:
    // Copies steer the same process: one may start it and another stop it. The behaviour, with any
    // subscriptions it owns, is destroyed when the last copy goes.
    std::shared_ptr<Concept> held;
};

} // namespace vov::kdp
