#pragma once

// Index arithmetic for multi-dimensional arrays laid out in row-major order (the last
// dimension varies fastest). A shape lists the dimension sizes, outermost first.
//
// Shapes come from device metadata, so nothing here trusts them: a shape with a negative
// size, or one whose element count does not fit an int, has no elements, and a dimension of
// size 0 never causes a division by zero.

#include <set>
#include <vector>

namespace utils
{

// The product of all sizes; 0 for an empty shape.
int numberOfElements(const std::vector<int>& shape) noexcept;

// The product of the sizes of the dimensions after `dimension`; 1 for the last one.
int calculateProductOfDimensionSizesBelow(int dimension, const std::vector<int>& shape) noexcept;

// The flat position of a multi-dimensional index; 0 for an empty index.
int flatten(const std::vector<int>& index, const std::vector<int>& shape) noexcept;

// The multi-dimensional index of a flat position.
std::vector<int> unflatten(int flat, const std::vector<int>& shape);

// Every index of the shape; in set order this is row-major order.
std::set<std::vector<int>> generateAllIndices(const std::vector<int>& shape);

} // namespace utils
