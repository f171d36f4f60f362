/*
 * Takes a wait and one key to the next wait, and words the status row from the result. Whether the
 * prompt is open picks which of two handlers reads the key, so "n" repeats a find in one and is
 * typed as a letter in the other. Moves and finds leave only as a request: the page flags are read
 * here but not changed, and a failed find's text is cleared but not set, so both are the caller's
 * to fill in.
 */
#include "report/pager_keys.h"

#include <utility>

#include "report/listing_find.h"

namespace {

constexpr std::string_view kEnter = "\r";
constexpr std::string_view kBackspace = "\b";
constexpr std::string_view kEscape = "\x1b";
constexpr char kHomeScanCode = 71;
constexpr char kPageUpScanCode = 73;
constexpr char kEndScanCode = 79;
constexpr char kCursorMark = '\xDB';  // full block
constexpr std::string_view kBetweenKeys = " \xFA ";

// Home is the two bytes 0 and 71, so a typed "G", the single byte 71, is not taken for it.
bool IsExtendedKey(std::string_view key, char scan_code) {
  return key.size() == 2 && key[0] == '\0' && key[1] == scan_code;
}

// A key that types a character of the find text: ASCII from the blank to "~", and every
// code from 128 up, each of which code page 437 shows as a glyph (a character typed in
// the locale's encoding comes as its code, console.h).
bool IsPrintable(std::string_view key) {
  if (key.size() != 1) return false;
  // Where char is signed, '\x82' is -126 and would fail both ranges; as unsigned it is 130 and
  // passes the second.
  const auto code = static_cast<unsigned char>(key[0]);
  return (code >= ' ' && code <= '~') || code >= 0x80;
}

// Finds the last text again, in the direction asked; refused before the first find.
void FindAgain(PagerWait& wait, PagerRequest direction) {
  wait.request = wait.find_text.empty() ? PagerRequest::kRefusalTone : direction;
}

void ActOnPromptKey(PagerWait& wait, std::string_view key) {
  Text& typed = *wait.prompt;
  if (IsPrintable(key)) {
    if (typed.size() >= kLongestFindText) {
      wait.request = PagerRequest::kRefusalTone;
    } else {
      typed += key;
    }
  } else if (key == kBackspace) {
    if (typed.empty()) {
      wait.request = PagerRequest::kRefusalTone;
    } else {
      typed.pop_back();
    }
  } else if (key == kEscape) {
    wait.prompt.reset();
  } else if (key == kEnter) {
    // `typed` refers into the prompt, so its text must be moved out before the reset destroys it.
    // An empty one leaves find_text alone, which makes Enter repeat the last find.
    if (!typed.empty()) wait.find_text = std::move(typed);
    wait.prompt.reset();
    FindAgain(wait, PagerRequest::kFindForward);
  }
}

void ActOnListingKey(PagerWait& wait, std::string_view key) {
  const auto refused_unless = [&wait](bool allowed, PagerRequest request) {
    wait.request = allowed ? request : PagerRequest::kRefusalTone;
  };
  if (key == "/") {
    wait.prompt = Text();
  } else if (key == "n") {
    FindAgain(wait, PagerRequest::kFindForward);
  } else if (key == "N") {
    FindAgain(wait, PagerRequest::kFindBackward);
  } else if (IsExtendedKey(key, kEndScanCode)) {
    refused_unless(!wait.last_page, PagerRequest::kLastPage);
  } else if (IsExtendedKey(key, kPageUpScanCode)) {
    refused_unless(wait.page_before, PagerRequest::kPageBack);
  } else if (IsExtendedKey(key, kHomeScanCode)) {
    refused_unless(wait.page_before, PagerRequest::kFirstPage);
  } else if (key == kEscape || wait.last_page) {
    // On the last page this takes every key not matched above, so the find and paging keys have to
    // be tested first.
    wait.request = PagerRequest::kLeave;
  } else {
    wait.request = PagerRequest::kNextPage;
  }
}

}  // namespace

PagerWait ActOnPagerKey(PagerWait wait, std::string_view key) {
  // Typing, erasing and opening or closing the prompt set no request, so a tone left from the
  // previous key would otherwise be asked for again.
  wait.request = PagerRequest::kNothing;
  wait.not_found.clear();
  if (wait.prompt) {
    ActOnPromptKey(wait, key);
  } else {
    ActOnListingKey(wait, key);
  }
  return wait;
}

Text StatusLine(const PagerWait& wait) {
  if (wait.prompt) return "/" + *wait.prompt + kCursorMark;
  if (!wait.not_found.empty()) return "Not found: " + wait.not_found;
  Text line;
  const auto add = [&line](std::string_view part) {
    // The separator goes before each part but the first, so parts left out leave no gap.
    if (!line.empty()) line += kBetweenKeys;
    line += part;
  };
  const bool more = !wait.last_page;
  add(more ? "More" : wait.nothing_listed ? "No entries match" : "End of the listing");
  if (more) add("Space next");
  if (wait.page_before) add("PgUp Home back");
  if (more) add("End last");
  add("/ find");
  if (!wait.find_text.empty()) add("n N again");
  add(more ? "Esc end" : "any other key ends");
  return line;
}
