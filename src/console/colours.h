// The sixteen PC text colours by name, and the colour schemes the program draws with.
#pragma once

// PC text-mode colour numbers: foregrounds 0-15, backgrounds 0-7.
enum PcColour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kYellow = 14,
  kBrightWhite = 15,
};

// A foreground on a background.
struct Colours {
  int foreground;
  int background;
  bool operator==(const Colours&) const = default;
};

// The program's base colours: every screen starts and ends in them, and the listing's
// body lines are drawn in them.
constexpr Colours kBaseColours{kYellow, kBlue};
// The title bar on row 25.
constexpr Colours kTitleBarColours{kBrightWhite, kRed};
// The rule under the results caption, and each listed card title with its underline.
constexpr Colours kRuleColours{kCyan, kBlue};
constexpr Colours kCardTitleColours{kCyan, kBlue};

// The criteria dialog.
constexpr Colours kDialogColours{kBrightWhite, kCyan};        // margins, frame, labels
constexpr Colours kHotKeyColours{kBrown, kCyan};              // highlighted command letters
constexpr Colours kFieldColours{kBlack, kLightGrey};          // check boxes and rating fields
constexpr Colours kEditingColours{kBrightWhite, kLightGrey};  // a rating field being edited
constexpr Colours kButtonColours{kBrightWhite, kRed};         // button faces
constexpr Colours kButtonLetterColours{kLightGrey, kRed};     // "O" of OK, "C" of Cancel
constexpr Colours kButtonShadowColours{kBlack, kCyan};
constexpr Colours kDialogShadowColours{kBlack, kBlue};
