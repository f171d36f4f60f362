#include "app/collection_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "app/failure_diagnosis.h"
#include "console/cp437.h"
#include "data/card_file_shape.h"
#include "rating/star_rating.h"
#include "report/card_blocks.h"

namespace {

struct Checker {
  std::string directory;
  CheckReport report;
};

std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void Report(Checker& checker, std::string_view file, std::int64_t line, std::string message,
            std::int64_t column = 1) {
  checker.report.problems.push_back(
      {std::string(file), line, column, Severity::kWarning, std::move(message)});
}

// What the raw pass over one file found; false when the file cannot be read.
bool CheckShape(Checker& checker, const std::string& file) {
  const CardFileShape shape = ScanCardFileShape(checker.directory, file);
  if (!shape.readable) return false;  // the reader's own failure tells why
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
               "); e.g. iconv -f UTF-8 -t CP437//TRANSLIT " + path);
  }
  return true;
}

// A read failure, which ends the reading of its file.
void Fail(Checker& checker, const CardFailure& failure) {
  // A failure before any line was read is one of the file as a whole: line 1.
  checker.report.problems.push_back(
      {failure.file, std::max<std::int64_t>(failure.line, 1), 1, Severity::kError,
       DescribeFailure(failure, ScanCardFileShape(checker.directory, failure.file),
                       checker.directory)});
  ++checker.report.unread_files;
}

// Where a file comes in the reading: card.inf, card.ovv, then the card-text files by
// number.
std::int64_t ReadingOrder(std::string_view file) {
  if (file == "card.inf") return 0;
  if (file == "card.ovv") return 1;
  std::int64_t number = 0;
  for (const char c : file.substr(file.find('.') + 1)) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return 2 + number;
}

void SortByPlace(std::vector<CheckProblem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const CheckProblem& a, const CheckProblem& b) {
                     const std::int64_t a_file = ReadingOrder(a.file);
                     const std::int64_t b_file = ReadingOrder(b.file);
                     if (a_file != b_file) return a_file < b_file;
                     if (a.line != b.line) return a.line < b.line;
                     return a.column < b.column;
                   });
}

// The column where a rating line's rating text begins, after "Rating: ".
constexpr std::int64_t kRatingColumn = static_cast<std::int64_t>(kRatingPrefix.size()) + 1;

std::string Stars(StarRating rating) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", static_cast<double>(rating));
  return std::string(number) + (rating == 1 ? " star" : " stars");
}

// The problem with a rating line's rating, if it is not in its written form.
std::optional<std::string> RatingProblem(std::string_view rating_line) {
  const RatingText text(rating_line.substr(kRatingPrefix.size()));
  const StarRating rating = ParseRating(text);
  const RatingText written = FormatRating(rating);
  if (written == text) return std::nullopt;
  return "rating '" + Cp437ToUtf8(text) + "' is not written as a rating is: it counts as " +
         Stars(rating) + ", written '" + Cp437ToUtf8(written) + "'";
}

// A line of the card as a message quotes it: its glyphs, at most 30 of them.
std::string QuotedLine(std::string_view line) {
  constexpr std::size_t kShown = 30;
  if (line.size() <= kShown) return "'" + Cp437ToUtf8(line) + "'";
  return "'" + Cp437ToUtf8(line.substr(0, kShown)) + "...'";
}

// The line most likely to have left a rating line outside every block: the opener of the
// block before it, whose count may be too small, or else the count line the card begins
// after. Card line j is line count_line + j.
std::string OutsideCause(const std::optional<CardBlock>& before, CardLines lines,
                         std::int64_t count_line) {
  if (!before) {
    const std::string none = "no line of the card before it opens a block";
    if (count_line <= 0) return none;
    return none + " (the card's count line is line " + std::to_string(count_line) + ")";
  }
  const std::string opened = "the block before it, opened by line " +
                             std::to_string(count_line + before->opener) + " (" +
                             QuotedLine(lines[static_cast<std::size_t>(before->opener - 1)]) + ")";
  if (before->length == 0) return opened + ", has no body lines";
  return opened + ", ends on line " + std::to_string(count_line + before->opener + before->length);
}

// Without the card count no card can be read: the other files are still looked over as
// the raw pass sees them, the card-text files as far as they go on without a gap.
void CheckShapesOfTextFiles(Checker& checker) {
  for (std::int64_t f = 1; CheckShape(checker, CardTextFileName(f)); ++f) {
  }
}

// Reads the collection as the search does, reporting as it goes. After a file that stops
// the reading, the check goes on with the next card-text file at its first card (card 31
// for cardra.002), and the titles at that card's title; once the titles stop the reading,
// without them.
void ReadCollection(Checker& checker) {
  const std::string& directory = checker.directory;
  CheckShape(checker, "card.inf");
  CheckShape(checker, "card.ovv");
  auto opened = OpenCardCount(directory, true);
  if (const auto* failure = std::get_if<CardFailure>(&opened)) {
    Fail(checker, *failure);
    if (failure->file != "card.ovv") {
      CheckShapesOfTextFiles(checker);
      return;
    }
    opened = OpenCardCount(directory, false);
    if (const auto* again = std::get_if<CardFailure>(&opened)) {
      Fail(checker, *again);
      return;
    }
  }
  CardDatabase& database = std::get<CardDatabase>(opened);
  std::int64_t shaped = 0;  // the card-text file looked over last
  Card card;
  while (HasNextCard(database)) {
    const std::int64_t c = database.cards_read + 1;
    const std::int64_t f = FileOfCard(c);
    if (f != shaped) {
      shaped = f;
      CheckShape(checker, CardTextFileName(f));
    }
    // The card's count line, in the file that holds it.
    const std::int64_t count_line = c > database.last_card_of_file ? 1 : database.texts.line_number;
    if (auto failure = LoadNextCard(database, card)) {
      Fail(checker, *failure);
      const std::int64_t next_card = FirstCardOfFile(f + 1);
      if (static_cast<double>(next_card) > database.card_count) return;
      // A missing file with none after it is where the collection ends.
      if (failure->message == kFileNotFound && failure->file != "card.ovv" &&
          !std::holds_alternative<CardFile>(OpenCardFile(directory, CardTextFileName(f + 1)))) {
        return;
      }
      if (failure->file == "card.ovv") database.reads_titles = false;
      if (auto skipped = SkipToCardTextFile(database, f + 1)) {
        Fail(checker, *skipped);
        database.reads_titles = false;
        SkipToCardTextFile(database, f + 1);
      }
      continue;
    }
    ++checker.report.cards;
    // Card line j is file line count_line + j, as long as every line of the file ends in
    // CR LF.
    for (const CardLineProblem& problem : CheckCardBlocks(card, count_line)) {
      Report(checker, database.texts.name, count_line + problem.line, problem.message,
             problem.column);
    }
  }
}

}  // namespace

CheckReport CheckCollection(const std::string& directory) {
  Checker checker{directory, {}};
  ReadCollection(checker);
  // A file's own problems are found when it is opened, its cards' as they are read.
  SortByPlace(checker.report.problems);
  return checker.report;
}

std::string ProblemLine(const CheckProblem& problem, std::string_view directory) {
  return CardFilePath(directory, problem.file) + ":" + std::to_string(problem.line) + ":" +
         std::to_string(problem.column) +
         (problem.severity == Severity::kError ? ": error: " : ": warning: ") + problem.message;
}

std::vector<CardLineProblem> CheckCardBlocks(const Card& card, std::int64_t count_line) {
  std::vector<CardLineProblem> problems;
  const CardLines lines = card.lines;
  auto line = [&](std::int64_t j) { return lines[static_cast<std::size_t>(j - 1)]; };
  const std::string of_card = "card " + std::to_string(card.number);
  BlockWalk walk = StartBlockWalk(lines, card.line_count);
  std::optional<CardBlock> before;  // the block before the lines passed over
  for (;;) {
    const std::int64_t passed_from = walk.next_line;
    const std::optional<CardBlock> block = NextBlock(walk, lines);
    const std::int64_t passed_to = block ? block->opener - 1 : walk.last_line;
    for (std::int64_t j = passed_from; j <= passed_to; ++j) {
      if (!IsRatingLine(line(j))) continue;
      problems.push_back({j, 1,
                          "rating line outside every block: never listed (" + of_card + "); " +
                              OutsideCause(before, lines, count_line)});
    }
    if (!block) return problems;
    for (std::int64_t j = block->first_line; j <= block->last_line; ++j) {
      if (!IsRatingLine(line(j))) continue;
      if (auto problem = RatingProblem(line(j))) {
        problems.push_back({j, kRatingColumn, std::move(*problem)});
      }
    }
    if (block->cut) {
      problems.push_back({block->opener, 1,
                          "the block opened here has " +
                              Plural(block->length, "body line", "body lines") + " but " + of_card +
                              " ends after " + std::to_string(block->last_line - block->opener) +
                              " of them"});
    }
    before = block;
  }
}

std::string CheckSummary(const CheckReport& report) {
  std::string summary =
      Plural(report.cards, "card", "cards") + " in " + Plural(report.files, "file", "files") + ": ";
  summary += report.problems.empty()
                 ? "no problems"
                 : Plural(static_cast<std::int64_t>(report.problems.size()), "problem", "problems");
  if (report.unread_files > 0) {
    summary += " (" + Plural(report.unread_files, "file", "files") + " could not be read through)";
  }
  return summary;
}
