/*
 * Tests small generic helpers: difference, pairwise visiting, take and erase on vectors, zip and
 * soft matching on optionals, and type queries and visiting on variants. Order matters in the
 * vector tests, so whole vectors are compared instead of sets of elements. Rules about types are
 * written as static_assert, so breaking one stops the build and not just a test run.
 */
#include "utils/Optional.h"
#include "utils/SoftMatch.h"
#include "utils/Variant.h"
#include "utils/Vector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace containerHelpersTests
{

namespace
{

// Two entries may share a destination, and the source then tells which of them was removed.
// Equality compares both fields.
struct Routing
{
    int destination;
    int source;
    bool operator==(const Routing&) const = default;
};

TEST(VectorDifference, RemovesOneOccurrencePerKeyAndReturnsKeyOrder)
{
    // Only the destination is compared, so the sources 7 and 8 play no part. The wanted 2 cancels
    // { 2, 2 }, the first of the two entries with that key, and 9 cancels { 9, 3 }; the rest comes
    // back sorted by key.
    const std::vector<Routing> current { { 5, 1 }, { 2, 2 }, { 9, 3 }, { 2, 4 } };
    const std::vector<Routing> wanted { { 2, 7 }, { 9, 8 } };
    EXPECT_EQ(utils::vector::difference(current, wanted, &Routing::destination),
        (std::vector<Routing> { { 2, 4 }, { 5, 1 } }));
    // With nothing to remove the result is still sorted, and equal keys keep their order: { 2, 2 }
    // stays before { 2, 4 }.
    EXPECT_EQ(utils::vector::difference(current, {}, &Routing::destination),
        (std::vector<Routing> { { 2, 2 }, { 2, 4 }, { 5, 1 }, { 9, 3 } }));
    EXPECT_TRUE(utils::vector::difference({}, current, &Routing::destination).empty());
}

TEST(VectorIteratePairwise, VisitsWholePairsAndKeepsChanges)
{
    struct Case
    {
        std::vector<int> values;
        std::vector<int> expected;
    };
    // An odd element at the end has no partner and is left alone: 1, 2, 3 becomes 2, 1, 3.
    const Case cases[] = {
        { {}, {} },
        { { 1 }, { 1 } },
        { { 1, 2 }, { 2, 1 } },
        { { 1, 2, 3 }, { 2, 1, 3 } },
        { { 1, 2, 3, 4 }, { 2, 1, 4, 3 } },
    };
    // Copied by value because the helper swaps in place and the table is const.
    for (auto c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.values));
        utils::vector::iteratePairwise(c.values.begin(), c.values.end(), [](int& a, int& b) { std::swap(a, b); });
        EXPECT_EQ(c.values, c.expected);
    }
}

TEST(VectorTakeAndErase, KeepOrderOnBothSides)
{
    std::vector<std::string> v { "a1", "b1", "a2", "b2", "a3" };
    int calls = 0;
    const auto taken = utils::vector::take(v,
        [&](const std::string& s)
        {
            ++calls;
            return s[0] == 'a';
        });
    EXPECT_EQ(taken, (std::vector<std::string> { "a1", "a2", "a3" }));
    EXPECT_EQ(v, (std::vector<std::string> { "b1", "b2" }));
    // Five elements, five calls: the predicate is asked once per element, so one with side effects
    // gives a predictable result.
    EXPECT_EQ(calls, 5);

    utils::vector::erase(v, [](const std::string& s) { return s == "b1"; });
    EXPECT_EQ(v, (std::vector<std::string> { "b2" }));
}

TEST(OptionalZip, PresentOnlyWhenEveryArgumentIs)
{
    const std::optional<int> one = 1;
    const std::optional<std::string> text = "x";
    const std::optional<double> none;

    // Two arguments give an optional pair and three give an optional tuple. The elements are plain
    // values, without the const of the arguments.
    const auto pair = utils::optional::zip(one, text);
    static_assert(std::is_same_v<decltype(pair), const std::optional<std::pair<int, std::string>>>);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(*pair, std::make_pair(1, std::string("x")));
    EXPECT_FALSE(utils::optional::zip(one, none).has_value());

    const auto triple = utils::optional::zip(one, text, std::optional<double>(2.5));
    ASSERT_TRUE(triple.has_value());
    EXPECT_EQ(*triple, std::make_tuple(1, std::string("x"), 2.5));
    EXPECT_FALSE(utils::optional::zip(one, text, none).has_value());
}

TEST(SoftMatch, EmptySideMatchesAnything)
{
    struct Case
    {
        std::optional<int> a, b;
        bool expected;
    };
    // Only two present and different values fail to match; an empty optional on one side or on
    // both accepts the other.
    const Case cases[] = { { {}, {}, true }, { 1, {}, true }, { {}, 2, true }, { 3, 3, true }, { 3, 4, false } };
    for (const auto& c : cases)
        EXPECT_EQ(utils::softMatch::match(c.a, c.b), c.expected);

    const std::optional<int> id = 5;
    const std::optional<std::string> name = "mix";
    const std::optional<std::string> otherName = "main";
    // Tuples are matched position by position. The empty id accepts 5 and the names agree; in the
    // next line "mix" against "main" is enough to fail the whole match. Tuples of references and
    // of values can be mixed.
    EXPECT_TRUE(utils::softMatch::allMatch(std::tie(id, name), std::make_tuple(std::optional<int>(), name)));
    EXPECT_FALSE(utils::softMatch::allMatch(std::tie(id, name), std::tie(id, otherName)));
}

TEST(VariantHelpers, IsMemberOfAndVisitor)
{
    using Value = std::variant<int, std::string>;
    static_assert(utils::variant::IsMemberOf<int, Value>::value);
    static_assert(utils::variant::IsMemberOf<std::string, Value>::value);
    // Membership needs the exact type: long would convert to int but is not a member. A second
    // argument that is not a variant gives false instead of a compile error.
    static_assert(! utils::variant::IsMemberOf<long, Value>::value);
    static_assert(! utils::variant::IsMemberOf<int, int>::value);

    const auto describe = [](const Value& v)
    {
        // Visitor joins the lambdas into one overload set. std::visit needs the same return type
        // from each of them, here std::string.
        return std::visit(utils::variant::Visitor { [](int i) { return "int " + std::to_string(i); },
                              [](const std::string& s) { return "text " + s; } },
            v);
    };
    EXPECT_EQ(describe(4), "int 4");
    EXPECT_EQ(describe(std::string("a")), "text a");
}

} // namespace

} // namespace containerHelpersTests
