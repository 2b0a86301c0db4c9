#pragma once

// How the winners of a prize are split into batches, one Start per batch.
namespace BatchArithmetic {

// a / b to the nearest whole number, halves to the even neighbour (5 / 2 gives 2, 7 / 2 gives 4). b > 0.
int roundHalfEven(int a, int b);

struct Plan {
    int batches = 0;     // JXGroup lowered to JXNum
    int remaining = 0;   // JXNum minus the winners so far (negative when the quota was lowered)
    int size = 0;        // winners of the next Start; 0 when the prize is full
    int done = 0;        // batches drawn so far (a topped-up quota may make it exceed batches)
};

// jxNum winners in jxGroup batches, drawn of them already won. A quota or batch count below 1 is read
// as a full prize (size 0) and a single batch respectively.
Plan plan(int jxNum, int jxGroup, int drawn);

}
