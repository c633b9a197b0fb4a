#!/usr/bin/env python3
"""The manual page of quillon-convert names the options that --help shows.

    manual_matches_help.py PROGRAM MANUAL

Reads the option column of `PROGRAM --help` ("-o, --output DIR") and the
heading of every option paragraph of the manual (the line after ".TP"), and
fails, listing the difference, unless both hold the same options with the
same value names. Exit 1 on a difference.
"""

import re
import subprocess
import sys

FONT = re.compile(r"\\f[BIRP]")
ARGUMENT = re.compile(r'"([^"]*)"|(\S+)')
OPTION = re.compile(r"^-")


def help_options(program):
    text = subprocess.run([program, "--help"], check=True, capture_output=True,
                          text=True).stdout
    options = set()
    for line in text.splitlines():
        stripped = line.strip()
        # An option line starts with its option two to six blanks in (the
        # description's own lines stand further in); its second column
        # (the words) stands two blanks or more after the option itself.
        if re.match(r"^ {2,6}-", line):
            options.add(re.split(r"\s{2,}", stripped)[0])
    return options


def roff_text(line):
    """The words of one roff line as printed, for the font macros used in headings."""
    if not line.startswith("."):
        return FONT.sub("", line).replace("\\-", "-")
    macro, _, rest = line.partition(" ")
    words = [quoted if quoted else bare for quoted, bare in ARGUMENT.findall(rest)]
    # .B and .I set their words apart; .BR, .BI... alternate fonts word to word.
    joined = " ".join(words) if macro in (".B", ".I") else "".join(words)
    return FONT.sub("", joined).replace("\\-", "-").strip()


def manual_options(manual):
    with open(manual, encoding="utf-8") as page:
        lines = page.read().splitlines()
    options = set()
    for before, heading in zip(lines, lines[1:]):
        if before.strip() == ".TP":
            text = roff_text(heading)
            if OPTION.match(text):
                options.add(text)
    return options


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    in_help = help_options(sys.argv[1])
    in_manual = manual_options(sys.argv[2])
    if not in_help:
        print("no options found in --help", file=sys.stderr)
        return 1
    missing = sorted(in_help - in_manual)
    extra = sorted(in_manual - in_help)
    for option in missing:
        print(f"in --help but not in the manual: {option}")
    for option in extra:
        print(f"in the manual but not in --help: {option}")
    print(f"{len(in_help)} options of --help checked against {sys.argv[2]}")
    return 1 if missing or extra else 0


if __name__ == "__main__":
    sys.exit(main())
