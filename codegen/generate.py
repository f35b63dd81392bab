#!/usr/bin/env python3
"""Generates the C contract, the application's engine types and bridge, and the stand-in
engine's mirror from the descriptions in src/quor/api/schema/."""

import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import emit_app_types  # noqa: E402
import emit_bridge  # noqa: E402
import emit_contract  # noqa: E402
import emit_engine  # noqa: E402
import model as model_mod  # noqa: E402


def content_hash(model):
    """FNV-1a over a canonical rendering of every description, as a signed 32-bit value."""
    text = repr(sorted((name, repr(decl)) for name, decl in model.types.items()))
    text += repr([repr(o) for o in model.operations])
    text += repr(sorted(model.opaques.items()))
    h = 0x811C9DC5
    for byte in text.encode():
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--schema", required=True)
    parser.add_argument("--prelude", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--list-modules", action="store_true")
    args = parser.parse_args()

    model = model_mod.load(args.schema)
    if args.list_modules:
        print(";".join(model.modules))
        return
    out = pathlib.Path(args.out)
    h = content_hash(model)

    write(out / "contract" / "quor_contract.h",
          emit_contract.emit(model, pathlib.Path(args.prelude).read_text()))

    types = emit_app_types.TypesEmitter(model)
    for module in model.modules:
        write(out / "app" / "quor" / "api" / f"{module}.h", types.header(module))
        write(out / "app" / "quor" / "api" / f"{module}.cpp", types.source(module))
    bridge = emit_bridge.BridgeEmitter(model, h)
    write(out / "app" / "quor" / "qbr_generated.h", bridge.header())
    write(out / "app" / "quor" / "qbr_generated.cpp", bridge.source())
    write(out / "app" / "quor" / "qbr_generated_io.h", bridge.io_header())
    write(out / "app" / "quor" / "qbr_generated_io.cpp", bridge.io_source())

    engine = emit_engine.EngineEmitter(model, h)
    write(out / "engine" / "engine_types.h", engine.types_header())
    write(out / "engine" / "engine_codec.h", engine.codec_header())
    write(out / "engine" / "engine_codec.cpp", engine.codec_source())
    write(out / "engine" / "engine_wire.h", engine.wire_header())
    write(out / "engine" / "engine_wire.cpp", engine.wire_source())
    write(out / "engine" / "engine_ops.h", engine.ops_header())
    write(out / "engine" / "engine_exports.cpp", engine.exports_source())


if __name__ == "__main__":
    main()
