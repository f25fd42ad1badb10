#!/usr/bin/env python3
"""Writes the seed corpus and the dictionary of the state fuzzer.

Run from this directory: python3 make_corpus.py
Seeds: valid saved states and the damaged kinds a host or an old project
file can bring.
"""
import os
import random
import re
import struct

PARAMETER_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Source", "ParameterTable.h")


def parameter_rows():
    """(name, start value) of every row of the processor's parameter table, in index order."""
    with open(PARAMETER_TABLE) as f:
        source = f.read()
    table = source[source.index("rows[] = {"):]
    table = table[:table.index("};")]
    return re.findall(r'\{ "(\w+)",\s*([0-9.]+),', table)


def saved_value_text(value):
    """A start value as a saved state writes it: the float's "%.9g"."""
    return "%.9g" % struct.unpack("f", struct.pack("f", float(value)))[0]


ROWS = parameter_rows()
NAMES = [name for name, _ in ROWS]
DEFAULTS = [saved_value_text(value) for _, value in ROWS]
MAGIC = 0x21324356


def text(values, tag="KTBOMBRSETTINGS", skip=()):
    attributes = "".join(' %s="%s"' % (n, v) for n, v in zip(NAMES, values) if n not in skip)
    return "<%s%s/>" % (tag, attributes)


def block(body, length=None, magic=MAGIC, tail=b"\0\0"):
    data = body.encode("utf-8") if isinstance(body, str) else body
    return struct.pack("<Ii", magic, len(data) if length is None else length) + data + tail


def random_float_text(rng):
    return "%.9g" % struct.unpack("f", struct.pack("f", rng.random()))[0]


def main():
    rng = random.Random(3)
    seeds = {
        "default": block(text(DEFAULTS)),
        "varied": block(text([random_float_text(rng) for _ in NAMES])),
        "framework-form": block('<?xml version="1.0" encoding="UTF-8"?>\n\n' + text(DEFAULTS) + "\n", tail=b"\0"),
        "missing-tape": block(text(DEFAULTS, skip=("Tape",))),
        "not-numbers": block(text(DEFAULTS[:20] + ["abc", "nan", "1e999", "-inf", " 0.5", "0.5x"])),
        "outside-range": block(text(DEFAULTS[:20] + ["1.5", "-2", "0.49", "0.5", "7", "1e-40"])),
        "truncated": block(text(DEFAULTS))[:300],
        "wrong-magic": block(text(DEFAULTS), magic=MAGIC + 1),
        "length-too-long": block(text(DEFAULTS), length=5000),
        "length-negative": block(text(DEFAULTS), length=-1),
        "children": block(text(DEFAULTS)[:-2] + '><Child a="1"/><!-- c --><![CDATA[x]]></KTBOMBRSETTINGS>'),
        "other-tag": block(text(DEFAULTS, tag="OTHER")),
        "short": block(text(DEFAULTS))[:8],
        "entities": block('<!DOCTYPE s [<!ENTITY v "0.5">]><KTBOMBRSETTINGS Drive="&v;" Shape="&#48;.25" Level="0&amp;"/>'),
        "invalid-utf8": block('<KTBOMBRSETTINGS Drive="0.5\xff\xfe"/>'.encode("latin-1") + b"\xf0"),
    }
    for name, data in seeds.items():
        with open("corpus/%s.state" % name, "wb") as f:
            f.write(data)

    tokens = ['"KTBOMBRSETTINGS"'] + ['"%s"' % n for n in NAMES] + [
        r'"=\""', r'"\"/>"', r'"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"', '"<!DOCTYPE"', '"<!ENTITY"',
        '"<![CDATA["', '"]]>"', '"<!--"', '"-->"', '"&amp;"', '"&#x"', '"&#"', '"nan"', '"inf"', '"1e999"', '"e-"',
        r'"\x56\x43\x32\x21"', '"</"', '"/>"']
    with open("state.dict", "w") as f:
        f.write("# Tokens of the saved-state format and of XML, for the state fuzzer.\n")
        f.write("\n".join(tokens) + "\n")


if __name__ == "__main__":
    main()
