#pragma once
// Every test program counts the warnings of the platform log and the data
// layer's log lines; a test whose count differs from what it declared fails,
// so a fault nobody expected can't pass unseen behind a green test.
namespace support {

// The current test provokes n more warnings (calls add up).
void ExpectWarnings(int n);
// The current test provokes any number of warnings (fuzzing, hostile corpora).
void AllowWarnings();
// Warnings seen so far in the current test.
int WarningsSeen();

}  // namespace support
