#!/usr/bin/env python3
"""Generates the members of AppLocalizations and their English and French texts from the message
catalogue src/l10n/messages.py."""

import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
ROOT = pathlib.Path(__file__).resolve().parent.parent

import emit_l10n  # noqa: E402
from generate import Outputs  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--clang-format", default="clang-format")
    args = parser.parse_args()

    catalogue = pathlib.Path(args.catalogue).resolve()
    try:
        messages = emit_l10n.load(catalogue)
    except emit_l10n.CatalogueError as e:
        sys.exit(f"generate_l10n.py: {catalogue}: {e}")
    source = catalogue.relative_to(ROOT) if catalogue.is_relative_to(ROOT) else catalogue
    out = Outputs(pathlib.Path(args.out), args.clang_format, ROOT / ".clang-format",
                  program="generate_l10n.py", origin="the catalogue")
    out.add("app/l10n/app_localizations_members.inc", source, emit_l10n.members(messages))
    out.add("app/l10n/app_localizations_messages.cpp", source, emit_l10n.source(messages))
    out.write()


if __name__ == "__main__":
    main()
