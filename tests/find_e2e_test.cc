// Finding entries by name, best first, counted and charted: every listing form run as a
// user runs it, over the sample and over generated collections, checked against what a
// small reference reader of the card format, written here, finds in the same files.
#include <dirent.h>
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "program_run.h"

namespace {

// --- The reference reader ------------------------------------------------------------
// Reads collections whose files are what the format intends: CR LF line ends, counts
// written as plain numbers, ratings in their written form. It asserts all that rather
// than reading around it.

struct Entry {
  // Counts from 1, as the card numbers in the listings do; ReferenceEntries subtracts 1 to index
  // the titles.
  int card = 0;
  std::string title;
  std::string rating;  // after "Rating: "
  // A whole number of quarter stars, negative below zero. Quarters are exact in binary, so the
  // criteria and Tally can compare these values with == and use them as map keys.
  double stars = 0;
  std::vector<std::string> lines;  // the body's lines that are not empty
  std::string file;                // as named in the folder
  int line = 0;                    // of the "Rating: " line in that file
};

// Splits at CR LF and drops the terminators: "2\r\nA\r\n" gives "2" and "A", and an empty file
// gives no lines. An LF without CR stays inside its line. Bytes after the last CR LF fail the test
// and are left out of the result.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The name of the folder's entry that is `name` in any letter case.
std::string NameInFolder(const std::string& directory, const std::string& name) {
  // Stays empty when the folder cannot be opened or holds no such name. If two names differ only
  // in case, the one readdir returns last is taken.
  std::string found;
  DIR* folder = opendir(directory.c_str());
  // A folder that failed to open yields a null entry at once, so the loop body is skipped and only
  // the closedir below needs its own guard.
  while (dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) found = entry->d_name;
  }
  if (folder != nullptr) closedir(folder);
  return found;
}

// A line of digits alone, and its number; -1 for any other line.
int CountOf(const std::string& line) {
  // The test for an empty line is needed because all_of is true of an empty range, and stoi throws
  // when it finds no digits.
  if (line.empty() || !std::all_of(line.begin(), line.end(), ::isdigit)) return -1;
  return std::stoi(line);
}

// Reads an optional minus, a run of stars and a fraction, in that order. For "-** 1/4" the search
// starts at index 1 and stops at 3, so whole is 3 - 1 = 2, the fraction is " 1/4" and the result
// is -2.25. A bare " 3/4" has no stars and gives 0.75.
double StarsOf(const std::string& written) {
  if (written == "DUD") return 0;
  const bool negative = written.starts_with('-');
  const std::size_t stars = written.find_first_not_of('*', negative ? 1 : 0);
  const std::size_t whole =
      (stars == std::string::npos ? written.size() : stars) - (negative ? 1 : 0);
  const std::string fraction = stars == std::string::npos ? "" : written.substr(stars);
  const std::map<std::string, double> fractions = {
      {"", 0}, {" 1/4", 0.25}, {" 1/2", 0.5}, {" 3/4", 0.75}};
  // An unknown fraction fails the test without stopping it. The lookup below therefore checks
  // again and counts it as 0, since at() would throw.
  EXPECT_TRUE(fractions.contains(fraction)) << "not a written rating: " << written;
  const double value =
      static_cast<double>(whole) + (fractions.contains(fraction) ? fractions.at(fraction) : 0);
  return negative ? -value : value;
}

// Walks the collection by its counts: card.inf gives the number of cards, and each card is a count
// line followed by that many lines. The entries come out in card order, then in line order, which
// is the order the unsorted forms are checked against. The at() calls throw on a file that is too
// short, which fails the test rather than reading past the end.
std::vector<Entry> ReferenceEntries(const std::string& directory) {
  const int cards = CountOf(CrLfLines(ReadWhole(directory + "/card.inf")).at(0));
  const std::vector<std::string> titles = CrLfLines(ReadWhole(directory + "/card.ovv"));
  std::vector<Entry> entries;
  std::vector<std::string> file_lines;
  std::string file;
  std::size_t next = 0;  // the index in file_lines of the next card's count line
  for (int c = 1; c <= cards; ++c) {
    // A card-text file holds 30 cards. Card 30 is still in file 001, while card 31 gives 30 / 30 +
    // 1 = 2 and opens file 002, where the count lines start again at index 0.
    if ((c - 1) % 30 == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "cardra.%03d", (c - 1) / 30 + 1);
      file = NameInFolder(directory, name);
      file_lines = CrLfLines(ReadWhole(directory + "/" + file));
      next = 0;
    }
    const int count_line = static_cast<int>(next) + 1;
    const int n = CountOf(file_lines.at(next));
    const std::vector<std::string> lines(file_lines.begin() + static_cast<long>(next) + 1,
                                         file_lines.begin() + static_cast<long>(next) + 1 + n);
    // The extra 1 steps over the count line itself.
    next += static_cast<std::size_t>(n) + 1;
    for (int i = 1; i <= n;) {
      const int value = CountOf(lines[static_cast<std::size_t>(i - 1)]);
      // Takes in both a line that is not a number (-1) and a plain 0: neither opens a block, so
      // the search moves on by one line.
      if (value <= 0) {
        ++i;
        continue;
      }
      // A block that claims more lines than the card has left is cut at the card's end and does
      // not run into the next card.
      const int last = std::min(n, i + value + 1);
      std::vector<std::string> listed;
      for (int j = i + 1; j <= last; ++j) {
        if (!lines[static_cast<std::size_t>(j - 1)].empty())
          listed.push_back(lines[static_cast<std::size_t>(j - 1)]);
      }
      // Each rating line in the block makes its own entry, so a block with two of them is listed
      // twice with the same body but its own rating and line number. The walk is over the card's
      // lines rather than `listed`, because dropping the empty lines would shift j and with it the
      // line number.
      for (int j = i + 1; j <= last; ++j) {
        const std::string& line = lines[static_cast<std::size_t>(j - 1)];
        if (!line.starts_with("Rating: ")) continue;
        entries.push_back(Entry{c, titles.at(static_cast<std::size_t>(c - 1)), line.substr(8),
                                StarsOf(line.substr(8)), listed, file, count_line + j});
      }
      // Skips the opening line and its value + 1 body lines, so a number inside a block is never
      // taken for the opening of another.
      i += value + 2;
    }
  }
  return entries;
}

// --- What the forms should write -------------------------------------------------------

// The code page 437 bytes the collections here hold, as UTF-8.
std::string Utf8(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (byte == 0x82) {
      out += "\u00e9";
    } else if (byte == 0x94) {
      out += "\u00f6";
    } else {
      // The byte is dropped and the conversion goes on. A collection that uses another code page
      // 437 character needs a branch for it here.
      ADD_FAILURE() << "a byte the reference does not know: " << int{byte};
    }
  }
  return out;
}

// The underline is measured on the code page 437 title, where a character is one byte. "Caf\x82
// Royal 3" gets 12 dashes, although the title takes 13 bytes once it is UTF-8.
std::string Text(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& entry : entries) {
    out += "\n" + Utf8(entry.title) + "\n" + std::string(entry.title.size(), '-') + "\n";
    for (const std::string& line : entry.lines) out += Utf8(line) + "\n";
  }
  return out;
}

std::string JsonString(const std::string& cp437) {
  std::string out = "\"";
  for (const char c : Utf8(cp437)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// to_chars without a precision gives the shortest digits that read back as the same float: 3 is
// "3" and 2.5 is "2.5". It writes no terminating zero, hence the string built from two pointers.
std::string JsonStars(double stars) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<float>(stars)).ptr;
  return std::string(digits, end);
}

// One object to a line. The output is compared as text, so the order of the keys and the absence
// of blanks are part of what is checked.
std::string Json(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& entry : entries) {
    out += "{\"card\":" + std::to_string(entry.card) + ",\"title\":" + JsonString(entry.title) +
           ",\"rating\":" + JsonString(entry.rating) + ",\"stars\":" + JsonStars(entry.stars) +
           ",\"lines\":[";
    for (std::size_t k = 0; k < entry.lines.size(); ++k) {
      out += (k > 0 ? "," : "") + JsonString(entry.lines[k]);
    }
    out +=
        "],\"file\":" + JsonString(entry.file) + ",\"line\":" + std::to_string(entry.line) + "}\n";
  }
  return out;
}

// The sort is stable, so entries with equal ratings keep their card order in both directions.
// Worst first is therefore not simply best first reversed.
std::vector<Entry> Sorted(std::vector<Entry> entries, bool best) {
  std::stable_sort(entries.begin(), entries.end(), [best](const Entry& a, const Entry& b) {
    return best ? a.stars > b.stars : a.stars < b.stars;
  });
  return entries;
}

// The ratings that occur, highest first, with their written form and count.
struct RatingRow {
  double stars;
  std::string written;
  int count;
};

// try_emplace adds a row only for a rating not seen yet and leaves an existing one alone, so a row
// keeps the written form of its first entry. New rows start at 0 because the increment runs for
// the first entry too.
std::vector<RatingRow> Tally(const std::vector<Entry>& entries) {
  std::map<double, RatingRow> rows;
  for (const Entry& entry : entries) {
    auto [at, added] = rows.try_emplace(entry.stars, RatingRow{entry.stars, entry.rating, 0});
    ++at->second.count;
  }
  std::vector<RatingRow> highest_first;
  // The map is ordered from lowest to highest, so it is walked backwards.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) highest_first.push_back(it->second);
  return highest_first;
}

// Unlike the chart, this form has no line for the total, and without entries it is empty.
std::string SummaryJson(const std::vector<Entry>& entries) {
  std::string out;
  for (const RatingRow& row : Tally(entries)) {
    out += "{\"rating\":" + JsonString(row.written) + ",\"stars\":" + JsonStars(row.stars) +
           ",\"count\":" + std::to_string(row.count) + "}\n";
  }
  return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the number of
// characters. The block character is three bytes and counts as one. This equals columns as long as
// every character is one cell wide.
std::size_t Columns(const std::string& utf8) {
  std::size_t columns = 0;
  for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// The chart: a row per rating, highest first, with its count; bars proportional to the
// counts (to within one), none empty, the longest filling the `width` columns.
void ExpectChart(const std::string& chart, const std::vector<Entry>& entries, std::size_t width) {
  std::vector<std::string> rows;
  for (std::size_t at = 0, end; (end = chart.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(chart.substr(at, end - at));
  }
  const std::vector<RatingRow> tally = Tally(entries);
  // One row for each rating and a last one for the total. This has to be fatal, because the loop
  // below indexes rows by the tally. Without entries just "0 entries" is left, the loop does not
  // run and nothing is divided by the zero in `largest`.
  ASSERT_EQ(rows.size(), tally.size() + 1) << chart;
  EXPECT_EQ(rows.back(),
            std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries"));
  int largest = 0;
  for (const RatingRow& row : tally) largest = std::max(largest, row.count);
  const std::string bar = "\u2588";
  for (std::size_t k = 0; k < tally.size(); ++k) {
    SCOPED_TRACE(rows[k]);
    const std::string& row = rows[k];
    const std::size_t bar_start = row.find(bar);
    ASSERT_NE(bar_start, std::string::npos);
    const std::string before = row.substr(0, bar_start);
    EXPECT_TRUE(before.starts_with(tally[k].written + " ")) << before;
    EXPECT_TRUE(before.ends_with(" " + std::to_string(tally[k].count) + " ")) << before;
    // Counts whole block characters by their byte length. Comparing with a run rebuilt from that
    // count then rejects anything else after the bar's start, trailing blanks included.
    const std::size_t bars = (row.size() - bar_start) / bar.size();
    std::string run;
    for (std::size_t b = 0; b < bars; ++b) run += bar;
    EXPECT_EQ(row.substr(bar_start), run);
    // The bar may use what the label leaves free. With a width of 80 and a label of 16 columns,
    // room is 64; a count of 5 against a largest of 20 has a share of 16, so 15 to 17 blocks pass.
    const std::size_t room = width - Columns(before);
    const double share = static_cast<double>(tally[k].count) * static_cast<double>(room) / largest;
    EXPECT_GE(bars, 1u);
    // A share below 1 is raised to 1, since even the rarest rating must show a bar.
    EXPECT_LE(std::fabs(static_cast<double>(bars) - std::max(1.0, share)), 1.0);
    // Ratings that tie for the largest count must each fill the width.
    if (tally[k].count == largest) {
      EXPECT_EQ(Columns(row), width);
    }
  }
}

// --- Collections ------------------------------------------------------------------------

std::string Written(int quarters) {
  // The inverse of StarsOf, in quarter stars: -7 becomes "-* 3/4" and 3 becomes " 3/4", with its
  // leading blank. Zero is handled first, as the code below would make an empty text of it.
  if (quarters == 0) return "DUD";
  const int magnitude = std::abs(quarters);
  const char* const fractions[] = {"", " 1/4", " 1/2", " 3/4"};
  return std::string(quarters < 0 ? "-" : "") +
         std::string(static_cast<std::size_t>(magnitude / 4), '*') + fractions[magnitude % 4];
}

// `cards` cards of blocks of two to four body lines, names in every letter case and in
// code page 437, titles with quotes; the second card-text file named in capitals.
std::vector<FileBytes> Generated(unsigned seed, int cards) {
  // The engine's sequence is fixed by the seed. Adding or removing a draw anywhere below changes
  // everything generated after it.
  std::mt19937 random(seed);
  // Returns a copy, since some callers pass a braced list that is gone after the call.
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  // "Kestrel" appears in three letter cases so that the searches have to fold them. A \x escape
  // takes in every hex digit that follows it, so a name with one of a to f right after the
  // accented letter must be split into two literals.
  const std::vector<std::string> names = {"Aldo Kestrel", "PIM KESTREL", "Rosa kestrel",
                                          "Teo Faber",    "Ilse Vance",  "Bram Bj\x94rk",
                                          "Cato Caf\x82", "Dora Brink"};
  const std::vector<std::string> notes = {"Title match", "Went the distance", "A vs. B \"rematch\"",
                                          "Stopped early", "Caf\x82 crowd"};
  std::string titles;
  // Rounds up to whole files of 30 cards: 75 cards give 104 / 30 = 3 files.
  std::vector<std::string> files((static_cast<std::size_t>(cards) + 29) / 30);
  for (int c = 1; c <= cards; ++c) {
    titles += pick({"Harbor Hall", "Old Mill \"Arena\"", "Caf\x82 Royal", "Union Square"}) + " " +
              std::to_string(c) + "\r\n";
    // A first line that is not a number, so it opens no block and must not show up in a listing.
    // It also keeps a card without blocks from being empty.
    std::vector<std::string> lines = {"Card " + std::to_string(c)};
    const int blocks = static_cast<int>(random() % 5);
    for (int b = 0; b < blocks; ++b) {
      // The number written is one less than the body's length. A count of 3 is followed by the
      // names, two lines from the loop and the closing rating, four in all.
      const int count = 1 + static_cast<int>(random() % 3);
      lines.push_back(std::to_string(count));
      lines.push_back(pick(names) + " vs. " + pick(names));
      for (int k = 2; k <= count; ++k) {
        // About a quarter of these lines are empty, a quarter are a further rating line and half
        // are notes. The empty ones check that they are left out yet still counted in line
        // numbers, and the further ratings give blocks that are listed more than once.
        lines.push_back(random() % 4 == 0 ? ""
                        : random() % 3 == 0
                            ? "Rating: " + Written(static_cast<int>(random() % 29) - 8)
                            : pick(notes));
      }
      // The quarters run from 0 - 8 to 28 - 8, so from "-**" to "*****".
      lines.push_back("Rating: " + Written(static_cast<int>(random() % 29) - 8));
      // This note falls after the block's last line, outside every block, so no form may list it.
      if (random() % 3 == 0) lines.push_back(pick(notes));
    }
    std::string& text = files[static_cast<std::size_t>((c - 1) / 30)];
    text += std::to_string(lines.size()) + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
  }
  // The order of this list matters: card.inf, card.ovv, then the card-text files.
  // AFileThatLosesEntriesIsWarnedOfOnce edits index 2, taking it for cardra.001.
  std::vector<FileBytes> collection = {{"card.inf", std::to_string(cards) + "\r\n"},
                                       {"card.ovv", titles}};
  for (std::size_t f = 0; f < files.size(); ++f) {
    char name[32];
    // Only index 1, file 002, is in capitals. The JSON form must give the name as it stands in the
    // folder, which the reference gets from NameInFolder.
    std::snprintf(name, sizeof name, f == 1 ? "CARDRA.%03zu" : "cardra.%03zu", f + 1);
    collection.push_back({name, files[f]});
  }
  return collection;
}

struct Criterion {
  // `argument` goes on the command line and `matches` is the same condition written out for the
  // reference. The two must be changed together.
  std::string argument;
  std::function<bool(double)> matches;
};

const std::vector<Criterion>& Criteria() {
  // The tests pick the first two by index, so "all" and ">=**" must stay in front. The range
  // leaves out both of its bounds: -1 and 3 themselves do not match.
  static const std::vector<Criterion> criteria = {
      {"all", [](double) { return true; }},
      {">=**", [](double r) { return r >= 2; }},
      {"<* 1/2", [](double r) { return r < 1.5; }},
      {"!=DUD", [](double r) { return r != 0; }},
      {"-*..***", [](double r) { return r > -1 && r < 3; }},
      {"=*****", [](double r) { return r == 5; }},
  };
  return criteria;
}

// The texts to look for, as given (UTF-8) and as the entries hold them.
struct Match {
  // The two lists hold the same texts in the same order: `given` goes to the program and `cp437`
  // to Kept. Both empty means no restriction.
  std::vector<std::string> given;
  std::vector<std::string> cp437;
};

// Folds only A to Z, on both sides. Bytes above ASCII are compared as they are, so an accented
// letter matches only itself.
bool Contains(const std::string& text, const std::string& part) {
  const auto fold = [](std::string s) {
    for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return s;
  };
  return fold(text).find(fold(part)) != std::string::npos;
}

std::vector<Entry> Kept(const std::vector<Entry>& entries, const Criterion& criterion,
                        const Match& match) {
  std::vector<Entry> kept;
  for (const Entry& entry : entries) {
    if (!criterion.matches(entry.stars)) continue;
    // Every text must be found, but each may be in a different place: one in the title, another in
    // a body line. A text that runs over from one line to the next is not found. Without texts
    // all_of is true and the criterion alone decides.
    const bool all =
        std::all_of(match.cp437.begin(), match.cp437.end(), [&](const std::string& part) {
          return Contains(entry.title, part) ||
                 std::any_of(entry.lines.begin(), entry.lines.end(),
                             [&](const std::string& line) { return Contains(line, part); });
        });
    if (all) kept.push_back(entry);
  }
  return kept;
}

// Runs one form over the collection and checks it writes `out` (or passes `check`).
void ExpectForm(const std::string& directory, std::vector<std::string> arguments,
                const Match& match, std::size_t kept, const std::string& out,
                const std::function<void(const std::string&)>& check = nullptr) {
  // Each text gets its own -m, placed after the form's own arguments.
  for (const std::string& text : match.given) {
    arguments.push_back("-m");
    arguments.push_back(text);
  }
  std::string name;
  for (const auto& argument : arguments) name += " " + argument;
  SCOPED_TRACE("starsift" + name);
  const ProgramRun run = RunWithoutTerminal(arguments, directory);
  // No entries means status 1 for every form, even --count, which still writes "0".
  EXPECT_EQ(run.status, kept > 0 ? 0 : 1);
  EXPECT_EQ(run.err, "");
  // When a check is given, `out` is not looked at. The default nullptr makes an empty function,
  // which tests as false.
  if (check) {
    check(run.out);
  } else {
    EXPECT_EQ(run.out, out);
  }
}

void ExpectEveryForm(const std::string& directory, const Criterion& criterion, const Match& match) {
  const std::vector<Entry> kept = Kept(ReferenceEntries(directory), criterion, match);
  const std::string& c = criterion.argument;
  const std::size_t n = kept.size();
  ExpectForm(directory, {"--print", c}, match, n, Text(kept));
  ExpectForm(directory, {"--json", c}, match, n, Json(kept));
  ExpectForm(directory, {"--count", c}, match, n, std::to_string(n) + "\n");
  ExpectForm(directory, {"--summary", "--json", c}, match, n, SummaryJson(kept));
  // Without a terminal the chart is expected to be 80 columns wide; TheChartFillsTheTerminalsWidth
  // covers the other case.
  ExpectForm(directory, {"--summary", c}, match, n, "",
             [&](const std::string& out) { ExpectChart(out, kept, 80); });
  ExpectForm(directory, {"--json", "--sort=best", c}, match, n, Json(Sorted(kept, true)));
  ExpectForm(directory, {"--sort=worst", "-p", c}, match, n, Text(Sorted(kept, false)));
}

// The parameter is 0 for the sample and otherwise the seed of a generated collection.
class FindEndToEndTest : public testing::TestWithParam<int> {};

// Each form, for each kind of criterion and with texts to look for, lists exactly what
// the reference reader finds: the sample (param 0) and generated collections.
TEST_P(FindEndToEndTest, EveryFormListsWhatTheReferenceReaderFinds) {
  const bool sample = GetParam() == 0;
  const std::string directory =
      sample ? SampleDirectory()
             : MakeCardDirectory(Generated(static_cast<unsigned>(GetParam()), 75));
  ASSERT_FALSE(directory.empty());
  // Keeps the comparisons from passing on a collection with next to nothing in it.
  ASSERT_GT(ReferenceEntries(directory).size(), 100u);
  for (const Criterion& criterion : Criteria()) {
    ExpectEveryForm(directory, criterion, Match{});
  }
  // The pairs cover letter case in both directions, two texts at once and the conversion from
  // UTF-8. No generated line holds "nothing like it", so there the last one runs every form with
  // no entries.
  const std::vector<Match> matches = {
      {{"kestrel"}, {"kestrel"}},
      {{"KESTREL", "Vance"}, {"kestrel", "vance"}},
      {{"Caf\u00e9"}, {"Caf\x82"}},
      {{"brink", "\u00f6", "nothing like it"}, {"brink", "\x94", "nothing like it"}},
  };
  for (const Match& match : matches) ExpectEveryForm(directory, Criteria()[0], match);
  ExpectEveryForm(directory, Criteria()[1], matches[0]);
  // Only a folder made by this test is removed; the sample is used by other tests too.
  if (!sample) RemoveCardDirectory(directory);
}

// A further number adds another generated collection, with that number as its seed.
INSTANTIATE_TEST_SUITE_P(Collections, FindEndToEndTest, testing::Values(0, 1, 2));

// --- The full screen --------------------------------------------------------------------

// The listing holds only the entries with the texts, and the caption says so; only its
// first 80 characters show.
TEST(FindFullScreenTest, TheListingHoldsTheEntriesWithTheTextsAndTheCaptionSaysSo) {
  const std::string sample = SampleDirectory();
  // The command-line texts are left empty here, as Kept reads only the code page 437 ones.
  const std::vector<Entry> kept = Kept(ReferenceEntries(sample), Criteria()[0], {{}, {"kestrel"}});
  ASSERT_GT(kept.size(), 3u);
  PtyProgram program;
  ASSERT_TRUE(StartProgram(program, {.working_directory = sample, .arguments = {"-m", "kestrel"}}))
      << program.error;
  ASSERT_TRUE(WaitForDialog(program)) << ScreenDump(program);
  SendText(program, "lgo");  // Equal, Less and Greater: every rating
  ASSERT_TRUE(WaitForRowText(program, 1, "All matches with ratings containing \"kestrel\""))
      << ScreenDump(program);
  // The first page: the listing's first twenty lines.
  std::vector<std::string> expected;
  // The kept entries must fill at least twenty lines, since rows() below returns exactly twenty.
  const std::string text = Text(kept);
  for (std::size_t at = 0, end;
       expected.size() < 20 && (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    expected.push_back(text.substr(at, end - at));
  }
  const auto rows = [&program] {
    std::vector<std::string> shown;
    for (int row = 3; row <= 22; ++row) {
      std::string line = ScreenRowText(program, row);
      // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the whole row
      // is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      shown.push_back(line);
    }
    return shown;
  };
  // Reads the rows afresh on each try, because the listing may still be being drawn when the
  // caption is already there.
  EXPECT_TRUE(WaitUntil(program, [&] { return rows() == expected; })) << ScreenDump(program);
  // The same program object is started again below, so the first run has to be stopped before
  // that.
  StopProgram(program);

  // Texts that make the caption longer than a row.
  ASSERT_TRUE(StartProgram(program, {.working_directory = sample,
                                     .arguments = {"-m", "Kestrel", "-m", std::string(60, 'x')}}))
      << program.error;
  ASSERT_TRUE(AcceptDialog(program)) << ScreenDump(program);
  // The dialog is accepted as it opens, hence the rating of DUD. The text up to the second opening
  // quote is 66 characters, so 14 of the 60 x's fit on the row.
  const std::string caption =
      "Matches in circuit with a rating of DUD containing \"Kestrel\" and \"" +
      std::string(60, 'x') + "\"";
  EXPECT_TRUE(WaitForRowText(program, 1, caption.substr(0, 80))) << ScreenDump(program);
  // The rule in row 2 shows that the long caption was cut rather than wrapped.
  EXPECT_TRUE(WaitForRowText(program, 2, "\u2500\u2500\u2500\u2500")) << ScreenDump(program);
  StopProgram(program);
}

// On a terminal the chart fills the terminal's width.
TEST(FindFullScreenTest, TheChartFillsTheTerminalsWidth) {
  PtyProgram program;
  ASSERT_TRUE(StartProgram(program, {.rows = 40,
                                     .columns = 100,
                                     .working_directory = SampleDirectory(),
                                     .arguments = {"--summary", ">=****"}}))
      << program.error;
  // The summary ends by itself, without a key, and with status 0 since entries were found.
  EXPECT_EQ(WaitForExit(program), 0);
  // "****" is the rating with the most entries of those at four stars and more.
  std::string row = ScreenRowText(program, 5);
  // Rows run from the highest rating down, so this row number holds only while the sample keeps
  // its ratings of four stars and more.
  EXPECT_TRUE(row.starts_with("****  ")) << ScreenDump(program);
  // The row's text includes its blank cells, so the width alone proves little. The block in the
  // last column, checked next, shows that the bar reaches the edge.
  EXPECT_EQ(Columns(row), 100u);
  EXPECT_TRUE(row.ends_with("\u2588")) << ScreenDump(program);
}

// --- Notes and warnings ------------------------------------------------------------------

TEST(FindNotesTest, ACriterionReadOtherwiseThanWrittenIsNoted) {
  const std::string sample = SampleDirectory();
  const ProgramRun half = RunWithoutTerminal({"--print", "= 1/2"}, sample);
  EXPECT_EQ(half.status, 0);
  // The note goes to standard error only; the listing must be the same as for the criterion it was
  // read as.
  EXPECT_EQ(half.out, RunWithoutTerminal({"--print", "=*"}, sample).out);
  EXPECT_EQ(half.err,
            "starsift: note: '= 1/2' reads the rating ' 1/2' as the number 1 (*); for half a star "
            "write .5\n");
  const ProgramRun reversed = RunWithoutTerminal({"--count", "***..*"}, sample);
  EXPECT_EQ(reversed.status, 1);
  EXPECT_EQ(reversed.out, "0\n");
  EXPECT_EQ(reversed.err,
            "starsift: note: '***..*' leaves no rating strictly between its bounds: the low one "
            "comes first, as in '*..***'\n");
}

// A card-text file with one line ended by an LF alone loses entries: the listing says so
// on standard error, with the first line concerned, and writes what it reads all the same.
TEST(FindNotesTest, AFileThatLosesEntriesIsWarnedOfOnce) {
  std::vector<FileBytes> files = Generated(3, 60);
  std::string& texts = files[2].bytes;  // cardra.001
  // Starts a third of the way in, so the damaged line has cards both before and after it.
  const std::size_t cut = texts.find("\r\n", texts.size() / 3);
  const int lf_line =
      static_cast<int>(std::count(texts.begin(), texts.begin() + static_cast<long>(cut), '\n')) + 1;
  // The intact folder must be written before the replacement below, because `texts` refers into
  // `files` and both folders are made from it.
  const std::string whole = MakeCardDirectory(files);
  texts.replace(cut, 2, "\n");
  const std::string broken = MakeCardDirectory(files);
  ASSERT_FALSE(whole.empty() || broken.empty());
  // The reference reads only the intact folder, as it does not accept an LF without CR.
  const std::size_t all = ReferenceEntries(whole).size();

  const ProgramRun count = RunWithoutTerminal({"--count", "all"}, broken);
  EXPECT_EQ(count.status, 0);
  EXPECT_LT(std::stoul(count.out), all);
  const std::string warning = "starsift: warning: cardra.001:" + std::to_string(lf_line) +
                              ": a line ends in LF without CR: card files need CR LF, e.g. "
                              "unix2dos cardra.001 (starsift --check lists every problem)\n";
  EXPECT_EQ(count.err, warning);
  for (const char* form : {"--print", "--json"}) {
    const ProgramRun run = RunWithoutTerminal({form, "all"}, broken);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, warning);
  }
  // The check names the same line.
  EXPECT_NE(RunWithoutTerminal({"--check"}, broken)
                .out.find("cardra.001:" + std::to_string(lf_line) + ":1: warning:"),
            std::string::npos);
  // The full screen says nothing of it.
  PtyProgram program;
  // The shell sends standard error to a file, which keeps it apart from the screen. The binary's
  // path arrives as $0, and exec puts the program in the shell's place, so the exit status seen
  // below is the program's own.
  ASSERT_TRUE(StartProgram(program, {.working_directory = broken,
                                     .arguments = {"-c", "exec \"$0\" 2>err", STARSIFT_BINARY},
                                     .binary = "/bin/sh"}))
      << program.error;
  ASSERT_TRUE(AcceptDialog(program)) << ScreenDump(program);
  SendBytes(program, "\x1b");
  EXPECT_EQ(WaitForExit(program), 0);
  EXPECT_EQ(ReadWhole(broken + "/err"), "");
  RemoveCardDirectory(whole);
  RemoveCardDirectory(broken);
}

// A read failure stops every form; only --print and --json, whose output up to there is
// what the whole listing begins with, write what they found before it.
TEST(FindNotesTest, AFailureLeavesOnlyTheStartOfACardOrderListing) {
  const std::string directory =
      MakeCardDirectory({{"card.inf", "2\r\n"},
                         {"card.ovv", "A\r\nB\r\n"},
                         {"cardra.001", "3\r\n1\r\nx\r\nRating: DUD\r\n3\r\nx\r\n"}});
  ASSERT_FALSE(directory.empty());
  const std::string failure =
      "starsift: cardra.001:7: Input past end of file (the file ends where line 2 of card 2 "
      "should be)\n";
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"--print", "all"}, "\nA\n-\nx\nRating: DUD\n"},
      {{"--count", "all"}, ""},
      {{"--summary", "all"}, ""},
      {{"--sort=best", "--print", "all"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const ProgramRun run = RunWithoutTerminal(c.arguments, directory);
    // The failure decides the status, even for --print, which did write an entry.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, failure);
  }
  RemoveCardDirectory(directory);
}

TEST(FindNotesTest, AMatchTextThatCannotBeLookedForIsAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"-m", "", "--print", "all"},
       "starsift: --match '' looks for nothing: give a text, such as --match=Kestrel\n"},
      {{"--match=Kestr\u20acl", "-c", "all"},
       "starsift: --match 'Kestr\u20acl' holds '\u20ac', which code page 437 does not have\n"},
      {{"--sort=random", "-p", "all"},
       "starsift: --sort takes best, worst or card, not 'random'\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunWithoutTerminal(c.arguments, SampleDirectory());
    // The cards are the sound sample, so the status can only come from the arguments, and nothing
    // may be listed before they are refused.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err + "Try 'starsift --help'.\n");
  }
}

}  // namespace
