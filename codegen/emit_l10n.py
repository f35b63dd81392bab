"""Turns the message catalogue into the members of AppLocalizations and the English and French
pattern tables that they read."""

import runpy
from dataclasses import dataclass

from model import KEYWORDS

COUNT_TYPES = {"number", "plural", "selectordinal"}


@dataclass
class Message:
    name: str
    english: str
    french: str
    # (name, "count" or "text") of each placeholder, in the order the English text shows them.
    arguments: list


class CatalogueError(Exception):
    pass


class _PatternReader:
    """Reads the placeholders of an ICU message pattern: which names it uses and whether each is
    a count or a text. Only the syntax the catalogue writes is accepted: quoting with a single
    apostrophe before a brace is refused rather than misread."""

    def __init__(self, pattern):
        self.text = pattern
        self.pos = 0
        self.arguments = []

    def fail(self, why):
        raise CatalogueError(f"{why} at {self.pos} in \"{self.text}\"")

    def read(self):
        self.message(closing=False)
        return self.arguments

    def message(self, closing):
        while self.pos < len(self.text):
            c = self.text[self.pos]
            if self.text.startswith("''", self.pos):
                self.pos += 2
            elif c == "'" and self.text[self.pos + 1:self.pos + 2] in ("{", "}", "#", "|"):
                self.fail("quoted syntax is not supported")
            elif c == "{":
                self.pos += 1
                self.argument()
            elif c == "}":
                if not closing:
                    self.fail("unmatched '}'")
                self.pos += 1
                return
            else:
                self.pos += 1
        if closing:
            self.fail("missing '}'")

    def word(self, stops):
        start = self.pos
        while self.pos < len(self.text) and self.text[self.pos] not in stops:
            self.pos += 1
        if self.pos == len(self.text):
            self.fail("unfinished placeholder")
        return self.text[start:self.pos].strip()

    def argument(self):
        name = self.word(",}")
        if not name.isidentifier():
            self.fail(f"placeholder name \"{name}\" is not an identifier")
        if self.text[self.pos] == "}":
            self.pos += 1
            self.note(name, "text")
            return
        self.pos += 1
        kind = self.word(",}")
        self.note(name, "count" if kind in COUNT_TYPES else "text")
        if self.text[self.pos] == "}":
            self.pos += 1
        elif kind == "number":
            self.pos += 1
            self.word("}")
            self.pos += 1
        else:
            self.pos += 1
            self.cases()

    def cases(self):
        selectors = []
        while True:
            selectors.append(self.word("{}"))
            if self.text[self.pos] == "}":
                # ICU refuses a choice without its fallback case.
                if "other" not in selectors:
                    self.fail("a plural or select without an \"other\" case")
                self.pos += 1
                return
            self.pos += 1
            self.message(closing=True)

    def note(self, name, kind):
        for known, known_kind in self.arguments:
            if known == name:
                if known_kind != kind:
                    self.fail(f"placeholder \"{name}\" is both a count and a text")
                return
        self.arguments.append((name, kind))


def placeholders(pattern):
    return _PatternReader(pattern).read()


def load(path):
    """The messages of a catalogue file, checked: unique names that C++ accepts, and the same
    placeholders in both languages."""
    messages = []

    def message(name, english, french):
        if not name.isidentifier() or name in KEYWORDS:
            raise CatalogueError(f"\"{name}\" cannot name a member")
        if any(m.name == name for m in messages):
            raise CatalogueError(f"\"{name}\" is in the catalogue twice")
        try:
            arguments = placeholders(english)
            french_arguments = placeholders(french)
        except CatalogueError as e:
            raise CatalogueError(f"{name}: {e}") from None
        if sorted(arguments) != sorted(french_arguments):
            raise CatalogueError(f"{name}: the French placeholders {french_arguments} differ from "
                                 f"the English {arguments}")
        messages.append(Message(name, english, french, arguments))

    def english_only(name, english):
        message(name, english, english)

    runpy.run_path(str(path), init_globals={"message": message, "english_only": english_only})
    return messages


def _literal(text):
    """A C++ UTF-16 literal; the no-break space and the line break stay visible as escapes."""
    escaped = (text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
               .replace("\u00a0", "\\u00A0"))
    return f'u"{escaped}"'


def _parameters(message):
    return ", ".join(f"qint64 {name}" if kind == "count" else f"const QString &{name}"
                     for name, kind in message.arguments)


def members(messages):
    """The member declarations, included in the body of AppLocalizations."""
    return "".join(f"QString {m.name}({_parameters(m)}) const;\n" for m in messages)


def source(messages):
    """The pattern tables and the members that read them."""
    fields = "".join(f"QStringView {m.name};\n" for m in messages)
    out = ['#include "l10n/app_localizations.h"\n\n',
           "struct AppLocalizations::Patterns\n{\n", fields, "};\n\n"]
    for table, language in (("englishPatterns", "english"), ("frenchPatterns", "french")):
        values = "".join(f".{m.name} = {_literal(getattr(m, language))},\n" for m in messages)
        out.append(f"const AppLocalizations::Patterns AppLocalizations::{table}{{\n{values}}};\n\n")
    for m in messages:
        arguments = ", ".join(f'{{u"{name}", {name}}}' for name, _ in m.arguments)
        call = f"m_patterns.{m.name}" + (f", {{{arguments}}}" if arguments else "")
        out.append(f"QString AppLocalizations::{m.name}({_parameters(m)}) const\n"
                   f"{{\n    return message({call});\n}}\n\n")
    return "".join(out)
