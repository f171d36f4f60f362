#include "data/card_database.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>
#include <new>
#include <utility>

#include "common/rounding.h"

namespace {

constexpr FailureSite kNegativeCardCount{0x0001, 0x0040};
constexpr FailureSite kNegativeLineCount{0x0001, 0x0041};
constexpr FailureSite kCardTooLarge{0x0001, 0x0051};
constexpr FailureSite kAllocationFailed{0x0001, 0x0054};

// What one card's lines may take in memory. Each line is counted as a text of its own
// would cost (its bookkeeping and the bytes beyond the 15 kept inline), so a file of
// millions of tiny lines cannot cost far more memory than its size on disk.
constexpr std::size_t kCardMemoryBudget = std::size_t{16} << 20;
constexpr std::size_t kLineBookkeeping = 64;

std::size_t LineCost(std::size_t length) {
  return kLineBookkeeping + (length > 15 ? length + 1 : 0);
}

std::string CardPlace(std::int64_t c) {
  return "card " + std::to_string(c);
}

CardFailure TooLarge(const CardFile& file, std::int64_t c) {
  return CardFailure{kOutOfMemory, kCardTooLarge, file.name, file.line_number,
                     CardPlace(c) + " within 16 MiB of memory"};
}

// Names what should have been where a read failed, for the diagnosis.
std::optional<CardFailure> Expecting(std::optional<CardFailure> failure, std::string what) {
  if (failure) failure->expected = std::move(what);
  return failure;
}

// Runs a step that reads `file`: memory that runs out on the way is "Out of memory" at
// the place the file is read.
template <typename Step>
std::optional<CardFailure> Guarded(const CardFile& file, Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    CardFailure failure{kOutOfMemory, kAllocationFailed, file.name, file.line_number, {}};
    failure.system_error = ENOMEM;
    return failure;
  }
}

// Reads the card count from "card.inf", which is closed again before "card.ovv" opens.
std::optional<CardFailure> ReadCardCount(CardDatabase& database, ReadProgress progress) {
  auto opened = OpenCardFile(database.directory, "card.inf", progress);
  if (auto* failure = std::get_if<CardFailure>(&opened)) return std::move(*failure);
  CardFile& file = std::get<CardFile>(opened);
  if (auto failure = Guarded(file, [&] { return ReadNumberField(file, database.card_count); })) {
    return Expecting(std::move(failure), "the number of cards");
  }
  if (RoundHalfEven(database.card_count) <= -1) {
    return CardFailure{kSubscriptOutOfRange, kNegativeCardCount, "card.inf", 1,
                       "a number of cards of 0 or more"};
  }
  return std::nullopt;
}

// Lets the plain lines found in a file go, when it has been read on or moved otherwise.
void Forget(PlainLines& plain) {
  plain.block_offset = -1;
}

// Counts the titles of "card.ovv" now, so that a short title file fails before the first
// card, and goes back to its start: they are read again with their cards. The count is
// never used to size anything: a huge count over a short file fails with
// "Input past end of file" once the file ends.
std::optional<CardFailure> CountTitles(CardDatabase& database, ReadProgress progress) {
  auto opened = OpenCardFile(database.directory, "card.ovv", progress);
  if (auto* failure = std::get_if<CardFailure>(&opened)) return std::move(*failure);
  database.titles = std::move(std::get<CardFile>(opened));
  CardFile& file = database.titles;
  // Plain titles are counted a block at a time, by their line ends.
  PlainLines& plain = database.titles_plain;
  const std::int64_t last_title = FloorToWhole(static_cast<double>(database.card_count));
  Text title;
  for (std::int64_t i = 1; i <= last_title;) {
    std::size_t taken = 0;
    auto failure = Guarded(file, [&]() -> std::optional<CardFailure> {
      if (AtPlainLine(file, plain) || FindPlainLines(file, plain)) {
        std::size_t after = 0;
        taken = CountPlainLines(plain, file.position,
                                static_cast<std::size_t>(std::min<std::int64_t>(
                                    last_title - i + 1, std::numeric_limits<std::int32_t>::max())),
                                after);
        PassPlainLines(file, after, taken);
        return std::nullopt;
      }
      taken = 1;
      return ReadTextLine(file, title);
    });
    if (failure) return Expecting(std::move(failure), "the title of " + CardPlace(i));
    i += static_cast<std::int64_t>(taken);
  }
  Forget(plain);
  return RewindCardFile(file);
}

// Reads one title: from the plain lines when it is one, otherwise by the careful rules.
std::optional<CardFailure> ReadTitle(CardDatabase& database, Text& title) {
  CardFile& file = database.titles;
  PlainLines& plain = database.titles_plain;
  if (AtPlainLine(file, plain) || FindPlainLines(file, plain)) {
    const std::size_t end = PlainLineEnd(plain.line_ends.data(), file.position);
    title.assign(reinterpret_cast<const char*>(file.buffer.get() + file.position),
                 end - file.position);
    PassPlainLines(file, end + 2, 1);
    return std::nullopt;
  }
  return ReadTextLine(file, title);
}

// Reads card c's title, when titles are read; inline, as LoadNextCard reads one for every
// card.
[[gnu::always_inline]] inline std::optional<CardFailure> ReadTitleOfCard(CardDatabase& database,
                                                                         std::int64_t c,
                                                                         Text& title) {
  if (!database.reads_titles) return std::nullopt;
  if (auto failure = Guarded(database.titles, [&] { return ReadTitle(database, title); })) {
    return Expecting(std::move(failure), "the title of " + CardPlace(c));
  }
  return std::nullopt;
}

// Views of the `count` plain lines from the line start `at` on, their line ends marked in
// `line_ends`, over the first elements of `lines`, which holds exactly those afterwards.
void ViewPlainLines(const unsigned char* origin, const std::uint64_t* line_ends, std::size_t at,
                    std::size_t count, std::vector<std::string_view>& lines) {
  // Appended rather than resized and overwritten: the card's storage is reused, so the
  // room is there, and each view is written once.
  lines.clear();
  lines.reserve(count);
  PlainLineEnds ends(line_ends, at);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t end = ends.Next();
    lines.emplace_back(reinterpret_cast<const char*>(origin + at), end - at);
    at = end + 2;
  }
}

// Takes card c's count and lines from the plain lines, when the count is a plain one and
// all its lines are there: the card as LoadNextCard's reading rules make it, with every
// line a view into the block, or its bytes in the raw form. Otherwise nothing is taken.
bool TakePlainCard(CardDatabase& database, Card& card, CardForm form) {
  CardFile& file = database.texts;
  PlainLines& plain = database.texts_plain;
  if (!AtPlainLine(file, plain) && !FindPlainLines(file, plain)) return false;
  const unsigned char* const buffer = file.buffer.get();
  const std::uint64_t* const line_ends = plain.line_ends.data();
  const std::size_t count_end = PlainLineEnd(line_ends, file.position);
  std::size_t wanted = 0;
  if (!ReadPlainCount(std::string_view(reinterpret_cast<const char*>(buffer + file.position),
                                       count_end - file.position),
                      wanted)) {
    return false;
  }
  const std::size_t first = count_end + 2;
  std::size_t end = first;
  if (wanted > 0) {
    const std::size_t last_end =
        first < plain.end ? NthPlainLineEnd(plain, first, wanted) : std::string_view::npos;
    if (last_end == std::string_view::npos) return false;
    end = last_end + 2;
  }
  card.line_count = static_cast<float>(wanted);
  if (form == CardForm::kRaw) {
    card.raw = RawCardLines{true, wanted, buffer, line_ends, plain.colons.data(), first, end};
  } else {
    ViewPlainLines(buffer, line_ends, first, wanted, card.lines);
  }
  PassPlainLines(file, end, wanted + 1);
  return true;
}

// Whether card-text file `file_number`, opened again, is the one first read: its identity
// as the open found it, against the one kept then.
std::optional<CardFailure> CheckAgainstFirstRead(const CardDatabase& database, const CardFile& file,
                                                 std::int64_t file_number) {
  const auto index = static_cast<std::size_t>(file_number - 1);
  // A file never read cannot be the one read.
  if (file_number < 1 || index >= database.text_identities.size() ||
      file.identity != database.text_identities[index]) {
    return FileChangedFailure(file);
  }
  return std::nullopt;
}

// Keeps the identity of the card-text file just opened when it is opened for the first
// time; a file opened again must be the one read then.
std::optional<CardFailure> CheckFirstRead(CardDatabase& database) {
  const CardFile& file = database.texts;
  const auto index = static_cast<std::size_t>(database.file_number - 1);
  if (index < database.text_identities.size()) {
    return CheckAgainstFirstRead(database, file, database.file_number);
  }
  return Guarded(file, [&]() -> std::optional<CardFailure> {
    database.text_identities.push_back(file.identity);
    return std::nullopt;
  });
}

// Closes the card-text file done with and opens the next one, when card `c` is the
// first card of the next file.
std::optional<CardFailure> MoveToNextFileIfDue(CardDatabase& database, std::int64_t c) {
  if (c <= database.last_card_of_file) return std::nullopt;
  ++database.file_number;
  database.last_card_of_file += kCardsPerFile;
  const ReadProgress progress = database.texts.progress;
  // Closed before the next one is opened: one card-text file open at a time.
  Forget(database.texts_plain);
  database.texts = CardFile();
  auto texts = OpenCardFile(database.directory, CardTextFileName(database.file_number), progress);
  if (auto* failure = std::get_if<CardFailure>(&texts)) return std::move(*failure);
  database.texts = std::move(std::get<CardFile>(texts));
  return CheckFirstRead(database);
}

// Empties the card, keeping its storage, for card `c`.
void StartCard(Card& card, std::int64_t c) {
  card.number = c;
  card.lines.clear();
  card.text.clear();
  card.copied.clear();
  card.line_count = 0;
  card.raw = RawCardLines{};
}

// Reads card c's line count, which must not round to -1 or less.
std::optional<CardFailure> ReadLineCount(CardFile& file, std::int64_t c, float& line_count) {
  const std::int64_t count_line = file.line_number;
  if (auto failure = ReadNumberField(file, line_count)) {
    return Expecting(std::move(failure), "the line count of " + CardPlace(c));
  }
  if (RoundHalfEven(line_count) <= -1) {
    return CardFailure{kSubscriptOutOfRange, kNegativeLineCount, file.name, count_line,
                       "a line count of 0 or more for " + CardPlace(c)};
  }
  return std::nullopt;
}

// What a card's lines cost, checked against the budget by a bound made from the bytes
// taken, which needs no look at each line; near the budget the exact cost is counted.
struct LineBudget {
  std::size_t exact = 0;  // the exact cost of the lines before `measured`
  std::size_t measured = 0;
  std::size_t bound = 0;  // at least what the lines from `measured` on cost
};

bool OverBudget(LineBudget& budget, const std::vector<std::string_view>& lines) {
  if (budget.exact + budget.bound <= kCardMemoryBudget) return false;
  for (; budget.measured < lines.size(); ++budget.measured) {
    budget.exact += LineCost(lines[budget.measured].size());
  }
  budget.bound = 0;
  return budget.exact > kCardMemoryBudget;
}

// Copies the card's lines from `from` on, views into the block, into the card's text,
// before the block is read on. Their views are made good once the card is read.
void CopyBlockLines(Card& card, std::size_t from) {
  card.copied.resize(card.lines.size(), false);
  for (std::size_t k = from; k < card.lines.size(); ++k) {
    card.text.append(card.lines[k]);
    card.copied[k] = true;
  }
}

// Reads the card's next line by the careful rules, onto the end of the card's text.
std::optional<CardFailure> AppendCarefulLine(CardFile& file, std::int64_t c, Card& card) {
  const std::size_t start = card.text.size();
  const std::int64_t j = static_cast<std::int64_t>(card.lines.size()) + 1;
  if (auto failure = AppendTextLine(file, card.text)) {
    return Expecting(std::move(failure), "line " + std::to_string(j) + " of " + CardPlace(c));
  }
  card.lines.emplace_back(card.text.data() + start, card.text.size() - start);
  card.copied.push_back(true);
  return std::nullopt;
}

// Takes card c's `wanted` lines within the memory budget: runs of lines that need
// nothing of the careful rules as views into the block, each other line by the careful
// rules, copied.
std::optional<CardFailure> TakeCardLines(CardFile& file, std::int64_t c, std::size_t wanted,
                                         Card& card) {
  std::vector<std::string_view>& lines = card.lines;
  LineBudget budget;
  std::size_t in_block_from = 0;  // the lines from here on are views into the block
  while (lines.size() < wanted) {
    const std::size_t position = file.position;
    const std::size_t taken = TakeBlockLines(file, wanted - lines.size(), lines);
    // Each line took its bytes and a CR LF; it costs at most its bookkeeping, its bytes
    // and one more.
    budget.bound += file.position - position + (kLineBookkeeping - 1) * taken;
    if (OverBudget(budget, lines)) return TooLarge(file, c);
    if (!card.copied.empty()) card.copied.resize(lines.size(), false);
    if (lines.size() == wanted) break;
    // The next line needs the careful rules, which may read the next block: the lines
    // still in this block are copied out first.
    CopyBlockLines(card, in_block_from);
    if (auto failure = AppendCarefulLine(file, c, card)) return failure;
    in_block_from = lines.size();
    budget.bound += LineCost(lines.back().size());
    if (OverBudget(budget, lines)) return TooLarge(file, c);
  }
  return std::nullopt;
}

// The copied lines stand in the card's text one after another, in order; their views
// are made once the text has stopped moving.
void PointCopiedLines(Card& card) {
  std::size_t offset = 0;
  for (std::size_t k = 0; k < card.copied.size(); ++k) {
    if (!card.copied[k]) continue;
    card.lines[k] = std::string_view(card.text.data() + offset, card.lines[k].size());
    offset += card.lines[k].size();
  }
}

// Opens `name` again by name in place of `file`, at `at` of the same file.
std::optional<CardFailure> ReopenAt(const CardDatabase& database, CardFile& file,
                                    const std::string& name, const FileSpot& at,
                                    ReadProgress progress) {
  file = CardFile();
  auto opened = OpenCardFile(database.directory, name, progress);
  if (auto* failure = std::get_if<CardFailure>(&opened)) return std::move(*failure);
  file = std::move(std::get<CardFile>(opened));
  return SeekCardFile(file, at);
}

// The reader's place between cards, as told at `spot`.
void StandAt(CardDatabase& database, const CardDatabaseSpot& spot) {
  database.cards_read = spot.cards_read;
  database.file_number = spot.file_number;
  database.last_card_of_file = spot.last_card_of_file;
}

}  // namespace

std::variant<CardDatabase, CardFailure> OpenCardDatabase(std::string directory,
                                                         ReadProgress progress) {
  CardDatabase database;
  database.directory = std::move(directory);
  if (auto failure = ReadCardCount(database, progress)) return std::move(*failure);
  if (auto failure = CountTitles(database, progress)) return std::move(*failure);
  auto texts = OpenCardFile(database.directory, CardTextFileName(1), progress);
  if (auto* failure = std::get_if<CardFailure>(&texts)) return std::move(*failure);
  database.texts = std::move(std::get<CardFile>(texts));
  if (auto failure = CheckFirstRead(database)) return std::move(*failure);
  return database;
}

std::optional<CardFailure> LoadNextCard(CardDatabase& database, Card& card, CardForm form) {
  const std::int64_t c = database.cards_read + 1;
  if (auto failure = MoveToNextFileIfDue(database, c)) return failure;
  database.cards_read = c;
  StartCard(card, c);
  if (auto failure = ReadTitleOfCard(database, c, card.title)) return failure;
  CardFile& file = database.texts;
  bool taken_plain = false;
  if (auto failure = Guarded(file, [&]() -> std::optional<CardFailure> {
        taken_plain = TakePlainCard(database, card, form);
        return std::nullopt;
      })) {
    return failure;
  }
  if (taken_plain) return std::nullopt;
  // Anything but a plain card in the block read last is read line by line.
  Forget(database.texts_plain);
  if (auto failure = Guarded(file, [&] { return ReadLineCount(file, c, card.line_count); })) {
    return failure;
  }
  const auto wanted = static_cast<std::size_t>(
      std::max<std::int64_t>(0, FloorToWhole(static_cast<double>(card.line_count))));
  if (auto failure = Guarded(file, [&] { return TakeCardLines(file, c, wanted, card); })) {
    return failure;
  }
  PointCopiedLines(card);
  return std::nullopt;
}

const std::vector<std::string_view>& CardLineViews(const Card& card) {
  const RawCardLines& raw = card.raw;
  if (raw.held && card.lines.size() < raw.count) {
    ViewPlainLines(raw.origin, raw.line_ends, raw.first, raw.count, card.lines);
  }
  return card.lines;
}

bool HasNextCard(const CardDatabase& database) {
  return static_cast<double>(database.cards_read + 1) <= database.card_count;
}

PlainCardRun PlainCardsAhead(const CardDatabase& database) {
  const CardFile& file = database.texts;
  const PlainLines& plain = database.texts_plain;
  if (!AtPlainLine(file, plain)) return {};
  // None at the first card of a file, which LoadNextCard reads as it opens the file.
  const std::int64_t last_card =
      std::min(database.last_card_of_file, FloorToWhole(static_cast<double>(database.card_count)));
  std::int64_t most = last_card - database.cards_read;
  if (most <= 0) return {};
  std::string_view titles;
  if (database.reads_titles) {
    const CardFile& file_of_titles = database.titles;
    if (!AtPlainLine(file_of_titles, database.titles_plain)) return {};
    std::size_t after = file_of_titles.position;
    most = static_cast<std::int64_t>(CountPlainLines(database.titles_plain, file_of_titles.position,
                                                     static_cast<std::size_t>(most), after));
    titles = std::string_view(
        reinterpret_cast<const char*>(file_of_titles.buffer.get()) + file_of_titles.position,
        after - file_of_titles.position);
  }
  return PlainCardRun{file.buffer.get(),
                      plain.line_ends.data(),
                      plain.colons.data(),
                      plain.up_to_nine.data(),
                      file.position,
                      plain.end,
                      most,
                      titles};
}

void PassPlainCards(CardDatabase& database, std::int64_t cards, std::size_t end,
                    std::int64_t lines) {
  if (cards <= 0) return;
  if (database.reads_titles) {
    std::size_t after = 0;
    const std::size_t titles = CountPlainLines(database.titles_plain, database.titles.position,
                                               static_cast<std::size_t>(cards), after);
    PassPlainLines(database.titles, after, titles);
  }
  PassPlainLines(database.texts, end, static_cast<std::size_t>(lines));
  database.cards_read += cards;
}

CardDatabaseSpot TellCardDatabase(const CardDatabase& database) {
  return CardDatabaseSpot{database.cards_read, database.file_number, database.last_card_of_file,
                          TellCardFile(database.titles), TellCardFile(database.texts)};
}

std::optional<CardFailure> SeekCardDatabase(CardDatabase& database, const CardDatabaseSpot& spot) {
  // Both files are opened again by name, so that one that has gone or been replaced since
  // is noticed rather than read on through the old descriptor.
  const ReadProgress progress = database.texts.progress;
  Forget(database.titles_plain);
  Forget(database.texts_plain);
  if (auto failure = ReopenAt(database, database.titles, "card.ovv", spot.titles, progress)) {
    return failure;
  }
  if (auto failure = ReopenAt(database, database.texts, CardTextFileName(spot.file_number),
                              spot.texts, progress)) {
    return failure;
  }
  StandAt(database, spot);
  return std::nullopt;
}

std::optional<CardFailure> SeekCardTitles(CardDatabase& database, const CardDatabaseSpot& spot) {
  const ReadProgress progress = database.titles.progress;
  Forget(database.titles_plain);
  Forget(database.texts_plain);
  database.texts = CardFile();
  if (auto failure = ReopenAt(database, database.titles, "card.ovv", spot.titles, progress)) {
    return failure;
  }
  StandAt(database, spot);
  return std::nullopt;
}

std::optional<CardFailure> ReadNextTitle(CardDatabase& database, Text& title) {
  const std::int64_t c = database.cards_read + 1;
  database.cards_read = c;
  title.clear();
  return ReadTitleOfCard(database, c, title);
}

std::variant<CardFile, CardFailure> ReopenCardTextFile(const CardDatabase& database,
                                                       std::int64_t file_number) {
  auto opened = OpenCardFile(database.directory, CardTextFileName(file_number));
  if (auto* failure = std::get_if<CardFailure>(&opened)) return std::move(*failure);
  if (auto failure = CheckAgainstFirstRead(database, std::get<CardFile>(opened), file_number)) {
    return std::move(*failure);
  }
  return opened;
}

std::variant<CardDatabase, CardFailure> OpenCardCount(std::string directory, bool titles) {
  CardDatabase database;
  database.directory = std::move(directory);
  database.reads_titles = titles;
  // No card-text file is open: card 1 is past the last card of "file 0".
  database.file_number = 0;
  database.last_card_of_file = 0;
  if (auto failure = ReadCardCount(database, nullptr)) return std::move(*failure);
  if (titles) {
    if (auto failure = CountTitles(database, nullptr)) return std::move(*failure);
  }
  return database;
}

std::optional<CardFailure> SkipToCardTextFile(CardDatabase& database, std::int64_t file_number) {
  const std::int64_t first_card = FirstCardOfFile(file_number);
  Forget(database.texts_plain);
  database.texts = CardFile();
  // Files passed over keep no identity: no reader that goes on comes back to them.
  const auto passed = static_cast<std::size_t>(std::max<std::int64_t>(0, file_number - 1));
  if (database.text_identities.size() < passed) database.text_identities.resize(passed);
  if (database.reads_titles) {
    Text title;
    for (std::int64_t c = database.cards_read + 1; c < first_card; ++c) {
      if (auto failure = ReadTitleOfCard(database, c, title)) return failure;
      database.cards_read = c;
    }
  }
  database.cards_read = first_card - 1;
  database.file_number = file_number - 1;
  database.last_card_of_file = first_card - 1;
  return std::nullopt;
}

std::size_t CardLineMemory(std::size_t length) {
  return LineCost(length);
}

std::size_t CardLinesMemoryLimit() {
  return kCardMemoryBudget;
}
