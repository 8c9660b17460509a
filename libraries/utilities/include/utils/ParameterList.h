#pragma once

// Helpers for lists of operations written once as X-macros: a parameter list is written as its
// parenthesised types, "(std::uint32_t, float*, std::uint32_t)", and expanded either as bare
// types (for declarations) or with the names p0, p1, ... (for code that forwards the arguments).
// Types in such a list must not contain top-level commas; name them with an alias. Up to six
// parameters.

#define UTILS_PARAMETERS_UNWRAP(...) __VA_ARGS__
#define UTILS_PARAMETERS_CONCAT(a, b) UTILS_PARAMETERS_CONCAT_I(a, b)
#define UTILS_PARAMETERS_CONCAT_I(a, b) a##b
#define UTILS_PARAMETERS_COUNT(...) UTILS_PARAMETERS_COUNT_I(__VA_OPT__(__VA_ARGS__, ) 6, 5, 4, 3, 2, 1, 0, )
#define UTILS_PARAMETERS_COUNT_I(a, b, c, d, e, f, count, ...) count

// "(A, B)" gives "A, B".
#define UTILS_PARAMETER_TYPES(types) UTILS_PARAMETERS_UNWRAP types

// "(A, B)" gives "A p0, B p1", the names marked as possibly unused: a generated body may
// ignore an argument.
#define UTILS_NAMED_PARAMETERS(types) UTILS_NAMED_PARAMETERS_I types
#define UTILS_NAMED_PARAMETERS_I(...)                                                                                  \
    UTILS_PARAMETERS_CONCAT(UTILS_NAMED_PARAMETERS_, UTILS_PARAMETERS_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define UTILS_NAMED_PARAMETERS_0()
#define UTILS_NAMED_PARAMETERS_1(a) [[maybe_unused]] a p0
#define UTILS_NAMED_PARAMETERS_2(a, b) [[maybe_unused]] a p0, [[maybe_unused]] b p1
#define UTILS_NAMED_PARAMETERS_3(a, b, c) [[maybe_unused]] a p0, [[maybe_unused]] b p1, [[maybe_unused]] c p2
#define UTILS_NAMED_PARAMETERS_4(a, b, c, d)                                                                           \
    [[maybe_unused]] a p0, [[maybe_unused]] b p1, [[maybe_unused]] c p2, [[maybe_unused]] d p3
#define UTILS_NAMED_PARAMETERS_5(a, b, c, d, e)                                                                        \
    [[maybe_unused]] a p0, [[maybe_unused]] b p1, [[maybe_unused]] c p2, [[maybe_unused]] d p3, [[maybe_unused]] e p4
#define UTILS_NAMED_PARAMETERS_6(a, b, c, d, e, f)                                                                     \
    [[maybe_unused]] a p0, [[maybe_unused]] b p1, [[maybe_unused]] c p2, [[maybe_unused]] d p3, [[maybe_unused]] e p4, \
        [[maybe_unused]] f p5

// "(A, B)" gives "p0, p1".
#define UTILS_ARGUMENT_NAMES(types) UTILS_ARGUMENT_NAMES_I types
#define UTILS_ARGUMENT_NAMES_I(...) UTILS_PARAMETERS_CONCAT(UTILS_ARGUMENT_NAMES_, UTILS_PARAMETERS_COUNT(__VA_ARGS__))
#define UTILS_ARGUMENT_NAMES_0
#define UTILS_ARGUMENT_NAMES_1 p0
#define UTILS_ARGUMENT_NAMES_2 p0, p1
#define UTILS_ARGUMENT_NAMES_3 p0, p1, p2
#define UTILS_ARGUMENT_NAMES_4 p0, p1, p2, p3
#define UTILS_ARGUMENT_NAMES_5 p0, p1, p2, p3, p4
#define UTILS_ARGUMENT_NAMES_6 p0, p1, p2, p3, p4, p5

// "(A, B)" gives ", p0, p1"; "()" gives nothing: the arguments after a leading one.
#define UTILS_LEADING_ARGUMENT_NAMES(types) UTILS_LEADING_ARGUMENT_NAMES_I types
#define UTILS_LEADING_ARGUMENT_NAMES_I(...)                                                                            \
    UTILS_PARAMETERS_CONCAT(UTILS_LEADING_ARGUMENT_NAMES_, UTILS_PARAMETERS_COUNT(__VA_ARGS__))
#define UTILS_LEADING_ARGUMENT_NAMES_0
#define UTILS_LEADING_ARGUMENT_NAMES_1 , p0
#define UTILS_LEADING_ARGUMENT_NAMES_2 , p0, p1
#define UTILS_LEADING_ARGUMENT_NAMES_3 , p0, p1, p2
#define UTILS_LEADING_ARGUMENT_NAMES_4 , p0, p1, p2, p3
#define UTILS_LEADING_ARGUMENT_NAMES_5 , p0, p1, p2, p3, p4
#define UTILS_LEADING_ARGUMENT_NAMES_6 , p0, p1, p2, p3, p4, p5
