/*
 * Sends an entry of the scan through the filter and then to the one use the sink's output names. A
 * dropped entry leaves the tally, the sorted listing and the output untouched.
 */
#include "app/listing_sink.h"

#include "app/sorted_listing.h"
#include "report/text_printer.h"

void PrintEntryText(std::string& out, const MatchEntry& entry, const EntryPlace& /*place*/) {
  AppendEntryText(out, entry);
}

std::size_t EntryTextBound(const MatchEntry& entry, const EntryPlace& /*place*/) {
  return EntryTextSizeBound(entry);
}

bool TakeEntry(ListingSink& sink, const MatchEntry& entry, const EntryPlace& place,
               const EntrySpot* spot, std::string& out) {
  if (sink.filter != nullptr && !EntryPasses(*sink.filter, entry)) return false;
  switch (sink.output) {
    case ListingOutput::kEntries:
      if (sink.sorted != nullptr) {
        TakeSortedEntry(*sink.sorted, entry, place, spot, out);
      } else {
        sink.print(out, entry, place);
      }
      break;
    case ListingOutput::kCount:
      // The true returned below is the only trace that a counted entry leaves here.
      break;
    case ListingOutput::kSummary:
      AddToTally(sink.tally, entry.stars);
      break;
  }
  return true;
}
