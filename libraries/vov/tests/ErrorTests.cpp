/*
 * Checks that library errors keep their class and text while they travel as values, and that the
 * helpers combining results treat failures predictably. An error is built without throwing,
 * converted into a Result, read back through error(), and turned into a C++ exception at the very
 * end by throwException(). A table of cases pairs an error with its expected text and a check
 * instantiated for its class, so the loop itself needs no knowledge of the classes. The remaining
 * tests cover zip and toOptional, which work on whole results.
 */
#include "vov/Result.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace errorTests
{

namespace
{

// EXPECT_THROW also accepts a class derived from the one named, so with Kind set to vov::Exception
// this shows that the error is at least that, not that it is no more specific.
template <typename Kind>
void expectCaughtAsItsKindAndAsEveryBase(const utils::Error& error)
{
    // Throws anew on each call, so the three checks below also need one const error to be
    // throwable repeatedly.
    const auto rethrow = [&] { error.throwException(); };
    EXPECT_THROW(rethrow(), Kind);
    EXPECT_THROW(rethrow(), vov::Exception);
    EXPECT_THROW(rethrow(), std::exception);
}

TEST(Exception, EveryKindFormsItsMessageAndKeepsItsClass)
{
    struct Case
    {
        // Held as the unexpected wrapper, which converts to a Result of any value type; the loop
        // picks int.
        utils::unexpected<utils::Error> error;
        std::string message;
        std::function<void(const utils::Error&)> expectKind;
    };
    const Case cases[] = {
        { vov::result::error<vov::NotImplemented>("getInputs"), "getInputs",
            expectCaughtAsItsKindAndAsEveryBase<vov::NotImplemented> },
        { vov::result::error<vov::DeviceDisconnected>(), "device disconnected",
            expectCaughtAsItsKindAndAsEveryBase<vov::DeviceDisconnected> },
        { vov::result::error<vov::TimeoutExpired>("device to restart"), "Timeout expired: device to restart",
            expectCaughtAsItsKindAndAsEveryBase<vov::TimeoutExpired> },
        { vov::result::error<vov::TimeoutExpired>(""),
            "Timeout expired: ", expectCaughtAsItsKindAndAsEveryBase<vov::TimeoutExpired> },
        { vov::result::error<vov::ControlNotSupportedOnChannel>("phantom power"),
            "phantom power control not supported on given channel",
            expectCaughtAsItsKindAndAsEveryBase<vov::ControlNotSupportedOnChannel> },
        { vov::result::error<vov::ControlNotSupportedOnChannel>(""), " control not supported on given channel",
            expectCaughtAsItsKindAndAsEveryBase<vov::ControlNotSupportedOnChannel> },
        { vov::result::error<vov::UninitialisedValue>("Filter parameters uninitialised"),
            "Filter parameters uninitialised", expectCaughtAsItsKindAndAsEveryBase<vov::UninitialisedValue> },
        { vov::result::error<vov::HardwareRevisionNotSpecified>(), "hardware revision not specified",
            expectCaughtAsItsKindAndAsEveryBase<vov::HardwareRevisionNotSpecified> },
        { vov::result::error("invalid clock id"), "invalid clock id",
            expectCaughtAsItsKindAndAsEveryBase<vov::Exception> },
        { vov::result::error(std::string("no metadata")), "no metadata",
            expectCaughtAsItsKindAndAsEveryBase<vov::Exception> },
        { vov::result::error("failed to read hardware revision: {}", "timeout"),
            "failed to read hardware revision: timeout", expectCaughtAsItsKindAndAsEveryBase<vov::Exception> },
        { vov::result::error("Console amount must be between {} and {}, but got {}", 0, 10, 11),
            "Console amount must be between 0 and 10, but got 11",
            expectCaughtAsItsKindAndAsEveryBase<vov::Exception> },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        const vov::Result<int> result = c.error;
        // Stops the test here if a value is present, because error() may be read only from a
        // failed result.
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().what(), c.message);
        c.expectKind(result.error());
    }
}

// The text equals the one DeviceDisconnected produces in the table above, so a match on wording
// instead of class would show up here.
TEST(Exception, PlainMessageIsNotMistakenForAKind)
{
    const vov::Result<void> result = vov::result::error("device disconnected");
    EXPECT_FALSE(result.error().is<vov::DeviceDisconnected>());
    EXPECT_TRUE(result.error().is<vov::Exception>());
}

TEST(ResultZip, GivesAllValuesOrTheFirstArgumentsError)
{
    const vov::Result<int> one = 1;
    const vov::Result<std::string> two = std::string("two");
    const vov::Result<int> firstError = vov::result::error("first");
    const vov::Result<std::string> secondError = vov::result::error("second");

    const auto values = vov::result::zip(one, two);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, std::make_tuple(1, std::string("two")));

    EXPECT_EQ(vov::result::zip(one, secondError).error().what(), "second");
    EXPECT_EQ(vov::result::zip(firstError, two).error().what(), "first");
    // With two failures the argument position decides: swapping the same two errors in the next
    // check changes the answer from "first" to "second".
    EXPECT_EQ(vov::result::zip(firstError, secondError).error().what(), "first");
    EXPECT_EQ(vov::result::zip(secondError, firstError).error().what(), "second");
}

TEST(ResultToOptional, DropsTheError)
{
    EXPECT_EQ(vov::result::toOptional(vov::Result<int>(5)), 5);
    // A failure becomes an empty optional and its text "gone" is lost, so callers who need the
    // reason must read it beforehand.
    EXPECT_EQ(vov::result::toOptional(vov::Result<int>(vov::result::error("gone"))), std::nullopt);
}

} // namespace

} // namespace errorTests
