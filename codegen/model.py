"""Loads the module descriptions and answers the questions every emitter asks about a type."""

import pathlib
import runpy
import sys

import kinds
import schema
from schema import Enum, ListOf, MapOf, Named, Opaque, Opt, Pair, Prim, Record, SinkOf, UnionType

# Names that C or C++ reserve; a description's name that hits one (a variant `float`, a wrapper
# `delete`) becomes an identifier with a trailing underscore, its text form unchanged.
KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "restrict", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
}


def ident(name):
    """The identifier for a described name in generated C and C++."""
    return name + "_" if name in KEYWORDS else name


def load(schema_dir):
    sys.modules.setdefault("schema", schema)
    files = sorted(pathlib.Path(schema_dir).glob("*.py"))
    for path in files:
        runpy.run_path(str(path), run_name=f"schema_{path.stem}")
    model = Model(schema.SCHEMA, [p.stem for p in files])
    model.validate()
    return model


class Model:
    def __init__(self, sch, modules):
        self.types = sch.types
        self.operations = sch.operations
        self.opaques = sch.opaques
        self.modules = modules

    # ---- lookups ------------------------------------------------------------------------------

    def decl(self, texpr):
        return self.types[texpr.name]

    def is_opaque(self, texpr):
        return isinstance(texpr, Opaque)

    def opaques_of(self, module):
        return [name for name, owner in self.opaques.items() if owner == module]

    def is_enum(self, texpr):
        return isinstance(texpr, Named) and isinstance(self.decl(texpr), Enum)

    def is_composite(self, texpr):
        """A record or union: travels as a structure."""
        return isinstance(texpr, Named) and not self.is_enum(texpr)

    def is_boxed_field(self, decl, f):
        """Records and unions inside a union variant travel behind an address."""
        return isinstance(decl, UnionType) and self.is_composite(f.type)

    def validate(self):
        for decl in self.types.values():
            for f in self.fields_of(decl):
                self._check(f.type, decl.name, opaque_allowed=False)
        for o in self.operations:
            for a in o.args:
                self._check(a.type, o.symbol, opaque_allowed=True)
            self._check(o.result, o.symbol, opaque_allowed=True)

    def _check(self, texpr, where, opaque_allowed):
        if isinstance(texpr, Named) and texpr.name not in self.types:
            hint = " (pass the value opaque() returned)" if texpr.name in self.opaques else ""
            raise ValueError(f"{where}: unknown type {texpr.name}{hint}")
        if isinstance(texpr, Opaque):
            # A handle carries a count of its own: it travels only as a whole argument or result.
            if not opaque_allowed:
                raise ValueError(f"{where}: {texpr.name} can only be an argument or a result")
            if texpr.name not in self.opaques:
                raise ValueError(f"{where}: unknown opaque type {texpr.name}")
        for child in children(texpr):
            self._check(child, where, opaque_allowed=False)

    def fields_of(self, decl):
        if isinstance(decl, Record):
            return decl.fields
        if isinstance(decl, UnionType):
            return [f for v in decl.variants for f in v.fields]
        return []

    def module_deps(self, module):
        """Modules whose types the given module's types and wrappers mention."""
        deps = set()

        def visit(texpr):
            if isinstance(texpr, Named):
                deps.add(self.decl(texpr).module)
            for child in children(texpr):
                visit(child)

        for decl in self.types.values():
            if decl.module == module:
                for f in self.fields_of(decl):
                    visit(f.type)
        for o in self.operations:
            if o.module == module:
                for a in o.args:
                    visit(a.type)
                visit(o.result)
        deps.discard(module)
        return sorted(deps)

    def kind(self, texpr):
        """How the generated code treats the type expression (kinds.py)."""
        return kinds.kind_of(self, texpr)

    def wire_name(self, texpr):
        """The name that follows pco_decode_ / cst_encode_ for this type."""
        return self.kind(texpr).wire

    # ---- what travels to the engine -------------------------------------------------------------

    def sent(self):
        """Everything the user interface encodes: structures, boxes and lists, in dependency order.

        Returns (structs, boxes, lists): structs are composite types and pairs that need a wire
        structure, boxes the type expressions that need a box allocator, lists the list types."""
        structs, boxes, lists = [], [], []

        def need_struct(texpr):
            key = self.wire_name(texpr)
            if key in [self.wire_name(s) for s in structs]:
                return
            if isinstance(texpr, Pair):
                inline(texpr.first)
                inline(texpr.second)
            else:
                decl = self.decl(texpr)
                for f in self.fields_of(decl):
                    if self.is_boxed_field(decl, f):
                        indirect(f.type)
                    else:
                        inline(f.type)
            structs.append(texpr)

        def need_box(texpr):
            if self.wire_name(texpr) not in [self.wire_name(b) for b in boxes]:
                boxes.append(texpr)

        def need_list(texpr):
            elem = texpr.inner
            if isinstance(elem, Prim) and elem.name == "String":
                need_text()
            elif self.is_composite(elem) or isinstance(elem, Pair):
                need_struct(elem)
            else:
                inline(elem)
            if self.wire_name(texpr) not in [self.wire_name(x) for x in lists]:
                lists.append(texpr)

        def need_text():
            text_list = ListOf(Prim("u8"))
            if self.wire_name(text_list) not in [self.wire_name(x) for x in lists]:
                lists.append(text_list)

        def inline(texpr):
            """A value stored inside a structure (or passed as an export argument)."""
            if isinstance(texpr, Prim):
                if texpr.name == "String":
                    need_text()
            elif self.is_composite(texpr):
                need_struct(texpr)
            elif isinstance(texpr, Opt):
                indirect(texpr.inner)
            elif isinstance(texpr, ListOf):
                need_list(texpr)
            elif isinstance(texpr, MapOf):
                need_list(ListOf(Pair(texpr.key, texpr.value)))
            elif isinstance(texpr, Pair):
                need_struct(texpr)

        def indirect(texpr):
            """A value behind an address: optional values and top-level arguments."""
            if not self.kind(texpr).boxed:
                inline(texpr)
                return
            if self.is_composite(texpr):
                need_struct(texpr)
            need_box(texpr)

        for o in self.operations:
            for a in o.args:
                if isinstance(a.type, SinkOf):
                    need_text()
                elif self.is_composite(a.type):
                    indirect(a.type)
                else:
                    inline(a.type)
        return structs, boxes, lists


def children(texpr):
    if isinstance(texpr, (Opt, ListOf)):
        return [texpr.inner]
    if isinstance(texpr, Pair):
        return [texpr.first, texpr.second]
    if isinstance(texpr, MapOf):
        return [texpr.key, texpr.value]
    if isinstance(texpr, SinkOf):
        return [texpr.item]
    return []


def camel(snake_name, upper=False):
    parts = [p for p in snake_name.split("_") if p]
    head = parts[0] if not upper else parts[0][:1].upper() + parts[0][1:]
    return head + "".join(p[:1].upper() + p[1:] for p in parts[1:])


def upper_first(name):
    return name[:1].upper() + name[1:]


def snake_of(name):
    return schema.snake(name)
