/*
 * Pins down Error and the Result type that holds either a value or an Error. An Error keeps an
 * exception together with its class, and throwException throws it again. The chaining tests start
 * from a small parser that fails for numbers below 1, and a shared call counter shows whether the
 * function passed to a chain step ran.
 */
#include "utils/Error.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

namespace expectedTests
{

namespace
{

// Derives from std::runtime_error so that a test can notice when the exact class is lost and only
// the base remains.
struct MemberDoesNotExist : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

utils::Result<int> parsePositive(int v)
{
    if (v <= 0)
        return utils::unexpected(utils::error("not positive"));
    return v;
}

TEST(Error, TextBecomesRuntimeErrorWithSameMessage)
{
    const auto e = utils::error("abc");
    EXPECT_EQ(e.what(), "abc");
    try
    {
        e.throwException();
        FAIL() << "throwException returned";
    }
    catch (const std::runtime_error& caught)
    {
        EXPECT_STREQ(caught.what(), "abc");
    }
    EXPECT_EQ(utils::error(std::string("from string")).what(), "from string");
}

TEST(Error, KeepsItsExceptionClassAcrossCopies)
{
    const auto original = utils::error(MemberDoesNotExist("member 'gain' does not exist"));
    const auto copy = original; // NOLINT: the copy is the point

    // The handlers save the address of the exception they catch. Equal addresses show that the
    // original and its copy throw the same object.
    const std::exception* first = nullptr;
    const std::exception* second = nullptr;
    try
    {
        original.throwException();
    }
    catch (const MemberDoesNotExist& e)
    {
        first = &e;
    }
    try
    {
        copy.throwException();
    }
    catch (const std::runtime_error& e) // a handler for the base class catches it too
    {
        second = &e;
        // The handler names the base class, yet the object caught must still be the derived one.
        EXPECT_NE(dynamic_cast<const MemberDoesNotExist*>(&e), nullptr);
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "copies must share one exception object";
    EXPECT_TRUE(copy.is<MemberDoesNotExist>());
    EXPECT_FALSE(utils::error("plain").is<MemberDoesNotExist>());
}

TEST(Expected, ValueOnErrorThrowsBadExpectedAccessCarryingTheError)
{
    const utils::Result<int> result = utils::unexpected(utils::error("boom"));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(static_cast<bool>(result));
    try
    {
        (void)result.value();
        FAIL() << "value() returned";
    }
    catch (const utils::bad_expected_access<utils::Error>& e)
    {
        // The exception has a fixed text of its own. The message of the failure is reached through
        // error().
        EXPECT_STREQ(e.what(), "Bad expected access");
        EXPECT_EQ(e.error(), result.error());
        EXPECT_EQ(e.error().what(), "boom");
    }

    const utils::Result<void> voidResult = utils::unexpected(utils::error("void boom"));
    EXPECT_THROW(voidResult.value(), utils::bad_expected_access<utils::Error>);
    // A default-made Result<void> stands for success.
    EXPECT_NO_THROW(utils::Result<void> {}.value());
}

TEST(Expected, MonadicOperationsPassErrorsOnWithoutCalling)
{
    int calls = 0;
    const auto counting = [&calls](int v)
    {
        ++calls;
        return parsePositive(v * 2);
    };

    // 3 passes the parser, is doubled to 6 and passes again, so the counter stands at 1. The
    // failing chain below must leave it there.
    EXPECT_EQ(parsePositive(3).and_then(counting).value(), 6);
    EXPECT_EQ(calls, 1);

    const auto failed = parsePositive(-1).and_then(counting);
    EXPECT_EQ(calls, 1) << "and_then must not call the function on an error";
    EXPECT_EQ(failed.error().what(), "not positive");

    EXPECT_EQ(parsePositive(2).map([](int v) { return std::to_string(v); }).value(), "2");
    // The lambda would raise the counter if it ran; the check after it shows that map skips it on
    // an error.
    EXPECT_EQ(parsePositive(0).map([&calls](int v) { return ++calls + v; }).error().what(), "not positive");
    EXPECT_EQ(calls, 1);

    // map_error may change the error type: here the Error becomes the length of its text, 12. A
    // value passes through untouched, as the 4 below shows.
    const auto mapped = parsePositive(-5).map_error([](const utils::Error& e) { return e.what().size(); });
    EXPECT_EQ(mapped.error(), std::string("not positive").size());
    EXPECT_EQ(parsePositive(4).map_error([](const utils::Error&) { return 0; }).value(), 4);

    EXPECT_EQ(parsePositive(-1).value_or(42), 42);
    EXPECT_EQ(parsePositive(7).value_or(42), 7);
}

TEST(Expected, VoidResultsChainAndMoveOnlyValuesMove)
{
    utils::Result<void> ok;
    EXPECT_TRUE(ok.has_value());
    // A void result has no value to hand on, so the function takes no argument. It may return a
    // Result of another type.
    EXPECT_EQ(ok.and_then([] { return utils::Result<int>(5); }).value(), 5);
    EXPECT_EQ(ok.map([] { return 9; }).value(), 9);

    utils::Result<std::unique_ptr<int>> owned = std::make_unique<int>(11);
    // Moving the result lets map pass the pointer on by value, which a std::unique_ptr allows only
    // as a move.
    auto moved = std::move(owned).map([](std::unique_ptr<int> p) { return *p + 1; });
    EXPECT_EQ(moved.value(), 12);
}

} // namespace

namespace
{
TEST(Expected, HoldsTypesConstructibleFromAnything)
{
    // std::any can be built from any type, including an expected: copying must still copy.
    utils::Result<std::any> a = std::any(3);
    const utils::Result<std::any> copy = a;
    // If the copy had wrapped the whole expected in a std::any, this cast to int would throw.
    EXPECT_EQ(std::any_cast<int>(*copy), 3);
    utils::Result<std::any> failed = utils::unexpected(utils::error("none"));
    a = failed;
    // Likewise, assigning the failed result must bring over its error and not store the result as
    // a new value.
    EXPECT_FALSE(a.has_value());
}
} // namespace

} // namespace expectedTests
