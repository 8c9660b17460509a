#pragma once

// fmt 9 compiles its whole formatting engine (the format-string parser, the integer, float and
// string writers) into every source that calls fmt::format_to, which every formatter of the
// project's own types does; its shared library does not export that engine. Declared here and
// compiled once (FormatCore.cpp); the precompiled headers carry this declaration into every source.

#include <fmt/format.h>

extern template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>& buffer, fmt::string_view format,
    fmt::basic_format_args<fmt::format_context> args, fmt::detail::locale_ref locale);
