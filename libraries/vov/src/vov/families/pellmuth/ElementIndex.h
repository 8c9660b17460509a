#pragma once

// Channel numbers used as app-space array indices. The device's members sit side by side in
// its memory, so a number beyond a member's shape would reach into the next member: every index
// is checked against the shape that the description declares before anything is read or sent.

#include "vov/Identifiers.h"

#include "kdp/AppSpace.h"
#include "utils/Error.h"

#include <string>
#include <vector>

namespace vov::pellmuth
{

// The index list of the element at `indices` of the member, one index per dimension, each
// inside its dimension; an error for an undeclared member or an index outside its shape.
utils::Result<std::vector<int>> checkElementIndices(
    const ::kdp::AppSpace& appSpace, const std::string& member, const std::vector<int>& indices);

// The source's number as the index of a one-dimensional member; an unset source is an error.
utils::Result<int> elementIndexOf(const ::kdp::AppSpace& appSpace, const std::string& member, SourceId source);

// The number of an unset source: the standard empty-value error.
utils::Result<int> numberOf(SourceId source);

} // namespace vov::pellmuth
