// Star-rating notation, both ways: "DUD" for 0, one "*" per whole star, a fraction
// " 1/4", " 1/2" or " 3/4", and a leading "-" below zero.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text.h"

// A rating in stars: whole stars plus 0, 0.25, 0.5 or 0.75; 0 is a dud.
using StarRating = float;

// A rating written in star notation ("DUD", "** 1/2", "-*").
using RatingText = Text;

// Reads any text as a rating; never fails. "DUD" (exactly) is 0. Otherwise, after
// InsertFractionSpace: one leading "-" gives the sign; what is left is either a closed
// form ("1/4*", "1/2*", "3/4*") or ends in "1/4", "1/2" or "3/4", which gives the fraction
// and is dropped with the one character in front of it; every character still left,
// whatever it is, counts as one star ("dud" is 3, "2 1/2" is 1.5).
StarRating ParseRating(std::string_view text);

// The largest magnitude ParseRating gives a text of `length` characters: length + 1.
// InsertFractionSpace adds at most one character, the sign and a fraction only take
// characters away, and every character left counts one star.
inline StarRating LargestRatingOfLength(std::size_t length) {
  return static_cast<StarRating>(length) + 1.0f;
}

// The written form of a rating: "DUD" for 0 (either sign); otherwise "-" when negative,
// one "*" per whole star of the magnitude and " 1/4", " 1/2" or " 3/4" for an exact
// quarter fraction (none for any other fraction, so 2.3 gives "**"). Reading it back
// gives the value again for every multiple of 0.25 whose text fits kMaxTextLength.
// Longer texts are cut to kMaxTextLength characters and read back as a different value;
// so do NaN (the empty text) and the infinities (a full-length run of stars).
RatingText FormatRating(StarRating rating);

// Puts a blank in front of a trailing fraction written without one ("**1/2" gives
// "** 1/2", "1/2" gives " 1/2"): when the text has at least three characters, ends in
// "2" or "4" and holds no blank, a blank goes in front of its last three characters.
// Any other text, including "*4" or "D2", is returned unchanged.
Text InsertFractionSpace(Text text);
