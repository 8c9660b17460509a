#pragma once

namespace t4gmixer
{

// The single-precision value of acosf(-1), written as a constant so that it exists before any
// static initialiser runs; a test holds it equal to the computed one.
inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float halfPi = pi * 0.5f;

} // namespace t4gmixer
