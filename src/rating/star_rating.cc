#include "rating/star_rating.h"

// Stand-in until star-rating notation is built.
StarRating ParseRating(RatingText text) { return text == "DUD" ? 0.0f : 1.0f; }
RatingText FormatRating(StarRating rating) { return rating == 0 ? "DUD" : "*"; }
Text InsertFractionSpace(Text text) { return text; }
