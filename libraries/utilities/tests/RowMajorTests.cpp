/*
 * Checks the conversion between multi-dimensional indices and a flat position in row-major order,
 * and how shapes without elements are treated.
 */
#include "utils/RowMajor.h"

#include <gtest/gtest.h>

#include <climits>

namespace rowMajorTests
{

namespace
{

using Shape = std::vector<int>;

TEST(RowMajor, LastDimensionVariesFastest)
{
    const Shape shape { 2, 3 };
    EXPECT_EQ(utils::numberOfElements(shape), 6);
    // Row 1 of three columns, column 2: 1 * 3 + 2 = 5.
    EXPECT_EQ(utils::flatten({ 1, 2 }, shape), 5);
    EXPECT_EQ(utils::unflatten(5, shape), (std::vector<int> { 1, 2 }));
    // The step of a dimension is the product of the sizes after it: 3 for the first, and the empty
    // product 1 for the last.
    EXPECT_EQ(utils::calculateProductOfDimensionSizesBelow(0, shape), 3);
    EXPECT_EQ(utils::calculateProductOfDimensionSizesBelow(1, shape), 1);

    const auto all = utils::generateAllIndices(shape);
    const std::vector<std::vector<int>> inOrder(all.begin(), all.end());
    EXPECT_EQ(inOrder, (std::vector<std::vector<int>> { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 } }));
}

TEST(RowMajor, FlattenAndUnflattenAreInversesOverTheWholeShape)
{
    // Covers 3 * 1 * 4 * 2 = 24 positions, with a dimension of size 1 in between.
    const Shape shape { 3, 1, 4, 2 };
    for (int i = 0; i < utils::numberOfElements(shape); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(utils::flatten(utils::unflatten(i, shape), shape), i);
    }
}

TEST(RowMajor, EmptyAndInvalidShapesHaveNoElements)
{
    struct Case
    {
        const char* name;
        Shape shape;
    };
    // Two negative sizes multiply to a positive 6, so checking the product alone is not enough.
    // 65536 * 65536 is 2^32, which does not fit in a 32-bit int.
    const Case cases[] = {
        { "empty", {} },
        { "zero dimension", { 4, 0 } },
        { "negative dimension", { -2, -3 } },
        { "product beyond int", { 65536, 65536 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utils::numberOfElements(c.shape), 0);
        EXPECT_TRUE(utils::generateAllIndices(c.shape).empty());
    }
    EXPECT_EQ(utils::flatten({}, { 2, 3 }), 0);
}

TEST(RowMajor, ZeroSizedDimensionsNeverDivideByZero)
{
    // A dimension of size zero gets index 0 where a remainder would otherwise divide by zero.
    // Other dimensions still count: INT_MAX % 7 is 1.
    EXPECT_EQ(utils::unflatten(5, { 2, 0 }), (std::vector<int> { 0, 0 }));
    EXPECT_EQ(utils::unflatten(INT_MAX, { 0, 7 }), (std::vector<int> { 0, INT_MAX % 7 }));
}

} // namespace

} // namespace rowMajorTests
