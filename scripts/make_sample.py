#!/usr/bin/env python3
"""Writes the sample card collection of examples/sample.

The Saltmarsh Grappling Circuit is made up for this project: every name, venue and
match in it is invented. The output is the same on every run (a fixed seed), so the
files can be regenerated and compared.

    scripts/make_sample.py [DIR]      (default: examples/sample next to this script)

What the collection holds, so that a search shows every side of the card format:
- 42 cards: cardra.001 holds cards 1-30, cardra.002 cards 31-42; CR LF line ends.
- every card is a count line and that many lines; inside, blocks open with a count
  line m (a number at the start of a line, outside any block) and hold m + 1 body
  lines; headers, notes and empty lines between blocks begin with no number;
- every written rating from "-**" to "*****" in quarter steps, "DUD" among them;
- blocks without a rating, a block with two "Rating: " lines, a block with an empty
  body line, a body line that begins with a number, a listed line wider than the
  screen, lines that look like ratings but are not ("Rating (booth): ..."), a card
  with no lines at all and cards without a single rated match;
- titles with commas and quotation marks.
"""

import os
import random
import sys

CARDS_PER_FILE = 30
CARD_COUNT = 42

FIRST = ["Aldo", "Pim", "Orrin", "Tamsin", "Bram", "Ilse", "Corvin", "Maeve", "Dace",
         "Wren", "Halvard", "Juno", "Osric", "Petra", "Quill", "Rhosyn", "Sable", "Tobin",
         "Ulla", "Vesna", "Yorick", "Zella", "Edric", "Fenna", "Garrow", "Hesper"]
LAST = ["Vance", "Kestrel", "Duskwell", "Rook", "Tallow", "Marrow", "Quarry", "Ashgrove",
        "Pellin", "Stroud", "Brackwater", "Thorne", "Lorimer", "Fairhollow", "Gallis",
        "Merrow", "Oakhurst", "Penhale", "Saltash", "Venner", "Wyck", "Crane"]
TEAMS = ["the Tide Hounds", "the Lamplighters", "the Brine Sisters", "the Gullwing Pair",
         "the Quay Brothers", "the Fog Bells"]
VENUES = [("Harbor Hall", "Portlen"), ("Lantern Pavilion", "Greywick"),
          ("the Net Loft", "Saltmarsh"), ("Cooper's Barn", "Eastmere"),
          ("the Old Ropeworks", "Callow Bay"), ("Tidegate Arena", "Portlen"),
          ("the Parish Hall", "Wendle")]
FINISHES = ["Won with the Harbor Lock.", "Won by pinfall after a rolling cradle.",
            "Ended by count-out at the barricade.", "Double disqualification.",
            "Submission to a heel hook.", "Pinned with feet on the ropes.",
            "Time-limit draw.", "Referee stopped it after a cut."]
NOTES = ["Notes: the house lights failed during the opener.",
         "Notes: a crowd of about four hundred, loud all night.",
         "Notes: the ring was a foot smaller than usual.",
         "Notes: commentary by Hesper Gallis and Tobin Wyck.",
         "Notes: rain came through the roof over the hard camera.",
         "Attendance was low; the crowd was quiet until the main event."]
TITLE_MATCHES = ["Saltmarsh Heavyweight Title", "Lantern Cup, first round", "Lantern Cup, semi-final",
                 "Breakwater Openweight Title"]


def written_rating(quarters):
    """The written form of a rating of quarters / 4 stars."""
    if quarters == 0:
        return "DUD"
    sign = "-" if quarters < 0 else ""
    whole, fraction = divmod(abs(quarters), 4)
    return sign + "*" * whole + ["", " 1/4", " 1/2", " 3/4"][fraction]


class Collection:
    def __init__(self, seed):
        self.random = random.Random(seed)
        # Every written rating from -2 to 5 stars appears at least once; the rest are
        # drawn around the usual two to four stars.
        self.pending = list(range(-8, 21))
        self.random.shuffle(self.pending)

    def rating(self):
        if self.pending:
            return written_rating(self.pending.pop())
        return written_rating(self.random.choice(
            [4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, -2]))

    def name(self):
        return self.random.choice(FIRST) + " " + self.random.choice(LAST)

    def opponents(self, choose):
        first = choose()
        second = choose()
        while second == first:
            second = choose()
        return first, second

    def match(self, venue):
        kind = self.random.randrange(6)
        if kind == 0:
            first, second = self.opponents(lambda: self.random.choice(TEAMS))
            stake = "Coastal Tag Team Titles" if self.random.randrange(3) == 0 else venue
            return f"{first[0].upper()}{first[1:]} vs. {second}, {stake}"
        first, second = self.opponents(self.name)
        if kind == 1:
            return f"{first} vs. {second} ({self.random.choice(TITLE_MATCHES)})"
        return f"{first} vs. {second}, {venue}"

    def block(self, venue):
        """One block as its body lines: count line, then count + 1 lines."""
        kind = self.random.randrange(10)
        if kind <= 3:
            body = [self.match(venue), "Rating: " + self.rating()]
        elif kind <= 6:
            body = [self.match(venue), self.random.choice(FINISHES),
                    "Rating: " + self.rating()]
        elif kind == 7:
            body = [self.match(venue), "2 falls to 1; every fall under ten minutes.",
                    self.random.choice(FINISHES), "Rating: " + self.rating()]
        elif kind == 8:
            body = [self.match(venue), "", "Rating: " + self.rating()]
        else:
            caller, called = self.opponents(self.name)
            body = [f"Interview: {caller} calls out {called}.",
                    "Rating (booth): ***, not a match, so not rated here."]
        return [str(len(body) - 1)] + body

    def card(self, number):
        venue, town = VENUES[number % len(VENUES)]
        lines = [f"Saltmarsh Grappling Circuit - {venue}, {town}",
                 f"Taped on a {self.random.choice(['Friday', 'Saturday', 'Sunday'])} "
                 f"night; card number {number}."]
        if number % 3 == 0:
            lines.append(self.random.choice(NOTES))
        lines.append("")
        for _ in range(self.random.randint(3, 6)):
            lines += self.block(venue)
        return lines


def special_cards(collection):
    """Cards written out by hand, by card number."""
    return {
        # No lines at all.
        7: [],
        # Notes and an unrated segment only: nothing on this card is ever listed.
        12: ["Saltmarsh Grappling Circuit - Cooper's Barn, Eastmere",
             "Fan gathering; no matches were taped.",
             "",
             "1",
             "Signing table with Maeve Ashgrove and Corvin Thorne.",
             "Questions from the crowd for an hour.",
             "Notes: the Lantern Cup brackets were drawn at the end."],
        # A rematch restarted in the same block: two ratings, each listed on its own.
        18: ["Saltmarsh Grappling Circuit - the Old Ropeworks, Callow Bay",
             "",
             "3",
             "Aldo Vance vs. Pim Kestrel (Saltmarsh Heavyweight Title)",
             "Rating: *** 1/4",
             "Restarted at once after the top rope snapped:",
             "Rating: **** 1/2",
             "1",
             "Orrin Duskwell vs. Tamsin Rook vs. Bram Tallow vs. Ilse Marrow, four-corner "
             "elimination for a place in the Lantern Cup",
             "Rating: *** 3/4",
             "1",
             "The Fog Bells vs. the Quay Brothers, Callow Bay",
             "Rating: DUD",
             "Notes: the main event went almost an hour."],
        # Every match ended badly.
        25: ["Saltmarsh Grappling Circuit - Tidegate Arena, Portlen",
             "The power went out twice; matches were cut short.",
             "",
             "1",
             "Quill Stroud vs. Sable Penhale, Tidegate Arena",
             "Rating: -**",
             "2",
             "Zella Venner vs. Edric Crane, Tidegate Arena",
             "Both were counted out in the dark.",
             "Rating: -* 1/2",
             "2",
             "Dace Lorimer vs. Wren Saltash, Tidegate Arena",
             "Stopped when the lights failed a second time.",
             "Rating: DUD"],
        # Only an announcement: no rated entry.
        33: ["Saltmarsh Grappling Circuit - Lantern Pavilion, Greywick",
             "Card called off after a storm flooded the car park.",
             "Refunds at the door of Harbor Hall next week."],
        # The last card holds the best match of the season.
        CARD_COUNT: ["Saltmarsh Grappling Circuit - Harbor Hall, Portlen",
                     "Season finale.",
                     "",
                     "2",
                     "Maeve Ashgrove vs. Halvard Brackwater (Lantern Cup final)",
                     "Went the full sixty minutes; Ashgrove won in the last ten seconds.",
                     "Rating: *****",
                     "1",
                     "Juno Fairhollow vs. Osric Oakhurst, Harbor Hall",
                     "Rating: **** 3/4"],
    }


def titles():
    names = []
    for number in range(1, CARD_COUNT + 1):
        venue, town = VENUES[number % len(VENUES)]
        names.append(f"Saltmarsh Circuit #{number} - {venue}, {town}")
    names[6] = "Saltmarsh Circuit #7 - cancelled, no card"
    names[11] = '"Meet the Grapplers" fan day, Eastmere'
    names[17] = 'Saltmarsh Circuit #18 - "Ropeworks Riot", Callow Bay'
    names[32] = "Saltmarsh Circuit #33 - Greywick (called off)"
    names[CARD_COUNT - 1] = "Saltmarsh Circuit #42 - Season Finale, Harbor Hall"
    return names


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "examples",
                                                                     "sample")
    os.makedirs(directory, exist_ok=True)
    collection = Collection(seed=1985)
    special = special_cards(collection)
    cards = []
    # Hand-written cards are placed first and the ratings they use are taken out of the
    # generated ones, so all written ratings still appear.
    for number in range(1, CARD_COUNT + 1):
        cards.append(special[number] if number in special else None)
    for number in range(1, CARD_COUNT + 1):
        if cards[number - 1] is None:
            cards[number - 1] = collection.card(number)
    assert not collection.pending, "not every rating was used"

    files = {"card.inf": crlf([str(CARD_COUNT)]), "card.ovv": crlf(titles())}
    for first in range(0, CARD_COUNT, CARDS_PER_FILE):
        lines = []
        for card in cards[first:first + CARDS_PER_FILE]:
            lines += [str(len(card))] + card
        files[f"cardra.{first // CARDS_PER_FILE + 1:03d}"] = crlf(lines)
    for name, data in files.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
