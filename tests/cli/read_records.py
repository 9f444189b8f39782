"""Reads records of beltrix-log from standard input with Python's own csv and json
readers and prints each field of each record as one line, NAME=HEX, the hex digits of
the field's bytes (a path: of each name, separated by "/"), a record ending with "--".
Fields that are empty are left out, so that the formats compare alike.

    read_records.py tsv NAME...   the TSV columns in their order (the last ones may be
                                  missing from a line)
    read_records.py csv           column names from the head line
    read_records.py json          JSON Lines
"""
import csv
import io
import json
import re
import sys

PATHS = {"path", "real_path", "old_path", "old_real_path"}
ESCAPE = re.compile(rb"%([0-9A-Fa-f]{2})")


def unescape(data):
    return ESCAPE.sub(lambda m: bytes([int(m.group(1), 16)]), data)


def put(name, data, tsv):
    """data: bytes as the format holds them once its own quoting is undone."""
    if not data:
        return
    if name in PATHS:
        value = "/".join(unescape(part).hex() for part in data.split(b"\\"))
    else:
        value = (unescape(data) if tsv else data).hex()
    print(f"{name}={value}")


def text(value):
    return value.encode("utf-8", "surrogateescape")


def main():
    form = sys.argv[1]
    raw = sys.stdin.buffer.read()
    if form == "tsv":
        names = sys.argv[2:]
        assert raw == b"" or raw.endswith(b"\n"), "a line without its end"
        for line in raw.split(b"\n")[:-1]:
            fields = line.split(b"\t")
            assert len(fields) <= len(names), f"more fields than columns: {line!r}"
            for name, data in zip(names, fields):
                put(name, data, True)
            print("--")
    elif form == "csv":
        assert raw.endswith(b"\r\n"), "CSV lines end in CRLF"
        rows = csv.reader(io.StringIO(raw.decode("utf-8", "surrogateescape"), newline=""), strict=True)
        head = next(rows)
        for row in rows:
            assert len(row) == len(head), f"a row of {len(row)} fields under {len(head)} columns"
            for name, value in zip(head, row):
                put(name, text(value), False)
            print("--")
    elif form == "json":
        for line in raw.split(b"\n")[:-1]:
            # JSON text is UTF-8 throughout; other bytes come as \uDCHH.
            record = json.loads(line.decode("utf-8"))
            for name, value in record.items():
                if isinstance(value, list):
                    value = " ".join(value)
                put(name, text(str(value)), False)
            print("--")
    else:
        sys.exit(f"unknown format {form}")


main()
