/*
 * Holds either a value or an error in one object and lets callers chain work on it. A function
 * returns a value or an unexpected, and implicit constructors place it in the matching alternative
 * of a std::variant. Callers test has_value, read the value checked through value() or unchecked
 * through operator*, or pass functions to and_then, map, map_error and or_else, which skip the
 * call when the other alternative is held. The overloads of the first three forward to shared
 * static helpers, so lvalues are read in place and rvalues moved from. A void T is stored as an
 * empty tag, and the bodies that touch the value branch on it.
 */
#pragma once

// A small expected<T, E> with the monadic operations the code base uses
// (g++ 12's std::expected has none of them, and tl-expected is not packaged).

#include <exception>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>

namespace utils
{

// Marks a value as an error. The wrapper keeps the two apart even when T and E are the same type,
// because expected picks its alternative by the wrapper and not by the type inside.
template <typename E>
class unexpected
{
public:
    static_assert(! std::is_reference_v<E> && ! std::is_void_v<E>);

    constexpr explicit unexpected(const E& e)
        : errorValue(e)
    {
    }
    constexpr explicit unexpected(E&& e)
        : errorValue(std::move(e))
    {
    }

    // Builds the error in place from its constructor arguments, so an E with several arguments
    // needs no temporary.
    template <typename... Args>
    constexpr explicit unexpected(std::in_place_t, Args&&... args)
        : errorValue(std::forward<Args>(args)...)
    {
    }

    // value() and error() are two names for the same stored object.
    constexpr const E& value() const& noexcept { return errorValue; }
    constexpr E& value() & noexcept { return errorValue; }
    constexpr E&& value() && noexcept { return std::move(errorValue); }
    constexpr const E& error() const& noexcept { return errorValue; }
    constexpr E& error() & noexcept { return errorValue; }
    constexpr E&& error() && noexcept { return std::move(errorValue); }

    friend constexpr bool operator==(const unexpected& a, const unexpected& b) { return a.errorValue == b.errorValue; }

private:
    E errorValue;
};

// Deducing by value lets arrays decay: unexpected("bad") is an unexpected<const char*>, not one
// holding a char array.
template <typename E>
unexpected(E) -> unexpected<E>;

template <typename E>
constexpr unexpected<std::decay_t<E>> make_unexpected(E&& e)
{
    return unexpected<std::decay_t<E>>(std::forward<E>(e));
}

// Thrown by expected::value() when there is an error. Each E gives a separate class, so a handler
// must name the exact E to reach error(); one that catches std::exception sees just the fixed text
// of what().
template <typename E>
class bad_expected_access : public std::exception
{
public:
    explicit bad_expected_access(E e)
        : errorValue(std::move(e))
    {
    }

    const char* what() const noexcept override { return "Bad expected access"; }

    const E& error() const& noexcept { return errorValue; }
    E& error() & noexcept { return errorValue; }
    E&& error() && noexcept { return std::move(errorValue); }

private:
    E errorValue;
};

// Declared ahead of its definition because IsExpected below specialises on it, and the constraints
// inside expected use IsExpected in turn.
template <typename T, typename E>
class expected;

namespace detail
{
// Matches the bare type alone: a const or reference-qualified expected counts as false, hence the
// std::remove_cvref_t where a deduced type is tested.
template <typename T>
struct IsExpected : std::false_type
{
};
template <typename T, typename E>
struct IsExpected<expected<T, E>> : std::true_type
{
};
template <typename T>
struct IsUnexpected : std::false_type
{
};
template <typename E>
struct IsUnexpected<unexpected<E>> : std::true_type
{
};

// void-valued expecteds store this empty tag in place of a value.
struct Nothing
{
    friend constexpr bool operator==(Nothing, Nothing) { return true; }
};
} // namespace detail

// The outcome of an operation that can fail: a T or an E. It declares no copy or move members of
// its own, so it copies and moves as far as both T and E do; with a std::unique_ptr value it can
// be moved but not copied.
template <typename T, typename E>
class expected
{
    using Stored = std::conditional_t<std::is_void_v<T>, detail::Nothing, T>;
    // These must match the order of the alternatives in storage. Access goes by index and not by
    // type, which would be ambiguous when T and E are the same, as in expected<std::string,
    // std::string>.
    static constexpr std::size_t valueIndex = 0;
    static constexpr std::size_t errorIndex = 1;

public:
    using value_type = T;
    using error_type = E;
    using unexpected_type = unexpected<E>;

    template <typename U>
    using rebind = expected<U, E>;

    // Default construction means success: a void expected is simply "done", which is what "return
    // {};" relies on, and expected<int, E>() holds 0.
    constexpr expected() requires(std::is_void_v<T> || std::is_default_constructible_v<T>)
        : storage(std::in_place_index<valueIndex>)
    {
    }

    // Implicit, so a function can return a plain T. The test is constructibility, so a T
    // constructor marked explicit is used as well. The default for U serves braced initialisers,
    // from which nothing can be deduced.
    template <typename U = Stored>
    // The cheap exclusions come first: for a T such as std::any, asking whether T can be
    // built from an expected would recurse into this constructor.
    requires(
        ! std::is_void_v<
            T> && ! std::is_same_v<std::remove_cvref_t<U>, expected> && ! std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> && ! detail::IsUnexpected<std::remove_cvref_t<U>>::value
        && ! detail::IsExpected<std::remove_cvref_t<U>>::value
        && std::is_constructible_v<Stored, U&&>) constexpr expected(U&& v)
        : storage(std::in_place_index<valueIndex>, std::forward<U>(v))
    {
    }

    // Builds the value in place; without arguments it also works for a void T.
    template <typename... Args>
    constexpr explicit expected(std::in_place_t, Args&&... args)
        : storage(std::in_place_index<valueIndex>, std::forward<Args>(args)...)
    {
    }

    // Implicit, so one unexpected can be returned from functions with different value types, as
    // NoAudioDeviceService::notSupported() is. G need not be E: an unexpected<const char*>
    // converts to an expected with a std::string error.
    template <typename G>
    requires std::is_constructible_v<E, const G&>
    constexpr expected(const unexpected<G>& u)
        : storage(std::in_place_index<errorIndex>, u.error())
    {
    }

    template <typename G>
    requires std::is_constructible_v<E, G&&>
    constexpr expected(unexpected<G>&& u)
        : storage(std::in_place_index<errorIndex>, std::move(u).error())
    {
    }

    // Converting from an expected of other types, as tl-expected allows.
    template <typename U, typename G>
    requires(
        ! std::is_same_v<expected<U, G>,
            expected> && (std::is_void_v<T> ? std::is_void_v<U> : std::is_constructible_v<Stored, const U&>)&&std::is_constructible_v<E, const G&>) constexpr expected(const expected<U,
        G>& other)
    {
        // Storage has been default-constructed by now and is replaced here, so this conversion
        // needs a default-constructible Stored.
        if (other.has_value())
        {
            if constexpr (std::is_void_v<T>)
                storage.template emplace<valueIndex>();
            else
                storage.template emplace<valueIndex>(*other);
        }
        else
        {
            storage.template emplace<errorIndex>(other.error());
        }
    }

    constexpr bool has_value() const noexcept { return storage.index() == valueIndex; }
    constexpr explicit operator bool() const noexcept { return has_value(); }

    // Checked access. decltype(auto) gives a reference from std::get, or void when the branch with
    // the return is discarded, so one body serves both. The reference points into this object and
    // must not outlive it, which matters for the overloads called on temporaries.
    constexpr decltype(auto) value() &
    {
        throwIfError();
        if constexpr (! std::is_void_v<T>)
            return std::get<valueIndex>(storage);
    }
    constexpr decltype(auto) value() const&
    {
        throwIfError();
        if constexpr (! std::is_void_v<T>)
            return std::get<valueIndex>(storage);
    }
    constexpr decltype(auto) value() &&
    {
        throwIfError();
        if constexpr (! std::is_void_v<T>)
            return std::move(std::get<valueIndex>(storage));
    }
    constexpr decltype(auto) value() const&&
    {
        throwIfError();
        if constexpr (! std::is_void_v<T>)
            return std::move(std::get<valueIndex>(storage));
    }

    // Precondition: has_value() is false. There is no check; std::get_if gives a null pointer when
    // the value is held, and dereferencing that is undefined.
    constexpr const E& error() const& noexcept { return *std::get_if<errorIndex>(&storage); }
    constexpr E& error() & noexcept { return *std::get_if<errorIndex>(&storage); }
    constexpr E&& error() && noexcept { return std::move(*std::get_if<errorIndex>(&storage)); }

    // Precondition: has_value() is true, as nothing checks it. U repeats T as a template parameter
    // so that the signature is formed on use alone; written with T, a void T would form a
    // reference to void and the class would not compile.
    template <typename U = T>
    requires(! std::is_void_v<U>) constexpr const U& operator*() const& noexcept
    {
        return *std::get_if<valueIndex>(&storage);
    }
    template <typename U = T>
    requires(! std::is_void_v<U>) constexpr U& operator*() & noexcept { return *std::get_if<valueIndex>(&storage); }
    template <typename U = T>
    requires(! std::is_void_v<U>) constexpr U&& operator*() && noexcept
    {
        return std::move(*std::get_if<valueIndex>(&storage));
    }
    // Gives a null pointer when an error is held, so the arrow needs the same prior test as
    // operator*.
    template <typename U = T>
    requires(! std::is_void_v<U>) constexpr const U* operator->() const noexcept
    {
        return std::get_if<valueIndex>(&storage);
    }
    template <typename U = T>
    requires(! std::is_void_v<U>) constexpr U* operator->() noexcept { return std::get_if<valueIndex>(&storage); }

    // Returns by value, copying here and moving out in the rvalue overload. The fallback argument
    // is evaluated by the caller even when it is not needed.
    template <typename U>
    requires(! std::is_void_v<T>) constexpr T value_or(U&& fallback) const&
    {
        return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
    }
    template <typename U>
    requires(! std::is_void_v<T>) constexpr T value_or(U&& fallback) &&
    {
        return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(fallback));
    }

    // Replaces whatever is held, error included, with a new value and returns a reference to it.
    template <typename... Args>
    constexpr decltype(auto) emplace(Args&&... args)
    {
        return storage.template emplace<valueIndex>(std::forward<Args>(args)...);
    }

    // Chains a step that can itself fail: f gets the value (nothing for a void T) and must return
    // an expected, which becomes the result.
    template <typename F>
    constexpr auto and_then(F&& f) &
    {
        return andThenImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto and_then(F&& f) const&
    {
        return andThenImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto and_then(F&& f) &&
    {
        return andThenImpl(std::move(*this), std::forward<F>(f));
    }

    // For a step that cannot fail: f returns a plain value or void, and the result is wrapped in
    // an expected with the same E. A function that returns an expected belongs in and_then.
    template <typename F>
    constexpr auto map(F&& f) &
    {
        return mapImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto map(F&& f) const&
    {
        return mapImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto map(F&& f) &&
    {
        return mapImpl(std::move(*this), std::forward<F>(f));
    }
    // The same operation as map under the name that std::expected uses.
    template <typename F>
    constexpr auto transform(F&& f) &
    {
        return mapImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto transform(F&& f) const&
    {
        return mapImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto transform(F&& f) &&
    {
        return mapImpl(std::move(*this), std::forward<F>(f));
    }

    // Converts the error, for instance from a status code to text, and changes the error type to
    // whatever f returns; a value is carried over by copy or move.
    template <typename F>
    constexpr auto map_error(F&& f) &
    {
        return mapErrorImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto map_error(F&& f) const&
    {
        return mapErrorImpl(*this, std::forward<F>(f));
    }
    template <typename F>
    constexpr auto map_error(F&& f) &&
    {
        return mapErrorImpl(std::move(*this), std::forward<F>(f));
    }

    // Calls f with the error and returns its expected; a value is passed on.
    template <typename F>
    constexpr expected or_else(F&& f) const&
    {
        if (has_value())
            return *this;
        // An f that returns void merely observes the error, as for logging, and the error stays in
        // the result. Otherwise f's return value is converted to this type, so returning a T
        // recovers and returning an unexpected replaces the error.
        if constexpr (std::is_void_v<std::invoke_result_t<F, const E&>>)
        {
            std::invoke(std::forward<F>(f), error());
            return *this;
        }
        else
        {
            return std::invoke(std::forward<F>(f), error());
        }
    }

    // Equal when both hold values that compare equal or both hold errors that compare equal. The
    // states are compared first because the unchecked accessors below need them to be known.
    template <typename U, typename G>
    friend constexpr bool operator==(const expected& a, const expected<U, G>& b)
    {
        if (a.has_value() != b.has_value())
            return false;
        if (! a.has_value())
            return a.error() == b.error();
        if constexpr (std::is_void_v<T>)
            return true;
        else
            return *a == *b;
    }

    // An error is unequal to any plain value. The constraints leave comparisons with another
    // expected or an unexpected to the other two operators.
    template <typename U>
    requires(
        ! detail::IsExpected<U>::value && ! detail::IsUnexpected<U>::value && ! std::is_void_v<T>) friend constexpr bool
    operator==(const expected& a, const U& v)
    {
        return a.has_value() && *a == v;
    }

    template <typename G>
    friend constexpr bool operator==(const expected& a, const unexpected<G>& u)
    {
        return ! a.has_value() && a.error() == u.error();
    }

private:
    std::variant<Stored, E> storage;

    // Copies the error into the exception even when value() is called on an rvalue, so calling
    // value() needs a copyable E.
    constexpr void throwIfError() const
    {
        if (! has_value())
            throw bad_expected_access<E>(error());
    }

    // Self is deduced as a const, mutable or rvalue expected, so one body serves the overloads and
    // std::forward moves the value or error out just for rvalues.
    template <typename Self, typename F>
    static constexpr auto andThenImpl(Self&& self, F&& f)
    {
        if constexpr (std::is_void_v<T>)
        {
            using Result = std::remove_cvref_t<std::invoke_result_t<F>>;
            static_assert(detail::IsExpected<Result>::value, "and_then needs a function returning an expected");
            if (! self.has_value())
                return Result(unexpected<E>(std::forward<Self>(self).error()));
            return std::invoke(std::forward<F>(f));
        }
        else
        {
            using Result = std::remove_cvref_t<std::invoke_result_t<F, decltype(*std::forward<Self>(self))>>;
            static_assert(detail::IsExpected<Result>::value, "and_then needs a function returning an expected");
            // On an error f is not called. The error is rewrapped in f's own result type, whose
            // error type may differ from E as long as it can be constructed from E.
            if (! self.has_value())
                return Result(unexpected<E>(std::forward<Self>(self).error()));
            return std::invoke(std::forward<F>(f), *std::forward<Self>(self));
        }
    }

    template <typename Self, typename F>
    static constexpr auto mapImpl(Self&& self, F&& f)
    {
        if constexpr (std::is_void_v<T>)
        {
            using U = std::remove_cvref_t<std::invoke_result_t<F>>;
            if (! self.has_value())
                return expected<U, E>(unexpected<E>(std::forward<Self>(self).error()));
            // A void result cannot be passed to a constructor, so f runs first and a successful
            // expected<void, E> is built separately.
            if constexpr (std::is_void_v<U>)
            {
                std::invoke(std::forward<F>(f));
                return expected<U, E>();
            }
            else
            {
                return expected<U, E>(std::invoke(std::forward<F>(f)));
            }
        }
        else
        {
            using U = std::remove_cvref_t<std::invoke_result_t<F, decltype(*std::forward<Self>(self))>>;
            // The value type changes to U while the error keeps its type, so an error passes
            // through a chain of maps untouched and f is skipped.
            if (! self.has_value())
                return expected<U, E>(unexpected<E>(std::forward<Self>(self).error()));
            if constexpr (std::is_void_v<U>)
            {
                std::invoke(std::forward<F>(f), *std::forward<Self>(self));
                return expected<U, E>();
            }
            else
            {
                return expected<U, E>(std::invoke(std::forward<F>(f), *std::forward<Self>(self)));
            }
        }
    }

    template <typename Self, typename F>
    static constexpr auto mapErrorImpl(Self&& self, F&& f)
    {
        using G = std::remove_cvref_t<std::invoke_result_t<F, decltype(std::forward<Self>(self).error())>>;
        // f's return type becomes the new error type G, and f runs just when there is an error.
        if (! self.has_value())
            return expected<T, G>(unexpected<G>(std::invoke(std::forward<F>(f), std::forward<Self>(self).error())));
        // A void expected has no operator*, so success is rebuilt by default construction instead
        // of being copied across.
        if constexpr (std::is_void_v<T>)
            return expected<T, G>();
        else
            return expected<T, G>(*std::forward<Self>(self));
    }
};

} // namespace utils
