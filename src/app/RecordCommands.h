#pragma once

#include <optional>

// The headless commands of the draw's public record; they open no window and need no display:
//   orvanta-draw --verify FILE                    checks an exported record, one line per batch, then
//                                                 "核验通过" (exit 0) or the first failing entry (exit 1)
//   orvanta-draw --home DIR --export-record FILE  writes the record of the home with the seed revealed
// nullopt when the command line holds neither.
namespace RecordCommands {
std::optional<int> run(int argc, char** argv);
}
