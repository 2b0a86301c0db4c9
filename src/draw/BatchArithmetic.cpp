/*
 * Turns a prize's quota, batch count and winners so far into the size of the next Start, rounding
 * the batch size half to even.
 */
#include "BatchArithmetic.h"

#include <algorithm>

namespace BatchArithmetic {

int roundHalfEven(int a, int b)
{
    int quotient = a / b;
    const int twiceRemainder = 2 * (a % b);
    if (twiceRemainder > b || (twiceRemainder == b && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

Plan plan(int jxNum, int jxGroup, int drawn)
{
    Plan result;
    result.remaining = jxNum - drawn;
    result.batches = std::min(jxGroup, jxNum);
    if (jxNum < 1)
        return result;

    const int batches = std::max(1, result.batches);
    int size = roundHalfEven(jxNum, batches);
    const int done = drawn <= 0 ? 0 : (drawn + size - 1) / size;
    result.done = done;
    // Example: 10 winners in 3 batches gives size 3; with 6 drawn, done is 2, so this batch takes
    // 10 - 6 = 4.
    if (done >= batches - 1)
        size = jxNum - size * (batches - 1);   // the last batch takes the rest
    if (result.remaining < size)
        size = result.remaining;
    result.size = std::max(0, size);
    return result;
}

}
