// The card database: "card.inf" (the card count), "card.ovv" (one title per card) and
// the card-text files "cardra.001" onwards, thirty cards to a file, read in card order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/text.h"
#include "data/card_failure.h"
#include "data/card_file.h"
#include "data/card_text_file_name.h"

constexpr int kCardsPerFile = 30;

// The number (from 1) of the card-text file that holds card `c`, and the first card of
// card-text file `f`.
constexpr std::int64_t FileOfCard(std::int64_t c) {
  return (c - 1) / kCardsPerFile + 1;
}

constexpr std::int64_t FirstCardOfFile(std::int64_t f) {
  return kCardsPerFile * (f - 1) + 1;
}

// The reader of one collection: the card count, the title file and the card-text file
// open at the next card. Owned by whoever reads the cards, and read strictly in order.
struct CardDatabase {
  std::string directory;
  float card_count = 0;  // as read: possibly fractional, huge or infinite
  CardFile titles;       // "card.ovv", read in step with the cards
  CardFile texts;        // the card-text file that holds the next card
  std::int64_t file_number = 1;
  std::int64_t last_card_of_file = kCardsPerFile;
  std::int64_t cards_read = 0;
  // What each card-text file was when it was first opened, by file number from 1: one
  // read again after a seek must be the same file, unchanged.
  std::vector<FileIdentity> text_identities;
  // The titles and the card lines that stand plain in the blocks read last, found once
  // for many cards rather than once for each.
  PlainLines titles_plain;
  PlainLines texts_plain;
  bool reads_titles = true;  // false: "card.ovv" is not read, and every title is empty
};

// The lines of a card as they stand plain in the block read from its card-text file: the
// `count` lines from byte `first` to byte `end` counted from `origin`, each followed by
// CR LF and holding no NUL, LF, CR or Ctrl-Z; bit b of word w of `line_ends` is set when
// byte 64 * w + b from `origin` is the CR of one of them (PlainLines::line_ends), and
// that of `colons` when it is a colon (PlainLines::colons). Valid as long as views into
// the block are.
struct RawCardLines {
  bool held = false;  // whether the card is in this form
  std::size_t count = 0;
  const unsigned char* origin = nullptr;
  const std::uint64_t* line_ends = nullptr;
  const std::uint64_t* colons = nullptr;
  std::size_t first = 0;
  std::size_t end = 0;
};

// One card as loaded: its title, its line count as read, and its lines as views. Most
// lines are views into the card-text file's block as read; a line that needs the careful
// rules, and the lines before it when the block is read on, are copied into the card's
// own text. The storage is reused from card to card; the views stay valid until the
// next card is loaded.
//
// A card loaded in CardForm::kRaw whose lines all stand plain in the block is handed out
// as those bytes (`raw`): its views are made only when CardLineViews asks for them (the
// match scan does at the card's first match), and `lines` is empty until then.
struct Card {
  std::int64_t number = 0;
  Text title;
  float line_count = 0;
  // Line j of the card is lines[j - 1]. Mutable so that the views of a raw card, which
  // stand for bytes it holds already, can be made where the card is only read.
  mutable std::vector<std::string_view> lines;
  Text text;                 // lines copied out of the file, one after another
  std::vector<bool> copied;  // which lines stand in `text` (empty when none does)
  RawCardLines raw;
};

// How LoadNextCard hands out a card's lines: every card with its views made (kViews), or
// a card whose lines stand plain in the block as its bytes, its views made on demand
// (kRaw), for readers that look at most cards' lines once, in order.
enum class CardForm { kViews, kRaw };

// Where the reader stands between two cards, to come back to.
struct CardDatabaseSpot {
  std::int64_t cards_read = 0;
  std::int64_t file_number = 1;
  std::int64_t last_card_of_file = kCardsPerFile;
  FileSpot titles;
  FileSpot texts;
};

// Reads the card count N from "card.inf", makes sure "card.ovv" holds N titles, then
// opens "cardra.001" (even when N is below 1). A count that rounds to -1 or less fails
// with "Subscript out of range"; too few titles, with "Input past end of file". Titles
// are read one at a time with their cards, so they cost no memory here. `progress` is
// called after every block read from any of the files.
std::variant<CardDatabase, CardFailure> OpenCardDatabase(std::string directory,
                                                         ReadProgress progress = nullptr);

// Loads the next card into `card` (card 1 first; card 31 is the first of "cardra.002").
// A line count that rounds to -1 or less fails with "Subscript out of range"; lines that
// would take more than 16 MiB of memory, or memory that runs out while the card is read,
// with "Out of memory".
std::optional<CardFailure> LoadNextCard(CardDatabase& database, Card& card,
                                        CardForm form = CardForm::kViews);

// The lines of a card in the raw form as the one run of bytes they stand in, each after
// the CR LF of the one before, the last one's CR LF left out.
inline std::string_view RawCardText(const RawCardLines& raw) {
  const std::size_t end = raw.end > raw.first ? raw.end - 2 : raw.first;
  return std::string_view(reinterpret_cast<const char*>(raw.origin) + raw.first, end - raw.first);
}

// The card's lines as views: `card.lines`, made first from the raw form when the card
// was loaded in it. They stay valid until the next card is loaded; memory that runs out
// making them throws std::bad_alloc.
const std::vector<std::string_view>& CardLineViews(const Card& card);

// Whether the collection has a card after those read.
bool HasNextCard(const CardDatabase& database);

// --- For a reader that passes over many cards at once (the listing forms) ---

// The value of a count line that ReadNumberField reads as the whole line, digits alone
// and few enough that their value is exact in single precision (NumericValue reads them
// to the same number): whether it is one. A card whose count line is one, and whose
// lines stand plain in the block, is taken from the block as it stands.
// Inline: a run of quiet cards reads one at every card.
inline bool ReadPlainCount(std::string_view line, std::size_t& value) {
  constexpr std::size_t kMostDigits = 6;
  if (line.empty() || line.size() > kMostDigits) return false;
  value = 0;
  for (const char c : line) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  return true;
}

// The cards that stand plain in the block of the card-text file read last, from the next
// card on: the bytes from `start`, where the next card's count line begins, to `end`,
// where the plain lines end, marked as those of RawCardLines are; at most `most` cards
// may be taken from them, those left in the file and in the collection whose titles
// stand plain in the block of "card.ovv" read last. Valid until the reader moves.
struct PlainCardRun {
  const unsigned char* origin = nullptr;
  const std::uint64_t* line_ends = nullptr;
  const std::uint64_t* colons = nullptr;
  const std::uint64_t* up_to_nine = nullptr;
  std::size_t start = 0;
  std::size_t end = 0;
  std::int64_t most = 0;  // 0 when none may be taken so
  // The titles of those `most` cards as they stand in that block of "card.ovv", each
  // followed by its CR LF; empty when the titles are not read.
  std::string_view titles;
};

// The plain cards ahead of the reader, found without reading: none when the next card is
// the first of its file, or does not begin a plain line of the block read last.
PlainCardRun PlainCardsAhead(const CardDatabase& database);

// Passes over `cards` cards of the run (no more than run.most) with their titles, as
// LoadNextCard would have read them: the next card's count line begins at byte `end`,
// and the cards passed hold `lines` lines, their count lines included.
void PassPlainCards(CardDatabase& database, std::int64_t cards, std::size_t end,
                    std::int64_t lines);

// The reader's position, to come back to with SeekCardDatabase.
CardDatabaseSpot TellCardDatabase(const CardDatabase& database);

// Back to a position told before. The files are read again, each card-text file opened
// again when its first card is due: one that has gone fails with "File not found", one
// that has changed since it was first read with "Path/File access error".
std::optional<CardFailure> SeekCardDatabase(CardDatabase& database, const CardDatabaseSpot& spot);

// --- For a reader that comes back to entries by where they stand (a sorted listing) ---

// Back to a position told before (as SeekCardDatabase) to read titles alone: "card.ovv"
// is opened again, and no card-text file is open afterwards.
std::optional<CardFailure> SeekCardTitles(CardDatabase& database, const CardDatabaseSpot& spot);

// Reads the title of the next card (empty when titles are not read), passing over the
// card without reading its lines. After SeekCardTitles, only ReadNextTitle and the seeks
// may be called.
std::optional<CardFailure> ReadNextTitle(CardDatabase& database, Text& title);

// Opens card-text file `file_number` again by name, one read before: one that has gone
// fails with "File not found", one that has changed since it was first read with
// "Path/File access error".
std::variant<CardFile, CardFailure> ReopenCardTextFile(const CardDatabase& database,
                                                       std::int64_t file_number);

// --- For a reader that goes on after a failure (--check) ---

// OpenCardDatabase without the card-text file: the next LoadNextCard opens "cardra.001".
// With `titles` false, "card.ovv" is neither opened nor read, and every title is empty.
std::variant<CardDatabase, CardFailure> OpenCardCount(std::string directory, bool titles);

// Passes over the rest of the open card-text file, and the cards of the files before
// `file_number` (which comes after the open one) with their titles: the next LoadNextCard
// opens that file at its first card, 30 x (file_number - 1) + 1, and reads that card's
// title. A failure is one of reading the titles passed over.
std::optional<CardFailure> SkipToCardTextFile(CardDatabase& database, std::int64_t file_number);

// For a writer of cards that LoadNextCard must be able to hold: what a line of `length`
// bytes counts for against the memory allowed one card's lines, and that allowance.
std::size_t CardLineMemory(std::size_t length);
std::size_t CardLinesMemoryLimit();
