#pragma once

// The operation and callback lists of this library use the parameter-list helpers of
// utils/ParameterList.h under these names.

#include "utils/ParameterList.h"

#define VOV_PARAMETER_TYPES UTILS_PARAMETER_TYPES
#define VOV_NAMED_PARAMETERS UTILS_NAMED_PARAMETERS
#define VOV_ARGUMENT_NAMES UTILS_ARGUMENT_NAMES
#define VOV_LEADING_ARGUMENT_NAMES UTILS_LEADING_ARGUMENT_NAMES
