// The card database: "card.inf" (the card count), "card.ovv" (one title per card) and
// the card-text files "cardra.001" onwards, thirty cards to a file, read in card order.
#pragma once

#include <cstdint>
#include <string>

// "cardra." and the file number with leading zeros to three digits ("cardra.001");
// from 1000 on the number is written in full ("cardra.1000").
std::string CardTextFileName(std::int64_t file_number);

// Reads the card count N from "card.inf" and N titles from "card.ovv" into the card
// titles, then opens "cardra.001" (even when N is below 1). Returns N.
// A count that rounds to -1 or less ends the program with "Subscript out of range";
// titles that would take more than 16 MiB of memory, with "Out of memory".
float OpenCardDatabase();

// Loads card c into the card lines and returns its line count n. Cards must come in
// order 1, 2, 3, ...; card 31 is the first of "cardra.002". A count that rounds to -1 or
// less ends the program with "Subscript out of range"; lines that would take more than
// 16 MiB of memory, with "Out of memory".
float LoadCardLines(std::int64_t c);

// Empties the card lines.
void ReleaseCardLines();

// Closes the open card-text file and forgets the reader's position (for tests).
void ResetCardDatabase();
