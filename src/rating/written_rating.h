// Whether a rating text says what it reads as, decided without building the written form:
// the scan asks it of every "Rating: " line it meets.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether the text reads as what it says: it is the written form of the rating it reads
// as (FormatRating(ParseRating(text)) == text), or that form with the blank in front of
// its fraction left out ("**1/2"), which ParseRating puts back (InsertFractionSpace).
// "DUD", "*", "-** 1/4", " 3/4" and "***1/2" do; "**1/3" (five stars), "2 stars", "-",
// "-DUD" and the empty text do not.
bool ReadsAsWritten(std::string_view text);

namespace written_rating_detail {

// The texts of one to eight bytes that read as written, each as the word of its bytes
// (little-endian, zeros after it), placed by a multiplicative hash: the multiplier is the
// first tried that gives every text a slot of its own. Beside each, its value.
struct ShortRatingTable {
  static constexpr int kSlotBits = 10;
  std::uint64_t multiplier = 0;
  std::array<std::uint64_t, std::size_t{1} << kSlotBits> slots{};
  std::array<float, std::size_t{1} << kSlotBits> values{};

  constexpr std::size_t SlotOf(std::uint64_t word) const {
    return static_cast<std::size_t>((word * multiplier) >> (64 - kSlotBits));
  }
};

constexpr ShortRatingTable MakeShortRatingTable() {
  std::array<std::uint64_t, 96> words{};
  std::array<float, 96> values{};
  std::size_t count = 0;
  const auto add = [&](std::string_view text, float value) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    values[count] = value;
    words[count++] = word;
  };
  add("DUD", 0);
  constexpr std::string_view kFractions[] = {"", "1/4", "1/2", "3/4", " 1/4", " 1/2", " 3/4"};
  constexpr float kFractionValues[] = {0, 0.25f, 0.5f, 0.75f, 0.25f, 0.5f, 0.75f};
  for (const std::string_view minus : {std::string_view(""), std::string_view("-")}) {
    for (std::size_t stars = 0; stars <= 8; ++stars) {
      for (std::size_t f = 0; f < std::size(kFractions); ++f) {
        const std::string_view fraction = kFractions[f];
        if (stars == 0 && fraction.empty()) continue;  // "-" and the empty text do not
        if (minus.size() + stars + fraction.size() > 8) continue;
        std::array<char, 8> text{};
        std::size_t length = 0;
        for (const char c : minus) text[length++] = c;
        for (std::size_t k = 0; k < stars; ++k) text[length++] = '*';
        for (const char c : fraction) text[length++] = c;
        const float value = static_cast<float>(stars) + kFractionValues[f];
        add(std::string_view(text.data(), length), minus.empty() ? value : -value);
      }
    }
  }
  ShortRatingTable table;
  for (std::uint64_t multiplier = 0x9e3779b97f4a7c15;; multiplier += 0x3c6ef372fe94f82a) {
    table.multiplier = multiplier | 1;
    table.slots = {};
    table.values = {};
    bool apart = true;
    for (std::size_t k = 0; k < count && apart; ++k) {
      const std::size_t slot = table.SlotOf(words[k]);
      apart = table.slots[slot] == 0;
      table.slots[slot] = words[k];
      table.values[slot] = values[k];
    }
    if (apart) return table;
  }
}

inline constexpr ShortRatingTable kShortRatings = MakeShortRatingTable();

}  // namespace written_rating_detail

// ReadsAsWritten for a text of `n` bytes, n at most eight, given as the eight bytes from
// its first on read as one little-endian word (the bytes after it are any): a look in a
// table of the texts that read as written, without a branch. The scan asks it of ratings
// of every form in turn, and a branch on their bytes is guessed wrong every few lines.
// When it reads as written, `value` is its value, the one ParseRating gives it.
inline bool ShortWrittenRatingValue(std::uint64_t eight, std::size_t n, float& value) {
  static_assert(std::endian::native == std::endian::little);
  using written_rating_detail::kShortRatings;
  const std::uint64_t word = n == 0 ? 0 : eight & (~std::uint64_t{0} >> (64 - 8 * n));
  // No text in the table has a zero byte: the text is its word's bytes up to the last
  // that is not zero, and must be n long.
  const auto length = static_cast<std::size_t>(71 - std::countl_zero(word | 1)) / 8;
  const std::size_t slot = kShortRatings.SlotOf(word);
  value = kShortRatings.values[slot];
  // An empty slot holds 0, the word of no text in the table.
  return (kShortRatings.slots[slot] == word) & (length == n) & (word != 0);
}

// ShortWrittenRatingValue for a text of nine bytes, its first byte `first` and the eight
// after it read as `rest`. A written form of nine bytes is "-" or "*" in front of one of
// eight that does not begin with "-": "-**** 1/4" is minus "**** 1/4", "***** 1/2" one
// star more than "**** 1/2".
inline bool NineByteWrittenRatingValue(unsigned char first, std::uint64_t rest, float& value) {
  float after = 0;
  const bool written = ShortWrittenRatingValue(rest, 8, after) && (rest & 0xFF) != '-';
  value = first == '-' ? -after : after + 1.0f;
  return written & ((first == '-') | (first == '*'));
}

// ShortWrittenRatingValue without the value.
inline bool ShortReadsAsWritten(std::uint64_t eight, std::size_t n) {
  float value = 0;
  return ShortWrittenRatingValue(eight, n, value);
}
