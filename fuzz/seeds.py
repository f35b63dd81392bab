#!/usr/bin/env python3
"""Writes the reply fuzzer's seed inputs: well-formed replies of the engine's shapes and a few
malformed trees, each for several decoders, in the byte grammar that reply_fuzzer.cpp reads.

Usage: seeds.py OUTPUT_DIR
"""

import hashlib
import pathlib
import struct
import sys

NULL, BOOL, INT32, INT64, DOUBLE, STRING, ARRAY, TYPED, EXTERNAL, BAD_KIND, NULL_PTR, BROKEN = range(12)
U8, I32, I64, U64, F32, F64 = range(6)
ELEMENT = {U8: "B", I32: "i", I64: "q", U64: "Q", F32: "f", F64: "d"}


def null():
    return bytes([NULL])


def boolean(b):
    return bytes([BOOL, 1 if b else 0])


def i32(v):
    return bytes([INT32]) + struct.pack("<i", v)


def i64(v):
    return bytes([INT64]) + struct.pack("<q", v)


def double(v):
    return bytes([DOUBLE]) + struct.pack("<d", v)


def string(s):
    data = s.encode() if isinstance(s, str) else s
    return bytes([STRING, len(data)]) + data


def array(*items):
    return bytes([ARRAY, len(items)]) + b"".join(items)


def typed(kind, values, external=False, flags=0):
    fmt = ELEMENT[kind]
    return (bytes([EXTERNAL if external else TYPED, kind, len(values), flags])
            + struct.pack("<" + fmt * len(values), *values))


def reply(action, *payload):
    return array(i32(action), *payload)


def success(payload):
    return reply(0, payload)


def nested(depth):
    return bytes([ARRAY, 1]) * depth + null()


SEEDS = [
    success(array(double(1280.0), double(800.0))),
    success(array(i64(1280), double(float("nan")))),
    success(array(i32(0))),
    success(array(i32(2), array(i32(1), string("no audio")))),
    success(array(i32(0), i64(42))),
    success(array(i32(1), array(i32(1)))),
    success(array(i32(2), string("Living room"))),
    success(array(string("INFO"), string("kelvora.engine"), string("started"),
                  string("engine.rs"), null(), i64(12))),
    success(array(boolean(True), string("welcome"))),
    success(array(boolean(False), null())),
    success(i64(-1)),
    success(i64(1_700_000_000_000_123)),
    success(i64(-(2 ** 63))),
    success(string(b"caf\xc3\xa9")),
    success(string(b"\xff\xfe broken utf-8")),
    success(array(string("a"), string(""), string("c"))),
    success(typed(I32, [1, -2, 3])),
    success(typed(F32, [0.5, -1.25], external=True)),
    success(typed(U64, [2 ** 64 - 1, 0], external=True, flags=1)),
    success(typed(F64, [1e300, float("inf")])),
    success(typed(U8, [1, 2, 3], external=True, flags=2)),
    reply(1, string("disk full")),
    reply(1, array(i32(0))),
    reply(2),
    reply(3, string("engine panicked")),
    reply(7, null()),
    reply(0),
    array(),
    array(i32(0), typed(I32, [1]), bytes([BAD_KIND]) + struct.pack("<i", 99)),
    array(i32(0), typed(F64, [1.0], external=True), bytes([NULL_PTR])),
    array(bytes([BROKEN, 0, 3]), bytes([BROKEN, 1, 1]), bytes([BROKEN, 5, 2])),
    nested(255),
    nested(260),
]


# Each tree is offered to the first decoders at once; the fuzzer's mutations reach the rest.
DECODERS = range(64)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for tree in SEEDS:
        for decoder in DECODERS:
            seed = struct.pack("<H", decoder) + tree
            (out / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


if __name__ == "__main__":
    main()
