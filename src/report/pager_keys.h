// The keys of the results listing at a wait: what each key asks for, the find prompt
// typed on the status row, and the status line that row shows meanwhile. A pure step per
// key; the paged listing acts on what it asks for.
#pragma once

#include <optional>
#include <string_view>

#include "common/text.h"

// What the last key asks of the listing beyond the wait it left.
enum class PagerRequest {
  kNothing,       // the wait goes on: the prompt was opened, typed in or closed
  kRefusalTone,   // the key was refused; the wait goes on
  kNextPage,      // any key not named below, when a page follows
  kPageBack,      // PgUp
  kFirstPage,     // Home
  kLastPage,      // End
  kFindForward,   // the find text, from the page after the one shown on
  kFindBackward,  // the find text, from the page before the one shown back
  kLeave,         // Esc; after the last page, any key not named
};

// One wait of the listing: where the page shown stands, the text last looked for, the
// prompt while it is open, and what the last key asked for.
struct PagerWait {
  bool page_before = false;     // the page shown is not the first
  bool last_page = false;       // the listing ends on the page shown
  bool nothing_listed = false;  // the listing has no line at all
  Text find_text;               // the text last looked for; empty before the first find
  std::optional<Text> prompt;   // the text typed after "/", while the prompt is open
  Text not_found;               // a text just looked for and not found; empty otherwise
  PagerRequest request = PagerRequest::kNothing;
};

// The wait that `key` leaves. With the prompt closed:
//   "/"         opens the prompt, empty
//   "n", "N"    the last find again, forward or back (refused before the first find)
//   End         the last page (refused on it); PgUp and Home, the page before and the
//               first page (refused on the first page)
//   Esc         leave; any other key, the next page or, on the last page, leave.
// With the prompt open, printable characters (ASCII, and the codes from 128 on that a
// character typed in the locale's encoding comes as) are typed into it (up to
// kLongestFindText; a full prompt refuses more), Backspace erases the last one (refused
// when there is none), Esc closes the prompt and Enter closes it and finds its text
// forward, or the last one again when it is empty (refused before the first find); other
// keys are ignored. Any key ends the showing of a text not found.
PagerWait ActOnPagerKey(PagerWait wait, std::string_view key);

// What the status row says at the wait (code page 437): the prompt with its cursor mark,
// the text not found, or "More", "End of the listing" or "No entries match" and the
// keys that do something there.
Text StatusLine(const PagerWait& wait);
