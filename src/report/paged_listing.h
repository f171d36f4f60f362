// The listing on the results screen, a page at a time: the consumer of the collection
// listing that pauses for a key at the foot of each page, starts the next under a fresh
// header, shows pages already seen again on request, goes to the last page and finds
// text. A status line on row 24 names the keys at every wait.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "report/collection_listing.h"
#include "report/listing_find.h"

// How a page ended: full (the cursor reached row 23), or with the listing's end.
enum class PageFill { kFull, kEnded };

// Prints listing lines with their colours from the cursor (at row 3, column 1) until the
// cursor has reached row 23 or below, or the listing ends.
std::variant<PageFill, CardFailure> FillPage(CollectionListing& listing);

// A page passed over without drawing it: how it ended, and whether its listing rows 3
// to 22, as FillPage would show them, hold the text looked for.
struct PassedPage {
  PageFill fill = PageFill::kFull;
  bool found = false;
};

// Reads on over the lines of one page as FillPage would list them, looking for the text
// in its rows when a finding is given.
std::variant<PassedPage, CardFailure> PassPage(CollectionListing& listing,
                                               Finding* finding = nullptr);

// Lists the collection under the header (already drawn with the caption), page by page.
// At the foot of each page, and after the last one, waits for a key with a status line
// on row 24 (pager_keys.h: the keys and what they ask for); the row is put back as it was
// once the wait ends. A page is shown again by reading its cards again; End and a find
// read on as far as needed without drawing the pages passed over, and a find shows the
// page found with each occurrence of the text in colours swapped. Returns the failure
// that stopped a read, or nothing when the user ended the listing.
std::optional<CardFailure> ShowPagedListing(std::string_view caption, CollectionListing& listing);
