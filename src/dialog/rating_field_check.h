// The check a rating field makes: which characters it takes, how many, and whether the
// text it holds is accepted on Enter. Shared by the dialog's field and the command line.
#pragma once

#include <string_view>

#include "common/text.h"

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
