#include "app/read_warnings.h"

#include <charconv>
#include <optional>

#include "app/failure_diagnosis.h"
#include "app/printable_argument.h"
#include "console/cp437.h"
#include "rating/star_rating.h"
#include "report/card_blocks.h"

namespace {

// A text of a card file for a message, in UTF-8, cut to a length that reads on one line.
std::string Shown(std::string_view cp437) {
  constexpr std::size_t kLongest = 40;
  if (cp437.size() <= kLongest) return Cp437ToUtf8(cp437);
  return Cp437ToUtf8(cp437.substr(0, kLongest - 3)) + "...";
}

// The earliest of the candidates met so far, by line. The message of a candidate is
// made only when it is the earliest: nearly every card offers none.
struct Earliest {
  std::optional<ReadWarning> warning;

  template <typename Message>
  void Offer(std::int64_t line, const std::string& file, Message message) {
    if (line <= 0 || (warning && warning->line <= line)) return;
    warning = ReadWarning{file, line, message()};
  }
};

void OfferReaderNotes(Earliest& earliest, const CardFile& file, std::string_view directory) {
  earliest.Offer(file.notes.lf_line_end, file.name, [&] {
    return "a line ends in LF without CR: card files need CR LF, e.g. unix2dos " +
           CardFilePath(directory, file.name);
  });
  earliest.Offer(file.notes.cut_line, file.name, [] {
    return std::string("line longer than 32767 bytes: the rest of it is dropped");
  });
}

void Add(ReadWarnings& warnings, const Earliest& earliest) {
  if (earliest.warning) warnings.warnings.push_back(*earliest.warning);
}

void NoteTitles(ReadWarnings& warnings, const CardDatabase& database) {
  if (warnings.titles_warned) return;
  Earliest earliest;
  OfferReaderNotes(earliest, database.titles, database.directory);
  warnings.titles_warned = earliest.warning.has_value();
  Add(warnings, earliest);
}

}  // namespace

void NoteReadFailure(ReadWarnings& warnings, const CardDatabase& database,
                     const CardFailure& failure) {
  if (failure.file != database.titles.name) NoteTitles(warnings, database);
  const CardFile& texts = database.texts;
  if (failure.file == texts.name || warnings.texts_warned == texts.name) return;
  Earliest earliest;
  OfferReaderNotes(earliest, texts, database.directory);
  Add(warnings, earliest);
}

void NoteCard(ReadWarnings& warnings, const CardDatabase& database, const Card& card,
              const MatchScan& scan, std::int64_t card_line) {
  // Nearly every card of nearly every collection: nothing noted at all.
  const ReadNotes& titles = database.titles.notes;
  const ReadNotes& texts_notes = database.texts.notes;
  if ((titles.lf_line_end | titles.cut_line | texts_notes.lf_line_end | texts_notes.cut_line |
       scan.walk.first_stray_rating | scan.walk.first_cut_block | scan.first_unwritten_rating) ==
      0) {
    return;
  }
  NoteTitles(warnings, database);
  const CardFile& texts = database.texts;
  if (warnings.texts_warned == texts.name) return;
  Earliest earliest;
  OfferReaderNotes(earliest, texts, database.directory);
  const auto place = [&card] { return "card " + std::to_string(card.number); };
  if (const std::int64_t j = scan.walk.first_stray_rating; j > 0) {
    earliest.Offer(card_line + j, texts.name, [&] {
      return "rating line outside every block of " + place() + ": never listed";
    });
  }
  if (const std::int64_t j = scan.walk.first_cut_block; j > 0) {
    earliest.Offer(card_line + j, texts.name,
                   [&] { return "the block opened here runs past the end of " + place(); });
  }
  if (const std::int64_t j = scan.first_unwritten_rating; j > 0) {
    earliest.Offer(card_line + j, texts.name, [&] {
      // A card the scan walked in the raw form has its views made here.
      const std::string_view rating =
          CardLineViews(card)[static_cast<std::size_t>(j - 1)].substr(kRatingPrefix.size());
      const StarRating stars = ParseRating(rating);
      char number[32];
      const auto written = std::to_chars(number, number + sizeof number, stars);
      return "rating '" + Shown(rating) + "' is not written as a rating is: it counts as " +
             std::string(number, written.ptr) + (stars == 1 ? " star" : " stars") + ", written '" +
             Shown(FormatRating(stars)) + "'";
    });
  }
  if (earliest.warning) warnings.texts_warned = texts.name;
  Add(warnings, earliest);
}

std::string WarningLine(const ReadWarning& warning, std::string_view directory) {
  // Appended piece by piece: g++ 12 at -O3 warns wrongly of overlapping copies in the
  // same line written with operator+ (-Wrestrict).
  std::string line = "warning: ";
  line += FileLinePrefix(directory, warning.file, warning.line);
  line += warning.message;
  line += " (starsift --check";
  if (directory != ".") {
    line += ' ';
    line += QuotedArgument(directory);
  }
  line += " lists every problem)";
  return line;
}
