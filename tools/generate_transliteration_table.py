#!/usr/bin/env python3
"""Writes src/core/csv/TransliterationTable.cpp: the plain-ASCII replacement of every UTF-16 code unit below
U+2070, which the output transforms use when a list leaves the program without diacritics.

Run it from anywhere; it writes the file next to its header. `--check` compares instead of writing and
exits with 1 when the committed file is out of date. Standard library only.
"""

import argparse
import pathlib
import sys
import unicodedata

SIZE = 0x2070
MAX_LENGTH = 4
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "src" / "core" / "csv" / "TransliterationTable.cpp"

DQ = '"'
E = ""  # the character disappears

table = [None] * SIZE


def put(first, values):
    """Places `values` at first, first + 1, ...; every value must be still open."""
    for offset, value in enumerate(values):
        code = first + offset
        assert table[code] is None, f"U+{code:04X} given twice"
        table[code] = value


def put_range(first, last, value):
    put(first, [value] * (last - first + 1))


def put_rows(first, rows):
    """Places rows of sixteen entries each, so a slip in copying shows up as a wrong row length."""
    for index, row in enumerate(rows):
        assert len(row) == 16, f"row U+{first + 16 * index:04X} has {len(row)} entries"
        put(first + 16 * index, row)


def put_pairs(first, pairs):
    """Capital and small letter alternate: each pair is (capital, small)."""
    for capital, small in pairs:
        put(first, [capital, small])
        first += 2


# Control characters (tab and line breaks included), the ASCII characters themselves, the C1 controls.
put_range(0x0000, 0x001F, E)
put(0x0020, [chr(c) for c in range(0x20, 0x7F)])
put(0x007F, [E])
put_range(0x0080, 0x009F, E)

# Latin-1 Supplement.
put_rows(0x00A0, [
    [E, "i", "c", "L", "$", "Y", "|", "S", DQ, "(c)", "a", "<<", "-", E, "(R)", "-"],
    ["o", "+/-", "2", "3", "'", "u", "P", ".", ",", "1", "o", ">>", "1/4", "1/2", "3/4", "?"],
    ["A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I"],
    ["D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "P", "ss"],
    ["a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i"],
    ["d", "n", "o", "o", "o", "o", "o", "-", "o", "u", "u", "u", "u", "y", "p", "y"],
])

# Latin Extended-A: the compatibility decomposition without its combining marks; these letters have none
# that ends in plain ASCII.
LATIN_A_OWN = {
    0x0110: "D", 0x0111: "d", 0x0126: "H", 0x0127: "h", 0x0131: "i", 0x0138: "k", 0x013F: "L", 0x0140: "l",
    0x0141: "L", 0x0142: "l", 0x0149: "n", 0x014A: "N", 0x014B: "n", 0x0152: "OE", 0x0153: "oe",
    0x0166: "T", 0x0167: "t",
}
assert len(LATIN_A_OWN) == 17


def without_marks(code):
    decomposed = unicodedata.normalize("NFKD", chr(code))
    return "".join(c for c in decomposed if not unicodedata.combining(c))


for code in range(0x0100, 0x0180):
    plain = without_marks(code)
    if plain.isascii():
        assert code not in LATIN_A_OWN, f"U+{code:04X} decomposes to ASCII but has its own entry"
        put(code, [plain])
    else:
        assert code in LATIN_A_OWN, f"U+{code:04X} decomposes to {plain!r}, which is not ASCII"
        put(code, [LATIN_A_OWN[code]])

# Latin Extended-B.
put_rows(0x0180, [
    [E, "B", "B", "b", "B", "b", "O", "C", "c", "D", "D", "D", "d", "d", "E", "E"],
    ["E", "F", "f", "G", "G", "hv", "I", "I", "K", "k", "l", "L", "M", "N", "n", "O"],
    ["O", "o", "OI", "oi", "P", "p", "R", "S", "s", "S", "s", "t", "T", "t", "T", "U"],
    ["u", "U", "V", "Y", "y", "Z", "z", "Z", "Z", "z", "z", "2", "5", "5", "3", "w"],
    ["|", "|", "|", "!", E, E, E, E, E, E, E, E, E, "A", "a", "I"],
    ["i", "O", "o", "U", "u", "U", "u", "U", "u", "U", "u", "U", "u", "e", "A", "a"],
    ["A", "a", "AE", "ae", "G", "g", "G", "g", "K", "k", "O", "o", "O", "o", "Z", "z"],
    ["j", "DZ", "Dz", "dz", "G", "g", "HV", "W", "N", "n", "A", "a", "AE", "ae", "O", "o"],
    ["A", "a", "A", "a", "E", "e", "E", "e", "I", "i", "I", "i", "O", "o", "O", "o"],
    ["R", "r", "R", "r", "U", "u", "U", "u", "S", "s", "T", "t", "Z", "z", "H", "h"],
    ["N", "d", "OU", "ou", "Z", "z", "A", "a", "E", "e", "O", "o", "O", "o", "O", "o"],
    ["O", "o", "Y", "y", "l", "n", "t", "j", "db", "qp", "A", "C", "c", "L", "T", "s"],
    ["z", "?", E, "B", "U", "A", "E", "e", "J", "j", "Q", "q", "R", "r", "Y", "y"],
])

# IPA Extensions: the Latin letter each phonetic letter is drawn from (small capitals as capitals), the
# usual digraph where it stands for a sound written with two letters, "?" for the glottal stops.
put_rows(0x0250, [
    ["a", "a", "a", "b", "o", "c", "d", "d", "e", "e", "e", "e", "e", "e", "e", "j"],
    ["g", "g", "G", "g", "o", "h", "h", "h", "i", "i", "I", "l", "l", "l", "lz", "m"],
    ["m", "m", "n", "n", "N", "o", "OE", "o", "f", "r", "r", "r", "r", "r", "r", "r"],
    ["R", "R", "s", "sh", "j", "s", "sh", "t", "t", "u", "u", "v", "v", "w", "y", "Y"],
    ["z", "z", "zh", "zh", "?", "?", "?", "?", "O", "B", "e", "G", "H", "j", "k", "L"],
    ["q", "?", "?", "dz", "j", "dz", "ts", "ch", "tc", "fn", "ls", "lz", "ww", "?", "h", "h"],
])

# Spacing Modifier Letters: superscript letters as their letter, primes and half rings as apostrophes,
# spacing accents as the ASCII sign they resemble (as the degree sign gives "o"), tone bars as "|".
put_rows(0x02B0, [
    ["h", "h", "j", "r", "r", "r", "R", "w", "y", "'", DQ, "'", "'", "'", "'", "'"],
    ["?", "?", "<", ">", "^", "v", "^", "v", "'", "-", "'", "`", ",", "_", ",", ","],
    [":", ".", "'", "'", "^", "v", "+", "-", "u", ".", "o", ",", "~", DQ, "r", "x"],
    ["g", "l", "s", "x", "?", "|", "|", "|", "|", "|", "|", "|", "v", "=", DQ, "v"],
    ["^", "<", ">", "o", "`", DQ, DQ, "~", ":", "[", "]", "[", "]", "_", "_", "<"],
])

# Combining diacritical marks: a decomposed accent disappears and its base letter stays.
put_range(0x0300, 0x036F, E)

# Greek and Coptic, as the radios' users have always received it (not the usual romanisation).
put_rows(0x0370, [
    ["H", "h", "?", "?", E, E, "Y", "y", E, E, ".", "s", "s", "s", "?", "J"],
    ["A", "E", "H", "L", "O", "Y", "A", ".", "E", "H", "I", E, "O", E, "Y", "O"],
    ["i", "A", "b", "g", "d", "e", "z", "E", "TH", "I", "K", "L", "M", "N", "x", "O"],
    ["P", "R", E, "S", "T", "Y", "Ph", "Ch", "ps", "o", "i", "u", "a", "e", "e", "i"],
    ["y", "a", "y", "o", "d", "e", "z", "i", "th", "i", "k", "l", "m", "n", "x", "o"],
    ["p", "r", "s", "s", "t", "u", "ph", "ch", "ps", "o", "i", "y", "o", "y", "o", "E"],
    ["B", "T", "Y", "Y", "Y", "Ph", "P", "k", "K", "k", "S", "s", "D", "d", "K", "k"],
    ["s", "s", "S", "s", "F", "f", "K", "k", "H", "h", "G", "g", "S", "s", "D", "d"],
    ["k", "ro", "s", "th", "y", "th", "e", "S", "s", "L", "L", "s", "p", "C ", "c", "c"],
])

# Cyrillic: the Russian, Ukrainian, Belarusian, Serbian and Macedonian letters; hard and soft signs vanish.
put_rows(0x0400, [
    ["E", "E", "D", "G", "YE", "Z", "I", "YI", "J", "L", "N", "C", "K", "I", "U", "D"],
    ["A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "Y", "K", "L", "M", "N", "O", "P"],
    ["R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", E, "Y", E, "E", "Yu", "Ya"],
    ["a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p"],
    ["r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", E, "y", E, "e", "yu", "ya"],
    ["e", "e", "d", "g", "ye", "z", "i", "yi", "j", "l", "n", "c", "k", "i", "u", "d"],
])

# Historic and non-Slavic Cyrillic letters: the letter of the Russian alphabet they are built on, or the
# sound they stand for where that reads better; numeric signs and combining marks vanish.
put_pairs(0x0460, [
    ("O", "o"), ("E", "e"), ("Ye", "ye"), ("Ya", "ya"), ("Ye", "ye"), ("U", "u"), ("Yu", "yu"),
    ("Ks", "ks"), ("Ps", "ps"), ("F", "f"), ("Y", "y"), ("Y", "y"), ("U", "u"), ("O", "o"), ("O", "o"),
    ("Ot", "ot"), ("Q", "q"),
])
put_range(0x0482, 0x0489, E)
put_pairs(0x048A, [
    ("Y", "y"), (E, E), ("R", "r"), ("G", "g"), ("Gh", "gh"), ("G", "g"), ("Zh", "zh"), ("Z", "z"),
    ("K", "k"), ("K", "k"), ("K", "k"), ("K", "k"), ("Ng", "ng"), ("Ng", "ng"), ("P", "p"), ("O", "o"),
    ("S", "s"), ("T", "t"), ("U", "u"), ("U", "u"), ("H", "h"), ("Ts", "ts"), ("Ch", "ch"), ("Ch", "ch"),
    ("H", "h"), ("Ch", "ch"), ("Ch", "ch"),
])
put(0x04C0, ["I"])
put_pairs(0x04C1, [("Zh", "zh"), ("K", "k"), ("L", "l"), ("Ng", "ng"), ("N", "n"), ("Ch", "ch"), ("M", "m")])
put(0x04CF, ["i"])
put_pairs(0x04D0, [
    ("A", "a"), ("A", "a"), ("Ae", "ae"), ("E", "e"), ("E", "e"), ("E", "e"), ("Zh", "zh"), ("Z", "z"),
    ("Dz", "dz"), ("I", "i"), ("I", "i"), ("O", "o"), ("O", "o"), ("O", "o"), ("E", "e"), ("U", "u"),
    ("U", "u"), ("U", "u"), ("Ch", "ch"), ("G", "g"), ("Y", "y"), ("G", "g"), ("H", "h"), ("H", "h"),
])
put_pairs(0x0500, [
    ("D", "d"), ("Dj", "dj"), ("Zj", "zj"), ("Dz", "dz"), ("Lj", "lj"), ("Nj", "nj"), ("Sj", "sj"),
    ("Tj", "tj"), ("E", "e"), ("L", "l"), ("Lh", "lh"), ("Rh", "rh"), ("Ya", "ya"), ("Q", "q"), ("W", "w"),
    ("K", "k"), ("L", "l"), ("N", "n"), ("P", "p"), ("H", "h"), ("N", "n"), ("Dz", "dz"), ("Ch", "ch"),
    ("L", "l"),
])

# Armenian: the common romanisation, kept to two letters; punctuation as its ASCII look-alike.
ARMENIAN_LETTERS = ["A", "B", "G", "D", "E", "Z", "E", "Y", "T", "Zh", "I", "L", "Kh", "Ts", "K", "H",
                    "Dz", "Gh", "Ch", "M", "Y", "N", "Sh", "Vo", "Ch", "P", "J", "R", "S", "V", "T", "R",
                    "Ts", "U", "P", "K", "O", "F"]
assert len(ARMENIAN_LETTERS) == 0x0556 - 0x0531 + 1
put(0x0530, [E])
put(0x0531, ARMENIAN_LETTERS)
put(0x0557, [E, E])
put_range(0x0559, 0x055F, "'")
put(0x0560, ["a"])
small = [letter.lower() for letter in ARMENIAN_LETTERS]
small[0x0578 - 0x0561] = "o"  # vo is "o" inside a word, where the small letter stands
put(0x0561, small)
put(0x0587, ["ev", E, ":", "-"])
put_range(0x058B, 0x058F, E)

# Hebrew: one capital letter per consonant; the points, accents and the first three letters give "?".
put(0x0590, [E])
put_range(0x0591, 0x05C7, "?")
put_range(0x05C8, 0x05CF, E)
put_range(0x05D0, 0x05D2, "?")
put(0x05D3, ["D", "H", "V", "Z", "H", "T", "Y", "K", "K", "L", "M", "M", "N", "N", "S", "A", "P", "P",
             "C", "C", "Q", "R", "S", "T"])
put_range(0x05EB, 0x05EE, E)
put_range(0x05EF, 0x05F2, "?")
put(0x05F3, ["'", DQ])
put_range(0x05F5, 0x05FF, E)

# Arabic to Greek Extended, Latin Extended Additional included: nothing a radio can show.
put_range(0x0600, 0x1FFF, "?")

# General Punctuation: typographic spaces, joiners and direction marks vanish.
put_rows(0x2000, [
    [E] * 16,
    ["-", "-", "-", "-", "-", "-", "||", "=", "'", "'", ",", "'", DQ, DQ, ",", DQ],
    ["+", "++", ".", ".", ".", "..", "...", ".", E, E, E, E, E, E, E, E],
    ["%", "%%", "'", DQ, DQ, "'", DQ, DQ + "'", "^", "<", ">", "*", "!!", "?", "-", "_"],
    ["^", "#", "*", "-", "/", "[", "]", "??", "?!", "!?", "&", "?", ".", ".", "*", ";"],
    ["@", "*", "%", "~", "^", "*", "{", DQ + DQ, "o", "x", ":", "o", "+", "|", "|", E],
    [E] * 16,
])


def check():
    for code, value in enumerate(table):
        assert value is not None, f"U+{code:04X} has no entry"
        assert len(value) <= MAX_LENGTH, f"U+{code:04X} {value!r} is too long"
        assert all(0x20 <= ord(c) <= 0x7E for c in value), f"U+{code:04X} {value!r} is not printable ASCII"
    # Entries chosen here rather than given one by one stay short.
    for code in list(range(0x0250, 0x0300)) + list(range(0x0460, 0x0600)):
        assert len(table[code]) <= 2, f"U+{code:04X} {table[code]!r} is longer than two letters"


def literal(value):
    text = ""
    for c in value:
        if c in '"\\':
            text += "\\" + c
        elif c == "?" and text.endswith("?"):
            text += "\\?"  # never a trigraph, whatever the compiler's mode
        else:
            text += c
    return '"' + text + '"'


def render():
    lines = [
        "// Generated by tools/generate_transliteration_table.py: change the script and run it again rather",
        "// than editing this file.",
        '#include "core/csv/TransliterationTable.h"',
        "",
        "// clang-format off",
        "const char transliterationTable[TransliterationTableSize][TransliterationEntrySize] = {",
    ]
    for first in range(0, SIZE, 16):
        row = ", ".join(literal(value) for value in table[first:first + 16])
        lines.append(f"    /* U+{first:04X} */ {row},")
    lines += ["};", "// clang-format on", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed file, write nothing")
    arguments = parser.parse_args()

    check()
    text = render()
    if arguments.check:
        current = OUTPUT.read_text(encoding="ascii") if OUTPUT.exists() else ""
        if current != text:
            print(f"{OUTPUT} is out of date; run {pathlib.Path(__file__).name}", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text, encoding="ascii", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
