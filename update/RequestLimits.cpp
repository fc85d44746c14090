/*
 * Keeps one process-wide deadline in a function-local static; the setter stores any negative value
 * as 0, meaning no limit.
 */
#include "RequestLimits.h"

namespace Vezi {

namespace {

int& fetchDeadline()
{
    static int milliseconds = kDefaultFetchDeadlineMilliseconds;
    return milliseconds;
}

}  // namespace

int FetchDeadline()
{
    return fetchDeadline();
}

int SetFetchDeadline(int milliseconds)
{
    const int previous = fetchDeadline();
    fetchDeadline() = milliseconds > 0 ? milliseconds : 0;
    return previous;
}

}  // namespace Vezi
