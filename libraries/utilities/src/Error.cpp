/*
 * Unwraps a stored exception by rethrowing it, either to read its message or to let it propagate.
 */
#include "utils/Error.h"

namespace utils
{

std::string Error::what() const
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

void Error::throwException() const
{
    std::rethrow_exception(exception);
}

} // namespace utils
