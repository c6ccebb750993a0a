#!/usr/bin/python3
"""The text the programs show for an English text, in Japanese, from the catalogue.

    shown_text.py CATALOGUE TEXT   prints the translation of TEXT in CATALOGUE (a .ts file)

A TEXT that is the first line of a longer text stands for it and gets the first line of its
translation (a message box's first line is what the desktop check reads); one that a source with
places (%1, %2) reads as gets the translation with the same values in them. Exits 1 when the
catalogue has no translation for TEXT.
"""
import re
import sys
import xml.etree.ElementTree as tree


def filled(source, translation, text):
    """The translation with the values TEXT has in the places of source, or None."""
    pattern = re.sub(r"%(\d)", lambda place: f"(?P<p{place.group(1)}>.+?)", re.escape(source))
    match = re.fullmatch(pattern, text)
    if match is None:
        return None
    return re.sub(r"%(\d)", lambda place: match.group(f"p{place.group(1)}"), translation)


def translated(catalogue, text):
    """The translation of TEXT as the windows show it, or None."""
    partial = None
    for message in tree.parse(catalogue).iter("message"):
        source = message.find("source").text or ""
        translation = message.find("translation").text or ""
        if not translation:
            continue
        if source == text:
            return translation
        if partial is None and "\n" in source and source.split("\n")[0] == text:
            partial = translation.split("\n")[0]
        if partial is None and "%" in source:
            partial = filled(source, translation, text)
    if partial is None:
        # A message with a bracketed result: its two parts, a space before the bracket kept.
        found = re.fullmatch(r"(.*?)( *)\((.*)\)", text)
        if found and found.group(1):
            prefix = translated(catalogue, found.group(1))
            result = translated(catalogue, found.group(3)) or found.group(3)
            if prefix is not None:
                partial = f"{prefix}{found.group(2)}({result})"
    return partial


def main():
    text = translated(sys.argv[1], sys.argv[2])
    if text is None:
        print(f"shown_text.py: no translation of {sys.argv[2]!r}", file=sys.stderr)
        return 1
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
