// The text of a rating field: which characters it takes, how many, whether the text it
// holds is accepted on Enter, and the rating an accepted text stands for. Shared by the
// dialog's fields and the command line.
#pragma once

#include <string_view>

#include "common/text.h"
#include "rating/star_rating.h"

// Width of a rating field in cells; a field text holds at most this many characters.
constexpr int kRatingFieldWidth = 10;

// The characters a rating field takes (exact case), the blank included.
constexpr std::string_view kRatingFieldCharacters = ".DU/ *-0123456789";

bool IsRatingFieldCharacter(char c);

// Why Enter refuses a field text, or kAccepted.
enum class FieldVerdict {
  kAccepted,
  kEmpty,             // nothing typed
  kTooLongWithBlank,  // a star form whose fraction blank would not fit the field
  kNotWrittenForm,    // a star form that is not the written form of its rating
  kNotWholeQuarter,   // a number that is not a whole quarter written out in full
};

// The check on Enter. An empty text is refused. A text holding a "*" first gets the
// blank that InsertFractionSpace puts in front of a trailing fraction (kept even when
// refused; a text that would then exceed the field is refused as it is), and passes when
// it is exactly the written form of the rating it reads as. Any other text passes when
// its numeric value is a whole multiple of a quarter that the written form spells out.
FieldVerdict CheckFieldText(Text& text);

// CheckFieldText(text) == FieldVerdict::kAccepted.
bool FieldTextPasses(Text& text);

// The rating a field text stands for: its numeric value when that is not 0 ("2.5" is
// 2.5, " 3/4" is 3); otherwise the star rating of a text holding a "*" ("** 1/2" is
// 2.5); otherwise 0 (the zero ratings "DUD", "0", "-", "." and the empty text).
StarRating RatingFromFieldText(Text text);
