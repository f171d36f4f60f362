#include "app/collection_check.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <variant>

#include "app/failure_diagnosis.h"
#include "common/numeric_value.h"
#include "common/rounding.h"
#include "console/cp437.h"
#include "data/card_database.h"
#include "data/card_file_shape.h"
#include "rating/star_rating.h"

namespace {

constexpr std::string_view kRatingPrefix = "Rating: ";

struct Checker {
  std::string directory;
  CheckReport report;
};

std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void Report(Checker& checker, std::string_view file, std::int64_t line, std::string message) {
  checker.report.problems.push_back(FileLinePrefix(checker.directory, file, line) +
                                    std::move(message));
}

// What the raw pass over one file found.
void CheckShape(Checker& checker, const std::string& file) {
  const CardFileShape shape = ScanCardFileShape(checker.directory, file);
  if (!shape.readable) return;  // the reader's own failure tells why
  ++checker.report.files;
  const std::string path = CardFilePath(checker.directory, file);
  if (shape.lf_only_ends.count > 0) {
    Report(checker, file, shape.lf_only_ends.first_line, LineEndAdvice(shape, path));
  }
  if (shape.cut_lines.count > 0) {
    Report(checker, file, shape.cut_lines.first_line,
           "line longer than 32767 bytes: the rest of it is dropped (" +
               Plural(shape.cut_lines.count, "such line", "such lines") + " in the file)");
  }
  if (shape.utf8.count > 0) {
    Report(checker, file, shape.utf8.first_line,
           "text looks like UTF-8, not code page 437 (" +
               Plural(shape.utf8.count, "UTF-8 sequence", "UTF-8 sequences") +
               "); e.g. iconv -f UTF-8 -t CP437 " + path);
  }
}

void Stop(Checker& checker, const CardFailure& failure) {
  checker.report.problems.push_back(DiagnoseFailure(
      failure, ScanCardFileShape(checker.directory, failure.file), checker.directory));
  checker.report.stopped = true;
}

bool IsRatingLine(std::string_view line) {
  return line.size() >= kRatingPrefix.size() &&
         std::memcmp(line.data(), kRatingPrefix.data(), kRatingPrefix.size()) == 0;
}

std::string Stars(StarRating rating) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", static_cast<double>(rating));
  return std::string(number) + (rating == 1 ? " star" : " stars");
}

void CheckRating(Checker& checker, std::string_view file, std::int64_t line,
                 std::string_view rating_line) {
  const RatingText text(rating_line.substr(kRatingPrefix.size()));
  const StarRating rating = ParseRating(text);
  const RatingText written = FormatRating(rating);
  if (written == text) return;
  Report(checker, file, line,
         "rating '" + Cp437ToUtf8(text) + "' is not written as a rating is: it counts as " +
             Stars(rating) + ", written '" + Cp437ToUtf8(written) + "'");
}

// Walks the card's blocks by the rules of the match scan (match_listing.h). Card line j
// is file line first_line + j - 1, as long as every line of the file ends in CR LF.
void CheckCard(Checker& checker, const Card& card, const std::string& file,
               std::int64_t first_line) {
  const auto last =
      std::min(WholeCountUpTo(card.line_count), static_cast<std::int64_t>(card.lines.size()));
  auto line = [&](std::int64_t j) { return card.lines[static_cast<std::size_t>(j - 1)]; };
  auto file_line = [&](std::int64_t j) { return first_line + j - 1; };
  std::int64_t i = 1;
  while (i <= last) {
    const float count = ToSingle(NumericValue(line(i)));
    if (count == 0) {
      if (IsRatingLine(line(i))) {
        Report(checker, file, file_line(i),
               "rating line outside every block: never listed (card " +
                   std::to_string(card.number) + ")");
      }
      ++i;
      continue;
    }
    const std::int64_t body = WholeCountUpTo(count + 1.0f);
    const std::int64_t body_end = body > last - i ? last : i + body;
    for (std::int64_t j = i + 1; j <= body_end; ++j) {
      if (IsRatingLine(line(j))) CheckRating(checker, file, file_line(j), line(j));
    }
    if (body > last - i) {
      Report(checker, file, file_line(i),
             "the block opened here has " + Plural(body, "body line", "body lines") + " but card " +
                 std::to_string(card.number) + " ends after " + std::to_string(last - i) +
                 " of them");
      break;
    }
    i += body + 1;
  }
}

}  // namespace

CheckReport CheckCollection(const std::string& directory) {
  Checker checker{directory, {}};
  CheckShape(checker, "card.inf");
  CheckShape(checker, "card.ovv");
  auto opened = OpenCardDatabase(directory);
  if (const auto* failure = std::get_if<CardFailure>(&opened)) {
    Stop(checker, *failure);
    return checker.report;
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  std::int64_t file_shaped = 1;
  CheckShape(checker, CardTextFileName(1));
  Card card;
  for (std::int64_t c = 1; static_cast<double>(c) <= database.card_count; ++c) {
    // The card's count line, in the file that holds it.
    const std::int64_t count_line = c > database.last_card_of_file ? 1 : database.texts.line_number;
    if (auto failure = LoadNextCard(database, card)) {
      Stop(checker, *failure);
      return checker.report;
    }
    if (database.file_number != file_shaped) {
      file_shaped = database.file_number;
      CheckShape(checker, database.texts.name);
    }
    ++checker.report.cards;
    CheckCard(checker, card, database.texts.name, count_line + 1);
  }
  return checker.report;
}

std::string CheckSummary(const CheckReport& report) {
  std::string summary =
      Plural(report.cards, "card", "cards") + " in " + Plural(report.files, "file", "files") + ": ";
  summary += report.problems.empty()
                 ? "no problems"
                 : Plural(static_cast<std::int64_t>(report.problems.size()), "problem", "problems");
  if (report.stopped) summary += " (stopped at the first read failure)";
  return summary;
}
