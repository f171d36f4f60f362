#!/usr/bin/env bash
# Writes a synthetic card collection into a directory: by default at the format's limit,
# 29,970 cards in 999 card-text files (cardra.001 to cardra.999), card.inf and card.ovv,
# CR LF line ends, about 20 MB. FILES sets the number of card-text files, thirty cards
# each; past 999 they are named as the program looks for them: cardra.1000, cardra.1001, … Each card is a few blocks of 3 to 5 body lines (count 2
# to 4), each block with one "Rating: " line, between lines that open no block.
#
# The output is the same on every machine for a given seed: the random numbers come
# from a Lehmer generator written out in awk, not from awk's own rand().
#
# No rating is a dud, so a search for "Equal to DUD" matches nothing and reads every
# rating; a search with Equal, Less and Greater on lists every block.
#
#   scripts/make-bench-collection.sh DIR [FILES [SEED]]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: $0 DIR [FILES [SEED]]" >&2
  exit 2
fi
directory=$1
files=${2:-999}
seed=${3:-1}
if ! [[ $files =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: FILES must be a positive whole number" >&2
  exit 2
fi
mkdir -p "$directory"
cd "$directory"
rm -f card.inf card.ovv cardra.[0-9][0-9][0-9]*

awk -v seed="$seed" -v files="$files" '
# Lehmer generator (MINSTD): every product stays below 2^53, so awk doubles are exact.
function Next() { state = (state * 48271) % 2147483647; return state }
function Pick(n) { return Next() % n }
function Name() { return first[Pick(nfirst)] " " last[Pick(nlast)] }
function Line(text) { printf "%s\r\n", text > file; bytes += length(text) + 2 }

# A written rating from -5 to 5 stars in quarters, never 0; now and then in a form that
# reads the same but is not the written one.
function Rating(    quarters, negative, whole, fraction, text, i) {
  do { quarters = Pick(41) - 20 } while (quarters == 0)
  negative = quarters < 0
  if (negative) quarters = -quarters
  whole = int(quarters / 4)
  fraction = quarters % 4
  text = negative ? "-" : ""
  for (i = 0; i < whole; ++i) text = text "*"
  if (fraction > 0) text = text (Pick(8) == 0 && whole > 0 ? "" : " ") frac[fraction]
  return text
}

function Card(    lines, blocks, b, count, k, n) {
  blocks = 3 + Pick(4)
  n = 0
  for (b = 1; b <= blocks; ++b) {
    count = 2 + Pick(3)
    body[++n] = count
    body[++n] = Name() " vs. " Name() ", " venue[Pick(nvenue)]
    body[++n] = "Round " (1 + Pick(12)) ", " month[Pick(12)] " " (1 + Pick(28)) ", " (1950 + Pick(70))
    for (k = 3; k <= count; ++k) body[++n] = note[Pick(nnote)]
    body[++n] = "Rating: " Rating()
    # Lines between blocks begin with a letter: they open no block and are passed over.
    if (Pick(3) == 0) body[++n] = aside[Pick(naside)]
  }
  Line(n)
  for (k = 1; k <= n; ++k) Line(body[k])
}

BEGIN {
  state = seed % 2147483647
  if (state <= 0) state = 1
  nfirst = split("Aldo Pim Rosa Teo Mira Jonas Ilse Bram Cato Dora Emil Fenna Gus Hedda Ivo Juna Kees Lotte Mads Nell Otto Pia Quin Roos Sem Tess Ulf Vera Wim Xandra Yoram Zita", first, " ")
  nlast = split("Vance Kestrel Albers Brink Corver Dekker Evers Faber Gerrits Hoek Jansma Kuiper Lammers Mulder Nauta Oosting Peeters Rademaker Smit Terpstra Vos Wijnstra Zandbergen", last, " ")
  nvenue = split("Harbor Hall|Old Mill Arena|Riverside Dome|Union Square Gardens|Northgate Pavilion|Canal Street Ballroom|Lakeside Coliseum|Station Road Hall", venue, "|")
  nnote = split("Fast start, both tired by the end|Title defended after a long exchange|Decided on a late counter|Crowd on its feet for the last minute|Slow opening, strong finish|A rematch of last year\047s final|Stopped early after a cut|Judges split two to one", note, "|")
  naside = split("Broadcast only in part|Notes from the local paper|See also the next card|Tape copy of poor quality", aside, "|")
  split("January February March April May June July August September October November December", month, " ")
  frac[1] = "1/4"; frac[2] = "1/2"; frac[3] = "3/4"
  for (i = 0; i < 12; ++i) month[i] = month[i + 1]
  for (i = 0; i < nfirst; ++i) first[i] = first[i + 1]
  for (i = 0; i < nlast; ++i) last[i] = last[i + 1]
  for (i = 0; i < nvenue; ++i) venue[i] = venue[i + 1]
  for (i = 0; i < nnote; ++i) note[i] = note[i + 1]
  for (i = 0; i < naside; ++i) aside[i] = aside[i + 1]

  cards = files * 30
  file = "card.inf"; Line(cards); close(file)
  file = "card.ovv"
  for (c = 1; c <= cards; ++c) Line(venue[Pick(nvenue)] " " month[Pick(12)] " card " c)
  close(file)
  for (f = 1; f <= files; ++f) {
    file = sprintf("cardra.%03d", f)
    for (c = 1; c <= 30; ++c) Card()
    close(file)
  }
  printf "%d cards in %d files, %d bytes\n", cards, files, bytes
}'
