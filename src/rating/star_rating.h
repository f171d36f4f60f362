// Star-rating notation, both ways: "DUD" for 0, one "*" per whole star, a fraction
// " 1/4", " 1/2" or " 3/4", and a leading "-" below zero.
#pragma once

#include "common/program_state.h"

// Reads any text as a rating. Never fails: what is not recognised counts as stars.
StarRating ParseRating(RatingText text);

// The written form of a rating, the one text that reads back as the same value.
RatingText FormatRating(StarRating rating);

// Puts a blank in front of a trailing fraction written without one ("**1/2" gives
// "** 1/2"): when the text ends in "2" or "4" and holds no blank.
Text InsertFractionSpace(Text text);
