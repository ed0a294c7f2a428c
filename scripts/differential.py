#!/usr/bin/env python3
# Differential run: runs two builds of vez3k over thousands of inputs and
# compares, for each input and option set, the exit status, standard output,
# standard error and every file left in the run's folder, byte for byte.
#
# When: around a change to the core that must not change what the tool does
# (the object text reader and its check, the writer): run it against the
# revision before the change, and read its summary before committing.
#
# How (from anywhere; python3 and its standard library only):
#   python3 scripts/differential.py --base REV
#       builds REV's vez3k from `git archive REV` and the working tree's
#       vez3k, each in a temporary folder, and compares them
#   python3 scripts/differential.py --base-binary OLD --new-binary NEW
#       compares two tools already built
#   --seed N and --count N choose the inputs (the same seed and count give
#   the same inputs while the example, the fixtures and the producers stay
#   as they are; the summary's digest shows it), --jobs N the processes
#   (default one a core), --keep DIR where differences are saved. The
#   default 12,000 inputs take about 20 s on 15 cores, 2 minutes on 2.
#
# The inputs are real producers' text (the example, the test fixtures,
# pasmo --hex, z80asm with srec_cat), records of seeded random data, and
# mutations of them; and raw machine code for --binary. pasmo, z80asm and
# srec_cat come from Debian (apt-get install pasmo z80asm srecord); where one
# is missing the run says so and leaves its inputs out. Building needs cmake
# and g++.
#
# Exit status: 0 no difference, 1 differences (the first few saved, each with
# its input, its command line and what each build did), 2 the run could not
# be made.

import argparse
import hashlib
import multiprocessing
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_SEED = 20240611
DEFAULT_COUNT = 12000
RUN_TIMEOUT = 30  # seconds for one run of the tool: far above any real run
SAVED_MOST = 5  # differences saved with a reproduction

# The address the calculator runs a program from, where the tutorials'
# header goes, and what a program body holds at most, in machine code bytes,
# uncompiled and compiled.
RUN_ADDRESS = 0x9D95
HEADER_ADDRESS = 0x9D93
CODE_CAPACITY = 11998
COMPILED_CODE_CAPACITY = 24766
OBJECT_TEXT_LIMIT = 16 * 1024 * 1024
HEADERS = (b"\xBB\x6D", b"\xBB\x6C")

TEXT_OPTION_SETS = ((), ("--compiled",), ("--strict",), ("--compiled", "--strict"))
BINARY_OPTION_SETS = tuple(("--binary",) + s for s in TEXT_OPTION_SETS)
NAMES = ("A", "ABCDEFGH", "ABCDEFGHIJ", "hello", "1ABC", "[", "\u03b8ETA", "A-B", "", "HI THERE")

# Bytes that the reader and its check treat on their own: most are text, as
# one byte that is not makes the whole input no object text.
TEXT_BYTES = b"\r\n: \t0123456789ABCDEFabcdefG;"
OTHER_BYTES = b"\x00\x1a\xef\xbb\xbf\x7f\x80\xff"


def label_of(options):
    return " ".join(options) if options else "(none)"


# ---------------------------------------------------------------- records


def record(address, rtype, data, count=None, checksum=None):
    """One Intel HEX record line, without its line end."""
    head = bytes([len(data) if count is None else count, (address >> 8) & 0xFF, address & 0xFF, rtype])
    body = head + data
    total = (-sum(body)) & 0xFF if checksum is None else checksum
    return b":" + (body + bytes([total])).hex().upper().encode()


END_RECORD = b":00000001FF"


def records_of(code, start, size):
    return [record((start + at) & 0xFFFF, 0, code[at : at + size]) for at in range(0, len(code), size)]


def text_of(lines, end=b"\r\n", last_end=True):
    text = end.join(lines)
    return text + end if last_end and lines else text


LINE_PARTS = re.compile(rb"([^\r\n]*)(\r\n|\r|\n|$)")
RECORD_LINE = re.compile(rb":(?:[0-9A-Fa-f]{2}){5,}")


def split_lines(data):
    """The lines of a text, each [content, line end]; the last may be unended."""
    lines = []
    for m in LINE_PARTS.finditer(data):
        if m.start() == len(data) and m.group(0) == b"":
            break
        lines.append([m.group(1), m.group(2)])
    return lines


def join_lines(lines):
    return b"".join(c + e for c, e in lines)


def record_indexes(lines):
    return [i for i, (c, _) in enumerate(lines) if RECORD_LINE.fullmatch(c)]


def record_bytes(content):
    return bytearray(bytes.fromhex(content[1:].decode()))


def record_text(raw, fix_checksum, lower=False):
    if fix_checksum:
        raw[-1] = (-sum(raw[:-1])) & 0xFF
    text = raw.hex().encode()
    return b":" + (text if lower else text.upper())


def code_of(data):
    """The data of the data records of a text, in their order."""
    code = bytearray()
    for content, _ in split_lines(data):
        if RECORD_LINE.fullmatch(content):
            raw = record_bytes(content)
            if raw[3] == 0 and raw[0] == len(raw) - 5:
                code += raw[4:-1]
    return bytes(code)


# ---------------------------------------------------------------- producers


def produce_corpus(scratch):
    """The inputs that real producers write: (name, kind, bytes) and the tools missing."""
    corpus = []
    missing = []
    for path in [ROOT / "examples" / "hello.obj"] + sorted((ROOT / "tests" / "fixtures").glob("*")):
        if path.is_file():
            data = path.read_bytes()
            where = path.relative_to(ROOT).as_posix()
            corpus.append((where, "text", data))
            if path.suffix.lower() != ".obj":
                corpus.append((where, "binary", data))
    sources = [ROOT / "examples" / "hello.z80"] + sorted((ROOT / "tests" / "z80").glob("*.z80"))
    tools = {tool: shutil.which(tool) for tool in ("pasmo", "z80asm", "srec_cat")}
    missing = [tool for tool, found in tools.items() if not found]
    out = Path(scratch)
    for source in sources:
        name = source.relative_to(ROOT).as_posix()
        corpus.append((name, "binary-text", source.read_bytes()))
        if tools["pasmo"]:
            hexfile = out / (source.stem + ".pasmo.hex")
            done = subprocess.run(["pasmo", "--hex", str(source), str(hexfile)], cwd=source.parent,
                                  capture_output=True)
            if done.returncode == 0 and hexfile.exists():
                corpus.append(("pasmo --hex " + name, "text", hexfile.read_bytes()))
        if not tools["z80asm"]:
            continue
        binfile = out / (source.stem + ".bin")
        done = subprocess.run(["z80asm", "-i", str(source), "-o", str(binfile)], cwd=source.parent,
                              capture_output=True)
        if done.returncode != 0 or not binfile.exists():
            continue
        code = binfile.read_bytes()
        corpus.append(("z80asm " + name, "binary", code))
        if not tools["srec_cat"]:
            continue
        # The tutorials' template already starts with the header; any other
        # program gets one in front for the 9D93h form.
        with_header = code if code[:2] in HEADERS else HEADERS[0] + code
        headed = out / (source.stem + ".headed.bin")
        headed.write_bytes(with_header)
        plain_start = HEADER_ADDRESS if code[:2] in HEADERS else RUN_ADDRESS
        variants = [
            (binfile, plain_start, []),
            (binfile, plain_start, ["-output_block_size=1"]),
            (binfile, plain_start, ["-output_block_size=16"]),
            (binfile, plain_start, ["-output_block_size=32"]),
            (headed, HEADER_ADDRESS, []),
            (headed, HEADER_ADDRESS, ["-output_block_size=16"]),
            (binfile, 0, []),
            (headed, 0, []),
        ]
        for number, (given, offset, extra) in enumerate(variants):
            hexfile = out / f"{source.stem}.srec{number}.hex"
            argv = ["srec_cat", str(given), "-binary", "-offset", f"0x{offset:04X}", "-o", str(hexfile),
                    "-intel"] + extra
            done = subprocess.run(argv, capture_output=True)
            if done.returncode == 0 and hexfile.exists():
                shown = " ".join(["srec_cat", given.name, "-binary", "-offset", f"0x{offset:04X}", "-intel"] + extra)
                corpus.append((shown + " of " + name, "text", hexfile.read_bytes()))
    return corpus, missing


# ---------------------------------------------------------------- generated inputs


def random_code(rng, length):
    return rng.randbytes(length)


def generated_text(rng, code=None):
    """Records of seeded random data (or of the code given), in one of the forms producers use."""
    if code is None:
        length = rng.choice([0, 1, 2, rng.randint(3, 64), rng.randint(64, 600), rng.randint(600, 4000),
                             rng.randint(11000, CODE_CAPACITY + 40)])
        code = random_code(rng, length)
    form = rng.random()
    start = RUN_ADDRESS
    what = []
    if form < 0.12:
        code, start = rng.choice(HEADERS) + code, HEADER_ADDRESS
        what.append("header at 9D93h")
    elif form < 0.18:
        code, start = rng.choice(HEADERS) + code, 0
        what.append("header at 0000h")
    elif form < 0.24:
        start = 0
        what.append("at 0000h")
    elif form < 0.28:
        start = rng.randint(0, 0xFFFF)
        what.append(f"at {start:04X}h")
    size = rng.choice([1, 2, 3, 7, 8, 15, 16, 24, 32, 33, 64, 128, 255])
    lines = records_of(code, start, size)
    if rng.random() < 0.2:
        lines.insert(0, record(0, 4, b"\x00\x00"))
        what.append("type 04 first")
    if rng.random() < 0.92:
        lines.append(END_RECORD)
    else:
        what.append("no end record")
    end = rng.choice([b"\r\n", b"\r\n", b"\n", b"\r"])
    last_end = rng.random() < 0.9
    text = text_of(lines, end, last_end)
    if rng.random() < 0.1:
        text = text.lower()
        what.append("lower case")
    desc = ", ".join([f"records of {len(code)} bytes, {size} a record, {end!r} line ends"] + what)
    return desc, text


def with_line_ends(rng, lines):
    style = rng.choice(["crlf", "lf", "cr", "mixed", "lfcr", "last unended", "doubled", "crcrlf"])
    ends = {"crlf": b"\r\n", "lf": b"\n", "cr": b"\r", "lfcr": b"\n\r", "doubled": b"\r\n\r\n", "crcrlf": b"\r\r\n"}
    for line in lines:
        if style == "mixed":
            line[1] = rng.choice([b"\r\n", b"\n", b"\r", b"\n\r"])
        elif style in ends:
            line[1] = ends[style]
    if lines and (style == "last unended" or rng.random() < 0.2):
        lines[-1][1] = b""
    elif lines and not lines[-1][1]:
        lines[-1][1] = b"\r\n"
    return "line ends " + style


def pick_line(rng, lines):
    indexes = record_indexes(lines)
    return rng.choice(indexes) if indexes else None


def any_byte(rng):
    choice = rng.random()
    if choice < 0.75:
        return rng.choice(TEXT_BYTES)
    return rng.choice(OTHER_BYTES) if choice < 0.9 else rng.randint(0, 255)


def mutate_text(rng, data):
    """One change to an object text: (what it did, the new text)."""
    kind = rng.choice(MUTATIONS)
    return kind(rng, data)


def m_delete(rng, data):
    if not data:
        return "nothing to delete", data
    at = rng.randrange(len(data))
    n = rng.choice([1, 1, 1, 2, 3, 9])
    return f"deleted {n} at {at}", data[:at] + data[at + n :]


def m_insert(rng, data):
    at = rng.randint(0, len(data))
    if rng.random() < 0.4:
        starts = [0] + [m.end() for m in re.finditer(rb"\r\n|\r|\n|:", data)]
        at = rng.choice(starts)
    b = bytes([any_byte(rng) for _ in range(rng.choice([1, 1, 1, 2, 4]))])
    return f"inserted {b!r} at {at}", data[:at] + b + data[at:]


def m_replace(rng, data):
    if not data:
        return m_insert(rng, data)
    at = rng.randrange(len(data))
    b = any_byte(rng)
    return f"byte {at} replaced by {bytes([b])!r}", data[:at] + bytes([b]) + data[at + 1 :]


def m_line_ends(rng, data):
    lines = split_lines(data)
    what = with_line_ends(rng, lines)
    return what, join_lines(lines)


def m_byte_order_mark(rng, data):
    mark = rng.choice([b"\xef\xbb\xbf", b"\xef\xbb", b"\xef", b"\xef\xbb\xbf\xef\xbb\xbf", b"\xff\xfe",
                       b"\xfe\xff", b"\xef\xbb\xbe", b"\xbb\xbf"])
    place = rng.choice(["start", "start", "after a blank line", "on a later line", "after blanks"])
    if place == "start":
        return f"mark {mark!r} first", mark + data
    if place == "after a blank line":
        return f"mark {mark!r} after an empty line", b"\r\n" + mark + data
    if place == "after blanks":
        return f"mark {mark!r} after blanks", b"  " + mark + data
    lines = split_lines(data)
    if not lines:
        return f"mark {mark!r} first", mark + data
    i = rng.randrange(len(lines))
    lines[i][0] = mark + lines[i][0]
    return f"mark {mark!r} before line {i + 1}", join_lines(lines)


def m_blank_lines(rng, data):
    lines = split_lines(data)
    end = lines[0][1] if lines and lines[0][1] else b"\r\n"
    what = []
    for _ in range(rng.randint(1, 4)):
        choice = rng.random()
        blank = rng.choice([b"", b" ", b"\t", b"  \t ", b" " * 40, b"\t\t"])
        if choice < 0.6 or not lines:
            i = rng.randint(0, len(lines))
            lines.insert(i, [blank, rng.choice([end, b"\n", b"\r"])])
            what.append(f"line {blank!r} at {i + 1}")
        elif choice < 0.8:
            i = rng.randrange(len(lines))
            lines[i][0] = blank + lines[i][0]
            what.append(f"{blank!r} before line {i + 1}")
        else:
            i = rng.randrange(len(lines))
            lines[i][0] = lines[i][0] + blank
            what.append(f"{blank!r} after line {i + 1}")
    if lines and not lines[-1][1] and rng.random() < 0.5:
        lines.append([b" ", b""])
        what.append("blank unended last line")
    return "blanks: " + ", ".join(what), join_lines(lines)


def m_checksum(rng, data):
    lines = split_lines(data)
    i = pick_line(rng, lines)
    if i is None:
        return m_replace(rng, data)
    raw = record_bytes(lines[i][0])
    raw[-1] = (raw[-1] + rng.randint(1, 255)) & 0xFF
    lines[i][0] = record_text(raw, False)
    return f"bad checksum on line {i + 1}", join_lines(lines)


def m_odd_digits(rng, data):
    lines = split_lines(data)
    i = pick_line(rng, lines)
    if i is None:
        return m_delete(rng, data)
    c = lines[i][0]
    at = rng.randint(1, len(c) - 1)
    if rng.random() < 0.5:
        lines[i][0] = c[:at] + c[at + 1 :]
        what = "one digit fewer"
    else:
        lines[i][0] = c[:at] + bytes([rng.choice(b"0123456789ABCDEFabcdef")]) + c[at:]
        what = "one digit more"
    return f"{what} on line {i + 1}", join_lines(lines)


def m_lower_case(rng, data):
    choice = rng.random()
    if choice < 0.4:
        return "all lower case", data.lower()
    lines = split_lines(data)
    i = pick_line(rng, lines)
    if i is None:
        return "all lower case", data.lower()
    c = bytearray(lines[i][0])
    if choice < 0.7:
        lines[i][0] = bytes(c).lower()
        return f"line {i + 1} in lower case", join_lines(lines)
    spots = [k for k in range(len(c)) if chr(c[k]) in "ABCDEF"]
    if not spots:
        return f"line {i + 1} in lower case", join_lines(lines)
    k = rng.choice(spots)
    c[k] = ord(chr(c[k]).lower())
    lines[i][0] = bytes(c)
    return f"digit {k} of line {i + 1} in lower case", join_lines(lines)


def m_address_record(rng, data):
    lines = split_lines(data)
    rtype = rng.randint(2, 5)
    right = 2 if rtype in (2, 4) else 4
    size = right if rng.random() < 0.6 else rng.choice([0, 1, 3, 5, 6, 8])
    address = 0 if rng.random() < 0.7 else rng.choice([1, 0x9D95, 0xFFFF, rng.randint(1, 0xFFFF)])
    line = record(address, rtype, rng.randbytes(size) if rng.random() < 0.5 else bytes(size))
    if rng.random() < 0.1:
        raw = record_bytes(line)
        raw[-1] ^= 0x5A
        line = record_text(raw, False)
    end = lines[0][1] if lines and lines[0][1] else b"\r\n"
    place = rng.choice(["first", "anywhere", "last", "anywhere"])
    i = 0 if place == "first" or not lines else (len(lines) if place == "last" else rng.randint(0, len(lines)))
    lines.insert(i, [line, end])
    if i == len(lines) - 1 and len(lines) > 1 and not lines[-2][1]:
        lines[-2][1] = end
    return f"type {rtype:02X} of {size} bytes at {address:04X} as line {i + 1}", join_lines(lines)


def m_after_end(rng, data):
    lines = split_lines(data)
    end = lines[0][1] if lines and lines[0][1] else b"\r\n"
    if lines and not lines[-1][1]:
        lines[-1][1] = end
    if not any(c.upper() == END_RECORD for c, _ in lines):
        lines.append([END_RECORD, end])
    extra = rng.choice(["data", "data", "end again", "blank", "garbage", "copy of a line", "address"])
    if extra == "data":
        line = record(rng.choice([RUN_ADDRESS, 0, 0xA000]), 0, rng.randbytes(rng.randint(1, 20)))
    elif extra == "end again":
        line = END_RECORD
    elif extra == "blank":
        line = rng.choice([b"", b"  "])
    elif extra == "garbage":
        line = rng.choice([b"; end", b"\x1a", b"xyz", b":", b"\x00\x00"])
    elif extra == "address":
        line = record(0, 4, b"\x00\x00")
    else:
        line = rng.choice(lines)[0]
    lines.append([line, end if rng.random() < 0.8 else b""])
    for _ in range(rng.choice([0, 0, 1, 3])):
        lines.append([record(RUN_ADDRESS, 0, rng.randbytes(4)), end])
    return f"{extra} after the end record", join_lines(lines)


def m_load_address(rng, data):
    lines = split_lines(data)
    i = pick_line(rng, lines)
    if i is None:
        return m_insert(rng, data)
    raw = record_bytes(lines[i][0])
    old = (raw[1] << 8) | raw[2]
    new = rng.choice([old + rng.choice([-16, -2, -1, 1, 2, 16]), 0, HEADER_ADDRESS, RUN_ADDRESS, 0x8000,
                      rng.randint(0, 0xFFFF)]) & 0xFFFF
    raw[1], raw[2] = new >> 8, new & 0xFF
    fix = rng.random() < 0.85
    lines[i][0] = record_text(raw, fix)
    return f"line {i + 1} loads at {new:04X}" + ("" if fix else ", checksum not fixed"), join_lines(lines)


def m_type(rng, data):
    lines = split_lines(data)
    i = pick_line(rng, lines)
    if i is None:
        return m_insert(rng, data)
    raw = record_bytes(lines[i][0])
    raw[3] = rng.choice([0, 1, 2, 3, 4, 5, 6, 0x10, 0xFF])
    fix = rng.random() < 0.85
    lines[i][0] = record_text(raw, fix)
    return f"line {i + 1} of type {raw[3]:02X}" + ("" if fix else ", checksum not fixed"), join_lines(lines)


def m_byte_count(rng, data):
    lines = split_lines(data)
    i = pick_line(rng, lines)
    if i is None:
        return m_insert(rng, data)
    raw = record_bytes(lines[i][0])
    raw[0] = rng.choice([0, 1, raw[0] + 1, raw[0] - 1, 0xFF, rng.randint(0, 255)]) & 0xFF
    fix = rng.random() < 0.7
    lines[i][0] = record_text(raw, fix)
    return f"line {i + 1} counts {raw[0]} bytes" + ("" if fix else ", checksum not fixed"), join_lines(lines)


def m_truncate(rng, data):
    if not data:
        return "nothing to cut", data
    at = rng.randint(0, len(data))
    return f"cut at {at}", data[:at]


def m_lines(rng, data):
    lines = split_lines(data)
    if not lines:
        return m_insert(rng, data)
    i = rng.randrange(len(lines))
    op = rng.choice(["duplicated", "deleted", "swapped", "split", "joined"])
    if op == "duplicated":
        lines.insert(i, list(lines[i]))
        if not lines[i][1]:
            lines[i][1] = b"\r\n"
    elif op == "deleted":
        del lines[i]
    elif op == "swapped" and len(lines) > 1:
        j = rng.randrange(len(lines))
        lines[i], lines[j] = lines[j], lines[i]
        for line in lines[:-1]:
            if not line[1]:
                line[1] = b"\r\n"
    elif op == "split" and len(lines[i][0]) > 1:
        at = rng.randint(1, len(lines[i][0]) - 1)
        c = lines[i][0]
        lines[i : i + 1] = [[c[:at], rng.choice([b"\r\n", b"\n", b"\r"])], [c[at:], lines[i][1]]]
    elif op == "joined" and i + 1 < len(lines):
        lines[i : i + 2] = [[lines[i][0] + lines[i + 1][0], lines[i + 1][1]]]
    return f"line {i + 1} {op}", join_lines(lines)


def m_foreign_line(rng, data):
    lines = split_lines(data)
    end = lines[0][1] if lines and lines[0][1] else b"\r\n"
    line = rng.choice([b"; a comment", b"\torg 9D95h", b"0001   9D95 EF 40 45      bcall(_ClrLCDFull)",
                       b"ORG", b"\x00" * 3, b"caf\xc3\xa9", b"\x80\x81\xfe", b"x:10", b"::10000000",
                       b":", b":0", b":00", b":000000", b":00000001", b":0000000", b":000000010",
                       b"10000000", b" :00000001FF", rng.randbytes(rng.randint(1, 30))])
    i = rng.randint(0, len(lines))
    lines.insert(i, [line, end])
    if len(lines) > 1 and not lines[-2][1]:
        lines[-2][1] = end
    return f"line {line[:20]!r} at {i + 1}", join_lines(lines)


def m_file_end(rng, data):
    tail = rng.choice([b"\x1a", b"\x00", b"\x1a\x1a", b"\x00" * 7, b"\x1a\r\n", b"\r\n\x1a", b"\x04"])
    if rng.random() < 0.3:
        lines = split_lines(data)
        if lines:
            i = rng.randrange(len(lines))
            lines.insert(i, [tail, b""])
            return f"{tail!r} before line {i + 1}", join_lines(lines)
    return f"{tail!r} at the end", data + tail


def m_many_faults(rng, data):
    lines = split_lines(data)
    end = lines[0][1] if lines and lines[0][1] else b"\r\n"
    n = rng.choice([9, 10, 11, 12, 25, 60])
    for _ in range(n):
        i = rng.randint(0, len(lines))
        bad = rng.choice([record(RUN_ADDRESS, 0, b"\x01\x02", checksum=0), b"; x", b":0G", b":00000006FA",
                          record(0, 2, b"\x00\x00\x00"), b":1", record(0x1234, 0, b"\xaa")])
        lines.insert(i, [bad, end])
    if len(lines) > 1 and not lines[-2][1]:
        lines[-2][1] = end
    return f"{n} faulty lines", join_lines(lines)


def m_non_text(rng, data):
    b = bytes([rng.choice([0x00, 0x01, 0x07, 0x08, 0x0B, 0x0C, 0x1B, 0x7F, 0x80, 0xA0, 0xC3, 0xFF])])
    at = rng.randint(0, len(data))
    return f"{b!r} at {at}", data[:at] + b + data[at:]


def m_re_record(rng, data):
    code = code_of(data)
    desc, text = generated_text(rng, code)
    return "re-recorded as " + desc, text


def m_grow(rng, data):
    """Fills the body up to around what it holds, with records after the code already there."""
    code = code_of(data)
    target = rng.choice([CODE_CAPACITY, CODE_CAPACITY, COMPILED_CODE_CAPACITY]) + rng.choice(
        [-3, -2, -1, 0, 0, 1, 2, 3, 30])
    if len(code) >= target:
        return m_truncate(rng, data)
    more = rng.randbytes(target - len(code))
    size = rng.choice([1, 16, 32, 255])
    lines = split_lines(data)
    keep = [line for line in lines if line[0].upper() != END_RECORD]
    end = lines[0][1] if lines and lines[0][1] else b"\r\n"
    if keep and not keep[-1][1]:
        keep[-1][1] = end
    start = RUN_ADDRESS + len(code)
    for line in records_of(more, start, size):
        keep.append([line, end])
    keep.append([END_RECORD, end if rng.random() < 0.8 else b""])
    return f"grown to {target} code bytes, {size} a record", join_lines(keep)


MUTATIONS = (m_delete, m_insert, m_replace, m_line_ends, m_byte_order_mark, m_blank_lines, m_checksum,
             m_odd_digits, m_lower_case, m_address_record, m_after_end, m_load_address, m_type, m_byte_count,
             m_truncate, m_lines, m_foreign_line, m_file_end, m_many_faults, m_non_text, m_re_record, m_delete,
             m_insert, m_replace, m_line_ends, m_checksum, m_odd_digits, m_grow)


def mutate_binary(rng, data):
    op = rng.choice(["delete", "insert", "replace", "cut", "header", "pad", "append text"])
    if op == "delete" and data:
        at = rng.randrange(len(data))
        return f"deleted byte {at}", data[:at] + data[at + 1 :]
    if op == "replace" and data:
        at = rng.randrange(len(data))
        return f"byte {at} replaced", data[:at] + bytes([rng.randint(0, 255)]) + data[at + 1 :]
    if op == "cut" and data:
        at = rng.randint(0, len(data))
        return f"cut at {at}", data[:at]
    if op == "header":
        return "header in front", rng.choice(HEADERS) + data
    if op == "pad":
        target = rng.choice([CODE_CAPACITY, COMPILED_CODE_CAPACITY]) + rng.choice([-1, 0, 1, 2, 3])
        return f"padded to {target} bytes", (data + rng.randbytes(max(0, target - len(data))))[:target]
    if op == "append text":
        return "text after it", data + b"\r\n:00000001FF\r\n"
    at = rng.randint(0, len(data))
    return f"inserted byte at {at}", data[:at] + bytes([any_byte(rng)]) + data[at:]


# ---------------------------------------------------------------- the inputs


def fixed_inputs(corpus):
    """Inputs made without chance: the producers' own, and those at the edges."""
    inputs = []
    for name, kind, data in corpus:
        if kind == "binary-text":
            inputs.append(("source text " + name, "text", data))
            inputs.append(("source text " + name, "binary", data))
        else:
            inputs.append((name, kind, data))
    rng = random.Random("edges")
    # A body of exactly what a program holds, and just over, in the record
    # sizes that put the last checksum on each side of the body's end.
    for n in (CODE_CAPACITY - 2, CODE_CAPACITY - 1, CODE_CAPACITY, CODE_CAPACITY + 1, CODE_CAPACITY + 2,
              CODE_CAPACITY + 100, COMPILED_CODE_CAPACITY - 1, COMPILED_CODE_CAPACITY,
              COMPILED_CODE_CAPACITY + 1, 3 * CODE_CAPACITY):
        code = rng.randbytes(n)
        for size in (1, 16, 32, 255):
            lines = records_of(code, RUN_ADDRESS, size) + [END_RECORD]
            inputs.append((f"{n} code bytes, {size} a record", "text", text_of(lines)))
        lines = records_of(code, RUN_ADDRESS, 32) + [END_RECORD]
        inputs.append((f"{n} code bytes, last line unended", "text", text_of(lines, last_end=False)))
        inputs.append((f"{n} code bytes, no end record, unended", "text", text_of(lines[:-1], last_end=False)))
        inputs.append((f"{n} code bytes, line feeds", "text", text_of(lines, b"\n")))
        inputs.append((f"{n} code bytes, carriage returns", "text", text_of(lines, b"\r")))
        headed = HEADERS[0] + code
        lines = records_of(headed, HEADER_ADDRESS, 32) + [END_RECORD]
        inputs.append((f"header and {n} code bytes at 9D93h", "text", text_of(lines)))
        inputs.append((f"{n} bytes of machine code", "binary", code))
        inputs.append((f"header and {n} bytes of machine code", "binary", headed))
    # Near the object text's own limit: carriage returns alone fill nothing.
    # Kept as what they repeat, made only when their turn comes.
    inputs.append(("carriage returns up to the object text limit", "text", (b"\r", OBJECT_TEXT_LIMIT)))
    inputs.append(("carriage returns just past the object text limit", "text", (b"\r", OBJECT_TEXT_LIMIT + 1)))
    for data, what in ((b"", "empty"), (b"\r\n", "one line end"), (b" \t\r\n", "a line of blanks"),
                       (b"\xef\xbb\xbf", "a byte-order mark alone"), (END_RECORD, "an end record alone"),
                       (b"\x1a", "an end-of-file byte"), (b"\x00", "a NUL"), (b":", "a colon"),
                       (b"HELLO\n", "a word"), (bytes(range(256)), "every byte")):
        inputs.append((what, "text", data))
        inputs.append((what, "binary", data))
    for n in (1, 2, 3, 4, 100, 4096):
        inputs.append((f"{n} random bytes", "binary", rng.randbytes(n)))
    return inputs


class InputMaker:
    """Makes input number i of a seed, the same in every process."""

    def __init__(self, corpus, seed):
        self.seed = seed
        self.fixed = fixed_inputs(corpus)
        self.texts = [(name, data) for name, kind, data in corpus if kind == "text"]
        self.binaries = [(name, data) for name, kind, data in corpus if kind == "binary"]
        self.sources = [(name, data) for name, kind, data in corpus if kind == "binary-text"]

    def make(self, i):
        rng = random.Random(f"{self.seed}/{i}")
        if i < len(self.fixed):
            desc, kind, data = self.fixed[i]
            if isinstance(data, tuple):
                data = data[0] * data[1]
            return desc, kind, data, rng
        if rng.random() < 0.82:
            if self.texts and rng.random() < 0.55:
                name, data = rng.choice(self.texts)
            else:
                name, data = generated_text(rng)
            steps = [name]
            for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 4])):
                what, data = mutate_text(rng, data)
                steps.append(what)
            return " | ".join(steps), "text", data, rng
        choice = rng.random()
        if choice < 0.4 and self.binaries:
            name, data = rng.choice(self.binaries)
        elif choice < 0.6:
            n = rng.choice([0, 1, 2, rng.randint(3, 300), rng.randint(300, 12100)])
            name, data = f"{n} random bytes", rng.randbytes(n)
        elif choice < 0.8:
            name, data = rng.choice(self.texts) if self.texts else generated_text(rng)
            name = "object text by mistake: " + name
        else:
            pool = self.sources or [("a line", b"hello\n")]
            name, data = rng.choice(pool)
            name = "text: " + name
        steps = [name]
        for _ in range(rng.choice([0, 1, 1, 2])):
            what, data = mutate_binary(rng, data)
            steps.append(what)
        return " | ".join(steps), "binary", data, rng


def plan_runs(kind, rng):
    """The runs of one input: (option set, argv after the tool, stdin, input file name)."""
    input_name = "in.obj" if kind == "text" else "in.bin"
    name = "HELLO" if rng.random() < 0.85 else rng.choice(NAMES)
    sets = list(TEXT_OPTION_SETS) if kind == "text" else list(TEXT_OPTION_SETS + BINARY_OPTION_SETS)
    if kind == "text" and rng.random() < 0.1:
        sets.append(rng.choice(BINARY_OPTION_SETS))
    runs = []
    for options in sets:
        quiet = ["-q"] if rng.random() < 0.8 else []
        operands = [input_name, "out.8xp", name]
        argv = quiet + list(options) + operands
        if rng.random() < 0.08:
            argv = operands + quiet + list(options)
        runs.append((label_of(options), argv, None, input_name))
    if kind == "text" and rng.random() < 0.15:
        options = rng.choice(TEXT_OPTION_SETS)
        quiet = ["-q"] if rng.random() < 0.7 else []
        runs.append((label_of(options), quiet + list(options) + [input_name, "out.8xp"],
                     ("name", (name + "\n").encode()), input_name))
    if rng.random() < 0.05:
        options = rng.choice(TEXT_OPTION_SETS if kind == "text" else BINARY_OPTION_SETS)
        runs.append((label_of(options), ["-q"] + list(options) + ["-", "out.8xp", name], ("file", None),
                     input_name))
    return runs


def shown_command(argv, stdin, input_name):
    line = shlex.join(["vez3k"] + argv)
    if stdin and stdin[0] == "name":
        return f"echo {shlex.quote(stdin[1][:-1].decode('utf-8', 'replace'))} | {line}"
    if stdin and stdin[0] == "file":
        return f"{line} < {input_name}"
    return f"{line} < /dev/null"


# ---------------------------------------------------------------- the runs

WORKER = {}


def start_worker(corpus, seed, base, new, scratch):
    WORKER["maker"] = InputMaker(corpus, seed)
    WORKER["binaries"] = (base, new)
    folder = Path(tempfile.mkdtemp(prefix="worker-", dir=scratch))
    WORKER["folders"] = (folder / "base" / "run", folder / "new" / "run")
    for f in WORKER["folders"]:
        f.mkdir(parents=True)
    WORKER["env"] = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "HOME": str(folder)}


def empty(folder):
    for entry in os.scandir(folder):
        if entry.is_dir(follow_symlinks=False):
            shutil.rmtree(entry.path)
        else:
            os.unlink(entry.path)


def run_once(binary, folder, argv, stdin, input_name, data):
    empty(folder)
    (folder / input_name).write_bytes(data)
    feed = None
    handle = subprocess.DEVNULL
    if stdin and stdin[0] == "name":
        feed, handle = stdin[1], None
    elif stdin and stdin[0] == "file":
        handle = open(folder / input_name, "rb")
    try:
        done = subprocess.run(["vez3k"] + argv, executable=binary, cwd=folder, input=feed,
                              stdin=handle if feed is None else None, capture_output=True,
                              env=WORKER["env"], timeout=RUN_TIMEOUT)
        status, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as stopped:
        status, out, err = "timed out", stopped.stdout or b"", stopped.stderr or b""
    finally:
        if hasattr(handle, "close"):
            handle.close()
    files = {}
    for entry in sorted(os.scandir(folder), key=lambda e: e.name):
        files[entry.name] = Path(entry.path).read_bytes() if entry.is_file(follow_symlinks=False) else None
    empty(folder)
    return {"status": status, "stdout": out, "stderr": err, "files": files}


def text_digest(text):
    return hashlib.blake2b(text, digest_size=8).digest()


def first_difference(base, new):
    """The first stream in which two runs differ, or None: (stream, base's, new's)."""
    if base["status"] != new["status"]:
        return "exit status", base["status"], new["status"]
    for stream in ("stdout", "stderr"):
        if base[stream] != new[stream]:
            return {"stdout": "standard output", "stderr": "standard error"}[stream], base[stream], new[stream]
    names = sorted(set(base["files"]) | set(new["files"]))
    for name in names:
        a, b = base["files"].get(name, "absent"), new["files"].get(name, "absent")
        if a != b:
            return f"file {name}", a, b
    return None


def check_input(i):
    maker = WORKER["maker"]
    desc, kind, data, rng = maker.make(i)
    base, new = WORKER["binaries"]
    base_folder, new_folder = WORKER["folders"]
    runs = []
    first = None
    plan = plan_runs(kind, rng)
    fingerprint = hashlib.blake2b(data + repr((kind, plan)).encode(), digest_size=16).digest()
    for label, argv, stdin, input_name in plan:
        a = run_once(base, base_folder, argv, stdin, input_name, data)
        b = run_once(new, new_folder, argv, stdin, input_name, data)
        found = first_difference(a, b)
        runs.append((label, a["status"], "out.8xp" in a["files"], text_digest(a["stderr"]), found is not None,
                     "-q" not in argv, stdin is not None and stdin[0] == "name", "-" in argv))
        # Only the first run that differs is kept whole: the rest are counted.
        if found and first is None:
            first = {"input": i, "what": desc, "kind": kind, "data": data, "input_name": input_name,
                     "command": shown_command(argv, stdin, input_name), "stream": found[0], "base": a, "new": b}
    return i, kind, runs, first, fingerprint


# ---------------------------------------------------------------- building


class CannotRun(Exception):
    """The comparison cannot be made: a build failed, a tool is missing."""


def build(source, folder, jobs):
    configure = ["cmake", "-S", str(source), "-B", str(folder), "-DCMAKE_BUILD_TYPE=Release",
                 "-DVEZ3K_BUILD_TESTS=OFF"]
    compile_ = ["cmake", "--build", str(folder), "--target", "vez3k", "--parallel", str(jobs)]
    for argv in (configure, compile_):
        done = subprocess.run(argv, capture_output=True, text=True)
        if done.returncode != 0:
            sys.stderr.write(done.stdout + done.stderr)
            raise CannotRun(f"building failed: {shlex.join(argv)}")
    binary = folder / "vez3k"
    if not binary.is_file():
        raise CannotRun(f"the build left no {binary}")
    return binary


def build_revision(rev, scratch, jobs):
    source = scratch / "base-source"
    source.mkdir()
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--verify", rev + "^{commit}"],
                            capture_output=True, text=True)
    if commit.returncode != 0:
        raise CannotRun(f"no revision {rev}: {commit.stderr.strip()}")
    archive = subprocess.Popen(["git", "-C", str(ROOT), "archive", "--format=tar", commit.stdout.strip()],
                               stdout=subprocess.PIPE)
    unpack = subprocess.run(["tar", "-x", "-C", str(source)], stdin=archive.stdout)
    archive.stdout.close()
    if archive.wait() != 0 or unpack.returncode != 0:
        raise CannotRun(f"git archive {rev} could not be unpacked")
    return build(source, scratch / "base-build", jobs), commit.stdout.strip()


def digest(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()[:16]


# ---------------------------------------------------------------- reproductions


def excerpt(value):
    if not isinstance(value, bytes):
        return repr(value)
    text = repr(value[:300])
    return text + (f" ... ({len(value)} bytes)" if len(value) > 300 else f" ({len(value)} bytes)")


def where_they_part(a, b, text=True):
    """Where two byte strings first differ, with a little of each from there."""
    if not isinstance(a, bytes) or not isinstance(b, bytes):
        return f"  base: {excerpt(a)}\n  new:  {excerpt(b)}"
    at = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
    if not text:
        start = max(0, at - 8)
        return (f"  first differing byte: offset {at}; base {len(a)} bytes, new {len(b)}\n"
                f"  base from offset {start}: {a[start:at + 24].hex(' ')}\n"
                f"  new from offset {start}:  {b[start:at + 24].hex(' ')}")
    line = a[:at].count(b"\n") + 1
    # The whole line it is in, for text; a few bytes around it otherwise.
    start = a.rfind(b"\n", 0, at) + 1 if at - a.rfind(b"\n", 0, at) < 400 else max(0, at - 40)
    ends = [x.find(b"\n", at) for x in (a, b)]
    stop_a, stop_b = [e + 1 if 0 <= e < at + 400 else at + 40 for e in ends]
    ended = [" (it ends there)" if at == len(x) else "" for x in (a, b)]
    return (f"  first differing byte: offset {at} (line {line}); base {len(a)} bytes, new {len(b)}\n"
            f"  base: {a[start:stop_a]!r}{ended[0]}\n"
            f"  new:  {b[start:stop_b]!r}{ended[1]}")


def save_difference(folder, number, d):
    where = folder / f"difference-{number:03d}"
    where.mkdir(parents=True)
    (where / d["input_name"]).write_bytes(d["data"])
    # A function named as the tool keeps the command as the run gave it.
    script = ["#!/bin/sh", "# Usage: sh command.sh PATH-OF-VEZ3K (run in a copy of this folder: it writes out.8xp)",
              'tool=$1', 'cd "$(dirname "$0")" || exit 2', 'vez3k() { "$tool" "$@"; }',
              d["command"], 'echo "exit status $?"']
    (where / "command.sh").write_text("\n".join(script) + "\n")
    for side in ("base", "new"):
        got = d[side]
        out = where / side
        out.mkdir()
        (out / "status").write_text(f"{got['status']}\n")
        (out / "stdout").write_bytes(got["stdout"])
        (out / "stderr").write_bytes(got["stderr"])
        for name, content in got["files"].items():
            if name != d["input_name"] and content is not None:
                (out / name).write_bytes(content)
    (where / "what.txt").write_text(f"input {d['input']} ({d['kind']}): {d['what']}\n"
                                    f"command (in this folder): {d['command']}\n"
                                    f"first differing stream: {d['stream']}\n")
    return where


# ---------------------------------------------------------------- main


def main():
    parser = argparse.ArgumentParser(description="Compare two builds of vez3k over thousands of inputs.")
    base_group = parser.add_mutually_exclusive_group(required=True)
    base_group.add_argument("--base", metavar="REV", help="git revision to build the tool before the change from")
    base_group.add_argument("--base-binary", metavar="PATH", help="the tool before the change, already built")
    parser.add_argument("--new-binary", metavar="PATH",
                        help="the tool after the change (default: the working tree's, built here)")
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED, help=f"seed of the inputs (default {DEFAULT_SEED})")
    parser.add_argument("--count", type=int, default=DEFAULT_COUNT,
                        help=f"number of inputs, the fixed ones first (default {DEFAULT_COUNT})")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="processes (default: one a core)")
    parser.add_argument("--keep", metavar="DIR", help="folder for the reproductions (default: a new one in /tmp)")
    args = parser.parse_args()
    started = time.monotonic()
    if args.keep and Path(args.keep).exists() and any(Path(args.keep).iterdir()):
        raise CannotRun(f"--keep {args.keep} is not empty: give a new folder or an empty one")

    scratch = Path(tempfile.mkdtemp(prefix="vez3k-differential-"))
    try:
        if args.base:
            base, revision = build_revision(args.base, scratch, args.jobs)
            base_shown = f"{args.base} ({revision[:12]}), built in {base.parent}"
        else:
            base = Path(args.base_binary).resolve()
            base_shown = str(base)
        if args.new_binary:
            new = Path(args.new_binary).resolve()
            new_shown = str(new)
        else:
            new = build(ROOT, scratch / "new-build", args.jobs)
            new_shown = f"working tree {ROOT}, built in {new.parent}"
        for path in (base, new):
            if not os.access(path, os.X_OK):
                raise CannotRun(f"{path} is not a program that can run")
        built = time.monotonic()

        producers = scratch / "producers"
        producers.mkdir()
        corpus, missing = produce_corpus(producers)
        maker = InputMaker(corpus, args.seed)
        count = max(args.count, 1)
        print(f"base: {base_shown} [sha256 {digest(base)}]")
        print(f"new:  {new_shown} [sha256 {digest(new)}]")
        if missing:
            print(f"warning: {', '.join(missing)} missing: their inputs are left out "
                  "(apt-get install pasmo z80asm srecord)")
        print(f"seed {args.seed}, {count} inputs ({min(count, len(maker.fixed))} fixed; {len(corpus)} files "
              f"written by the producers or kept in the repository), {args.jobs} processes", flush=True)

        runs_dir = scratch / "runs"
        runs_dir.mkdir()
        results = []
        shown = {}  # the first few inputs that differ, by number, with what they did
        setup = (corpus, args.seed, str(base), str(new), str(runs_dir))
        with multiprocessing.Pool(args.jobs, start_worker, setup) as pool:
            for done, result in enumerate(pool.imap_unordered(check_input, range(count), chunksize=4), 1):
                i, kind, runs, first, fingerprint = result
                results.append((i, kind, runs, fingerprint))
                if first:
                    shown[i] = first
                    if len(shown) > SAVED_MOST:
                        del shown[max(shown)]
                if done % 4000 == 0:
                    print(f"  {done} inputs", flush=True)
        results.sort(key=lambda r: r[0])
        finished = time.monotonic()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    per_set = {}
    statuses = {}
    kinds = {"text": 0, "binary": 0}
    extra = {"banner (no -q)": 0, "name on standard input": 0, "input from - (standard input)": 0,
             "wrote out.8xp": 0, "printed on standard error": 0}
    differing_runs = 0
    differing_inputs = 0
    total_runs = 0
    error_texts = set()
    inputs_digest = hashlib.blake2b(digest_size=16)
    for _, kind, runs, fingerprint in results:
        inputs_digest.update(fingerprint)
        kinds[kind] += 1
        differing_inputs += any(run[4] for run in runs)
        for label, status, wrote, err, differs, banner, stdin_name, dash in runs:
            total_runs += 1
            differing_runs += differs
            counts = per_set.setdefault(label, [0, 0])
            counts[0] += 1
            counts[1] += differs
            statuses[status] = statuses.get(status, 0) + 1
            extra["banner (no -q)"] += banner
            extra["name on standard input"] += stdin_name
            extra["input from - (standard input)"] += dash
            extra["wrote out.8xp"] += wrote
            extra["printed on standard error"] += err != text_digest(b"")
            error_texts.add(err)

    order = [label_of(s) for s in TEXT_OPTION_SETS + BINARY_OPTION_SETS]
    print()
    print(f"inputs: {len(results)} ({kinds['text']} read as object text, {kinds['binary']} as machine code)")
    print(f"runs: {total_runs} (each by both tools); the inputs and runs digest to {inputs_digest.hexdigest()}")
    print(f"differences: {differing_runs} runs, of {differing_inputs} inputs")
    print("per option set (runs, differences):")
    for label in order:
        if label in per_set:
            print(f"  {label:30} {per_set[label][0]:7} {per_set[label][1]:5}")
    print("of the runs (base tool): " + ", ".join(f"{v} {k}" for k, v in extra.items()))
    print(f"distinct standard error texts (base tool): {len(error_texts)}")
    print("exit statuses (base tool): " + ", ".join(
        f"{k}: {v}" for k, v in sorted(statuses.items(), key=lambda kv: str(kv[0]))))
    print(f"took {finished - started:.1f} s ({built - started:.1f} s building, {finished - built:.1f} s running)")

    if not differing_runs:
        return 0
    folder = Path(args.keep) if args.keep else Path(tempfile.mkdtemp(prefix="vez3k-differences-"))
    folder.mkdir(parents=True, exist_ok=True)
    shown = [shown[i] for i in sorted(shown)]
    print()
    print(f"the first differing run of each of the first {len(shown)} inputs that differ, saved under {folder}:")
    for number, d in enumerate(shown, 1):
        where = save_difference(folder, number, d)
        print(f"\n[{number}] input {d['input']} ({d['kind']}): {d['what'][:300]}")
        print(f"  saved in {where} (input {d['input_name']}, command.sh, base/ and new/)")
        print(f"  command: cd {where} && {d['command']}")
        print(f"  first differing stream: {d['stream']}")
        a, b = d["base"], d["new"]
        key = {"standard output": "stdout", "standard error": "stderr"}.get(d["stream"])
        if key:
            print(where_they_part(a[key], b[key]))
        elif d["stream"] == "exit status":
            print(f"  base: {a['status']}\n  new:  {b['status']}")
        else:
            name = d["stream"][len("file "):]
            print(where_they_part(a["files"].get(name, "absent"), b["files"].get(name, "absent"), text=False))
    return 1


if __name__ == "__main__":
    # Status 1 says the tools differ, and nothing else may end with it.
    try:
        sys.exit(main())
    except CannotRun as why:
        sys.stderr.write(f"differential: {why}\n")
        sys.exit(2)
    except Exception:  # a fault of this script: shown, and not taken for a difference
        traceback.print_exc()
        sys.exit(2)
