// Whether a rating text says what it reads as, decided without building the written form:
// the scan asks it of every "Rating: " line it meets.
#pragma once

#include <string_view>

// Whether the text reads as what it says: it is the written form of the rating it reads
// as (FormatRating(ParseRating(text)) == text), or that form with the blank in front of
// its fraction left out ("**1/2"), which ParseRating puts back (InsertFractionSpace).
// "DUD", "*", "-** 1/4", " 3/4" and "***1/2" do; "**1/3" (five stars), "2 stars", "-",
// "-DUD" and the empty text do not.
bool ReadsAsWritten(std::string_view text);
