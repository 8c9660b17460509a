/*
 * Maps between multidimensional indices and flat positions in row-major order, where the last
 * dimension varies fastest. Both directions rest on the stride of a dimension, the product of the
 * sizes after it. A shape with a negative size or a product beyond int counts as having no
 * elements.
 */
#include "utils/RowMajor.h"

#include <cstddef>
#include <optional>

namespace utils
{

namespace
{
// The product of shape[first..], or nothing when a size is negative or the product overflows.
std::optional<int> productFrom(std::size_t first, const std::vector<int>& shape) noexcept
{
    int product = 1;
    for (std::size_t k = first; k < shape.size(); ++k)
        if (shape[k] < 0 || __builtin_mul_overflow(product, shape[k], &product))
            return std::nullopt;
    return product;
}
} // namespace

int numberOfElements(const std::vector<int>& shape) noexcept
{
    // The product over no sizes would be 1, so the empty shape needs its own case to hold nothing.
    if (shape.empty())
        return 0;
    return productFrom(0, shape).value_or(0);
}

int calculateProductOfDimensionSizesBelow(int dimension, const std::vector<int>& shape) noexcept
{
    if (dimension < 0)
        return 0;
    // Shape {2, 3, 4} has the strides 12, 4 and 1; the last dimension gets the empty product, 1.
    return productFrom(static_cast<std::size_t>(dimension) + 1, shape).value_or(0);
}

int flatten(const std::vector<int>& index, const std::vector<int>& shape) noexcept
{
    // Wrapping arithmetic: an index outside the shape gives a meaningless position, never
    // undefined behaviour.
    unsigned flat = 0;
    // In shape {2, 3, 4} the index {1, 2, 3} gives 1 * 12 + 2 * 4 + 3 * 1 = 23.
    for (std::size_t k = 0; k < index.size(); ++k)
        flat += static_cast<unsigned>(index[k])
            * static_cast<unsigned>(calculateProductOfDimensionSizesBelow(static_cast<int>(k), shape));
    return static_cast<int>(flat);
}

std::vector<int> unflatten(int flat, const std::vector<int>& shape)
{
    std::vector<int> index(shape.size(), 0);
    for (std::size_t k = 0; k < shape.size(); ++k)
    {
        const auto below = calculateProductOfDimensionSizesBelow(static_cast<int>(k), shape);
        // Keeps zero out of both the division and the remainder. Position 23 in shape {2, 3, 4}
        // gives 23 / 12 % 2 = 1, 23 / 4 % 3 = 2 and 23 / 1 % 4 = 3.
        if (below > 0 && shape[k] > 0)
            index[k] = (flat / below) % shape[k];
    }
    return index;
}

std::set<std::vector<int>> generateAllIndices(const std::vector<int>& shape)
{
    std::set<std::vector<int>> indices;
    const auto count = numberOfElements(shape);
    // Rising positions give indices in rising lexicographic order, the order of the set, so the
    // end hint is right each time and spares the search.
    for (int i = 0; i < count; ++i)
        indices.insert(indices.end(), unflatten(i, shape));
    return indices;
}

} // namespace utils
