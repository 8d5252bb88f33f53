#!/usr/bin/env python3
"""One text of the pseudo-language, from standard input to standard output:
its letters accented and the whole some 40% longer, so that a test run in it
shows which caption would overflow or lose a glyph in a long translation.
Format directives (%s, %d, %1$s, %%) and line breaks stay as they are, and
every accent is one the game's Latin fonts carry. msgfilter runs it once per
message (tools/catalogs.sh)."""
import math
import re
import sys

ACCENTS = str.maketrans("aeiouycnAEIOUYCN", "áéíöüýçñÅÉÎÖÜÝÇÑ")
DIRECTIVE = re.compile(r"%(?:%|[0-9]+\$[sd]|[sd])")


def pseudo(text):
    if not text:
        return text
    parts, last = [], 0
    for m in DIRECTIVE.finditer(text):
        parts.append(text[last:m.start()].translate(ACCENTS))
        parts.append(m.group(0))
        last = m.end()
    parts.append(text[last:].translate(ACCENTS))
    body = "".join(parts)
    # 40% more, as words of up to four letters, so a long caption can still wrap.
    extra = math.ceil(len(text) * 0.4)
    pad = []
    while extra > 0:
        word = "ëÿïä"[:min(4, max(1, extra - 1))]
        pad.append(word)
        extra -= len(word) + 1
    return body + " " + " ".join(pad) if pad else body


if __name__ == "__main__":
    sys.stdout.write(pseudo(sys.stdin.read()))
