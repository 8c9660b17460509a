#pragma once

// Helpers for the operation and callback lists: a parameter list is written once as its
// parenthesised types, "(vov::MixId, vov::SourceId, const utils::Level&)", and expanded either
// as bare types (for declarations) or with the names p0, p1, ... (for code that forwards the
// arguments). Types in such a list must not contain top-level commas; name them with an alias.

#define VOV_PARAMETERS_UNWRAP(...) __VA_ARGS__
#define VOV_PARAMETERS_CONCAT(a, b) VOV_PARAMETERS_CONCAT_I(a, b)
#define VOV_PARAMETERS_CONCAT_I(a, b) a##b
#define VOV_PARAMETERS_COUNT(...) VOV_PARAMETERS_COUNT_I(__VA_OPT__(__VA_ARGS__, ) 4, 3, 2, 1, 0, )
#define VOV_PARAMETERS_COUNT_I(a, b, c, d, count, ...) count

// "(A, B)" gives "A, B".
#define VOV_PARAMETER_TYPES(types) VOV_PARAMETERS_UNWRAP types

// "(A, B)" gives "A p0, B p1".
#define VOV_NAMED_PARAMETERS(types) VOV_NAMED_PARAMETERS_I types
#define VOV_NAMED_PARAMETERS_I(...)                                                                                    \
    VOV_PARAMETERS_CONCAT(VOV_NAMED_PARAMETERS_, VOV_PARAMETERS_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define VOV_NAMED_PARAMETERS_0()
#define VOV_NAMED_PARAMETERS_1(a) a p0
#define VOV_NAMED_PARAMETERS_2(a, b) a p0, b p1
#define VOV_NAMED_PARAMETERS_3(a, b, c) a p0, b p1, c p2
#define VOV_NAMED_PARAMETERS_4(a, b, c, d) a p0, b p1, c p2, d p3

// "(A, B)" gives "p0, p1".
#define VOV_ARGUMENT_NAMES(types) VOV_ARGUMENT_NAMES_I types
#define VOV_ARGUMENT_NAMES_I(...) VOV_PARAMETERS_CONCAT(VOV_ARGUMENT_NAMES_, VOV_PARAMETERS_COUNT(__VA_ARGS__))
#define VOV_ARGUMENT_NAMES_0
#define VOV_ARGUMENT_NAMES_1 p0
#define VOV_ARGUMENT_NAMES_2 p0, p1
#define VOV_ARGUMENT_NAMES_3 p0, p1, p2
#define VOV_ARGUMENT_NAMES_4 p0, p1, p2, p3

// "(A, B)" gives ", p0, p1"; "()" gives nothing: the arguments after a leading one.
#define VOV_LEADING_ARGUMENT_NAMES(types) VOV_LEADING_ARGUMENT_NAMES_I types
#define VOV_LEADING_ARGUMENT_NAMES_I(...)                                                                              \
    VOV_PARAMETERS_CONCAT(VOV_LEADING_ARGUMENT_NAMES_, VOV_PARAMETERS_COUNT(__VA_ARGS__))
#define VOV_LEADING_ARGUMENT_NAMES_0
#define VOV_LEADING_ARGUMENT_NAMES_1 , p0
#define VOV_LEADING_ARGUMENT_NAMES_2 , p0, p1
#define VOV_LEADING_ARGUMENT_NAMES_3 , p0, p1, p2
#define VOV_LEADING_ARGUMENT_NAMES_4 , p0, p1, p2, p3
