#!/usr/bin/env python3
"""An independent reader and writer of the runtime's pack files, for the round-trip tests.

  pack_peer.py write CODEPAGE PACK NAME=FILE ...   writes a pack of the files under the names
  pack_peer.py read CODEPAGE PACK DEST             unpacks into DEST and prints one line per entry:
                                                   the name (UTF-8), a tab, the stated size

Written from the layout alone: count, then per entry name length, name, size (-1 when empty) and a
zlib stream whose end is found by inflating it (no compressed length is stored).
"""
import os
import struct
import sys
import zlib


def write(codepage, pack, pairs):
    with open(pack, "wb") as out:
        out.write(struct.pack("<i", len(pairs)))
        for pair in pairs:
            name, path = pair.split("=", 1)
            raw = name.encode(codepage)
            out.write(struct.pack("<i", len(raw)) + raw)
            with open(path, "rb") as f:
                data = f.read()
            if not data:
                out.write(struct.pack("<i", -1))
                continue
            out.write(struct.pack("<i", len(data)))
            out.write(zlib.compress(data, 9))


def read(codepage, pack, dest):
    with open(pack, "rb") as f:
        blob = f.read()
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(blob):
            raise SystemExit("truncated pack")
        part = blob[pos:pos + n]
        pos += n
        return part

    (count,) = struct.unpack("<i", take(4))
    for _ in range(max(count, 0)):
        (length,) = struct.unpack("<i", take(4))
        name = take(length).decode(codepage)
        (size,) = struct.unpack("<i", take(4))
        data = b""
        if size != -1:
            inflater = zlib.decompressobj()
            data = inflater.decompress(blob[pos:])
            if not inflater.eof:
                raise SystemExit("stream without its end")
            pos = len(blob) - len(inflater.unused_data)
            if len(data) != size:
                raise SystemExit("size mismatch for " + name)
        target = os.path.join(dest, *name.split("\\"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(data)
        sys.stdout.buffer.write(("%s\t%d\n" % (name, size)).encode("utf-8"))
    if pos != len(blob):
        raise SystemExit("bytes after the last entry")


if __name__ == "__main__":
    command, codepage = sys.argv[1], sys.argv[2]
    if command == "write":
        write(codepage, sys.argv[3], sys.argv[4:])
    else:
        read(codepage, sys.argv[3], sys.argv[4])
