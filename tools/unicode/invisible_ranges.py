#!/usr/bin/env python3
"""Writes server/functions/InvisibleRanges.h: the code points that show nothing on their own
(marks, format characters, separators, and the fillers fonts draw as blanks), as sorted ranges.
A display name needs at least one character outside them. Run it again with a newer Python to
follow a newer Unicode."""
import sys
import unicodedata

FILLERS = [0x115F, 0x1160, 0x3164, 0xFFA0, 0x2800, 0x034F, 0x180E, 0x17B4, 0x17B5]


def invisible(cp):
    return unicodedata.category(chr(cp)) in ("Mn", "Mc", "Me", "Cf", "Cc", "Zs", "Zl", "Zp") or cp in FILLERS


def main(out):
    ranges, start = [], None
    for cp in range(0x110000):
        if invisible(cp):
            if start is None:
                start = cp
        elif start is not None:
            ranges.append((start, cp - 1))
            start = None
    if start is not None:
        ranges.append((start, 0x10FFFF))
    with open(out, "w") as f:
        f.write("// Made by tools/unicode/invisible_ranges.py (Unicode %s): the code points that show nothing on\n"
                "// their own (marks, format characters, separators, the blank fillers), as sorted ranges.\n"
                "#pragma once\n\n#include <array>\n#include <utility>\n\nnamespace dtserver {\n\n"
                "inline constexpr std::array<std::pair<char32_t, char32_t>, %d> kInvisibleRanges = {{\n"
                % (unicodedata.unidata_version, len(ranges)))
        for a, b in ranges:
            f.write("    {0x%04X, 0x%04X},\n" % (a, b))
        f.write("}};\n\n}  // namespace dtserver\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "server/functions/InvisibleRanges.h")
