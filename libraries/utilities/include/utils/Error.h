#pragma once

// utils::Error carries a captured exception so that a failure can travel between threads
// and layers as a value and still be told apart by its exception class where it is handled.

#include "utils/Expected.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace utils
{

class Error
{
public:
    explicit Error(std::exception_ptr exception) noexcept
        : exception(std::move(exception))
    {
    }

    // The captured exception's what() text.
    std::string what() const;

    [[noreturn]] void throwException() const;

    const std::exception_ptr& getException() const noexcept { return exception; }

    // The captured exception as ExceptionType, or nullptr when it is of another class.
    // The pointer stays valid as long as any copy of this Error lives.
    template <typename ExceptionType>
    const ExceptionType* as() const noexcept
    {
        try
        {
            std::rethrow_exception(exception);
        }
        catch (const ExceptionType& e)
        {
            return &e;
        }
        catch (...)
        {
            return nullptr;
        }
    }

    template <typename ExceptionType>
    bool is() const noexcept
    {
        return as<ExceptionType>() != nullptr;
    }

    // Errors compare by identity of the captured exception object.
    friend bool operator==(const Error& a, const Error& b) noexcept { return a.exception == b.exception; }

private:
    std::exception_ptr exception;
};

template <typename ExceptionType>
requires std::is_base_of_v<std::exception, std::remove_cvref_t<ExceptionType>> Error error(ExceptionType&& e)
{
    return Error(std::make_exception_ptr(std::forward<ExceptionType>(e)));
}

inline Error error(const std::string& message)
{
    return Error(std::make_exception_ptr(std::runtime_error(message)));
}

inline Error error(const char* message)
{
    return Error(std::make_exception_ptr(std::runtime_error(message)));
}

// Shorthand for the result type of every fallible operation.
template <typename T>
using Result = expected<T, Error>;

// Runs f and captures whatever it throws into an Error.
template <typename F>
auto captureExceptions(F&& f) -> expected<std::invoke_result_t<F>, Error>
{
    try
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F>>)
        {
            std::forward<F>(f)();
            return {};
        }
        else
        {
            return std::forward<F>(f)();
        }
    }
    catch (...)
    {
        return unexpected(Error(std::current_exception()));
    }
}

} // namespace utils
