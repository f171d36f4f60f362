// The listing on the results screen, a page at a time: the consumer of the collection
// listing that pauses for a key at the foot of each page, starts the next under a fresh
// header, and shows pages already seen again on request.
#pragma once

#include <optional>
#include <string_view>

#include "report/collection_listing.h"

// How a page ended: full (the cursor reached row 23), or with the listing's end.
enum class PageFill { kFull, kEnded };

// Prints listing lines with their colours from the cursor until the cursor has reached
// row 23 or below, or the listing ends.
std::variant<PageFill, CardFailure> FillPage(CollectionListing& listing);

// Lists the collection under the header (already drawn with the caption), page by page.
// At the foot of each page, and after the last one, waits for a key:
//   PgUp   the previous page, Home the first, each exactly as first shown (refused with
//          the tone on the first page)
//   Esc    ends the listing
//   others the next page; after the last page, end the listing.
// A page is shown again by reading its cards again. Returns the failure that stopped a
// read, or nothing when the user ended the listing.
std::optional<CardFailure> ShowPagedListing(std::string_view caption, CollectionListing& listing);
