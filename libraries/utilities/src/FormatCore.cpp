/*
 * Explicitly instantiates fmt's core formatting routine for char in this translation unit.
 */
#include "utils/FormatCore.h"

template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>& buffer, fmt::string_view format,
    fmt::basic_format_args<fmt::format_context> args, fmt::detail::locale_ref locale);
