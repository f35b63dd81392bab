"""How each kind of type expression appears in the generated code: its name on the wire, its C
type in the wire structures, its C++ type in the application and in the stand-in engine, and how
each side encodes and decodes it. Emitters ask here instead of mapping the kinds themselves.

A value is held in one of three forms:
  field     stored inside a wire structure or a list;
  indirect  behind an address of its own: an optional value, a record or union inside a union
            variant, a record or union passed to an export;
  argument  passed to an export.
"""

from dataclasses import dataclass
from typing import Optional

from schema import PRIMS, Enum, ListOf, MapOf, Named, Opaque, Opt, Pair, Prim, Record, SinkOf


@dataclass(frozen=True)
class Primitive:
    wire: str  # the name that follows pco_decode_ / cst_encode_
    app: str  # the application's C++ type
    engine: str  # the stand-in engine's C++ type
    c: Optional[str] = None  # C type inside a wire structure; None where it is not a scalar
    integer: bool = False
    typed_list: bool = False  # lists of it arrive as typed data


PRIMITIVES = {
    "bool": Primitive("bool", "bool", "bool", "bool"),
    "u8": Primitive("u_8", "quint8", "std::uint8_t", "uint8_t", integer=True),
    "u16": Primitive("u_16", "quint16", "std::uint16_t", "uint16_t", integer=True),
    "u32": Primitive("u_32", "quint32", "std::uint32_t", "uint32_t", integer=True),
    "i32": Primitive("i_32", "qint32", "std::int32_t", "int32_t", integer=True, typed_list=True),
    "i64": Primitive("i_64", "qint64", "std::int64_t", "int64_t", integer=True),
    "u64": Primitive("u_64", "quint64", "std::uint64_t", "uint64_t", integer=True,
                     typed_list=True),
    "usize": Primitive("usize", "quint64", "std::uint64_t", "uintptr_t", integer=True),
    "f32": Primitive("f_32", "double", "float", "float", typed_list=True),
    "f64": Primitive("f_64", "double", "double", "double"),
    "String": Primitive("String", "QString", "std::string"),
    "DateTime": Primitive("Chrono_Utc", "quor::UtcTime", "std::int64_t", "int64_t"),
    "unit": Primitive("unit", "void", "void"),
}
assert set(PRIMITIVES) == PRIMS

TEXT_CTYPE = "struct wire_cst_list_prim_u_8_strict *"


class Kind:
    """One type expression as the generated code sees it."""

    # Travels behind an address of its own in the indirect form (a box the engine allocates).
    boxed = False

    def __init__(self, model, texpr):
        self.m = model
        self.t = texpr

    def of(self, texpr):
        return self.m.kind(texpr)

    # ---- names --------------------------------------------------------------------------------

    @property
    def wire(self):
        raise TypeError(self.t)

    @property
    def list_elem_wire(self):
        """The name of this type as a list element, inside list_..."""
        return self.wire

    @property
    def pair_part_wire(self):
        """The name of this type as a part of a pair or map, inside record_... and Map_..."""
        return self.wire

    @property
    def opt_wire(self):
        return ("opt_box_autoadd_" if self.boxed else "opt_") + self.wire

    @property
    def struct(self):
        return f"wire_cst_{self.wire}"

    # ---- C types ------------------------------------------------------------------------------

    def c_field(self, wire_prim=None):
        if wire_prim:
            return PRIMITIVES[wire_prim].c
        return self.c_own()

    def c_own(self):
        raise TypeError(self.t)

    def c_indirect(self):
        return self.c_field() + " *" if self.boxed else self.c_field()

    def c_arg(self):
        return self.c_field()

    # ---- C++ types ----------------------------------------------------------------------------

    @property
    def app(self):
        raise TypeError(self.t)

    @property
    def app_param(self):
        """The type of a parameter that takes this value, ending where the name follows."""
        return f"const {self.app} &"

    @property
    def engine(self):
        raise TypeError(self.t)

    # ---- the application's codec --------------------------------------------------------------

    @property
    def decode_fn(self):
        return f"quor::pco_decode_{self.wire}"

    def app_decoder(self):
        """The body of the generated pco_decode_ function; primitives have hand-written ones."""
        raise TypeError(self.t)

    def app_encode(self, expr, as_arg=False):
        """The C value of an application value, where it is a scalar or an address."""
        return f"cst_encode_{self.wire}({expr})"

    def app_encode_indirect(self, expr):
        if self.boxed:
            return f"cst_encode_box_autoadd_{self.wire}({expr})"
        return self.app_encode(expr)

    def app_fill(self, expr, target, wire_prim=None, narrow="bits"):
        """The statement that stores an application value into a structure member."""
        return f"{target} = {self.app_encode(expr)};"

    # ---- the stand-in engine's codec ----------------------------------------------------------

    def engine_decode(self, expr, wire_prim=None):
        """The engine value of a structure member or an export argument."""
        return f"fromWire({expr})"

    def engine_decode_indirect(self, expr):
        return self.engine_decode(f"*{expr}" if self.boxed else expr)

    def engine_free(self, expr):
        """Statements that free what a member or argument points to."""
        return []

    def engine_free_indirect(self, expr):
        if self.boxed:
            return [f"std::free({expr});"]
        return self.engine_free(expr)


class ScalarKind(Kind):
    boxed = True

    @property
    def prim(self):
        return PRIMITIVES[self.t.name]

    @property
    def wire(self):
        return self.prim.wire

    @property
    def list_elem_wire(self):
        return f"prim_{self.wire}_strict"

    def c_own(self):
        return self.prim.c

    def c_arg(self):
        # 64-bit unsigned arguments travel as signed integers of the same bits.
        return "int64_t" if self.t.name == "u64" else self.c_field()

    @property
    def app(self):
        return self.prim.app

    @property
    def app_param(self):
        if self.t.name == "DateTime":
            return super().app_param
        return self.app + " "

    @property
    def engine(self):
        return self.prim.engine

    def app_encode(self, expr, as_arg=False, wire_prim=None, narrow="bits"):
        wire = PRIMITIVES[wire_prim] if wire_prim else None
        if wire and wire.integer and wire_prim != self.t.name:
            fn = "quor::narrowClamped" if narrow == "clamp" else "quor::narrowBits"
            return f"{fn}<{wire.c}>({expr})"
        prim = wire_prim or self.t.name
        if prim == "f32" and narrow == "clamp":
            return f"quor::narrowClamped<float>({expr})"
        if prim == "f32":
            return f"cst_encode_f_32({expr})"
        if prim == "u64":
            return f"cst_encode_u_64({expr})" if as_arg else expr
        if prim == "DateTime":
            return f"cst_encode_Chrono_Utc({expr})"
        return expr

    def app_fill(self, expr, target, wire_prim=None, narrow="bits"):
        return f"{target} = {self.app_encode(expr, wire_prim=wire_prim, narrow=narrow)};"

    def engine_decode(self, expr, wire_prim=None):
        if self.t.name == "u64":
            return f"static_cast<std::uint64_t>({expr})"
        if wire_prim:
            return f"static_cast<{self.engine}>({expr})"
        return expr


class TextKind(Kind):
    @property
    def wire(self):
        return "String"

    @property
    def pair_part_wire(self):
        return "string"

    def c_own(self):
        return TEXT_CTYPE

    @property
    def app(self):
        return "QString"

    @property
    def engine(self):
        return "std::string"

    def engine_decode(self, expr, wire_prim=None):
        return f"fromWireText({expr})"

    def engine_free(self, expr):
        return [f"freeWireText({expr});"]


class UnitKind(Kind):
    @property
    def wire(self):
        return "unit"

    @property
    def app(self):
        return "void"

    @property
    def engine(self):
        return "void"


class NamedKind(Kind):
    @property
    def decl(self):
        return self.m.types[self.t.name]

    @property
    def wire(self):
        return self.decl.wire

    @property
    def app(self):
        return self.t.name

    @property
    def engine(self):
        return self.t.name


class EnumKind(NamedKind):
    boxed = True

    def c_own(self):
        return "int32_t"

    def app_decoder(self):
        return [f"    return decodeEnum<{self.t.name}>(raw);"]

    def engine_decode(self, expr, wire_prim=None):
        return f"static_cast<{self.t.name}>({expr})"


class CompositeKind(NamedKind):
    """A record or a union: travels as a structure."""
    boxed = True

    def c_own(self):
        return f"struct {self.struct}"

    def c_arg(self):
        return self.c_indirect()

    def app_encode(self, expr, as_arg=False):
        return self.app_encode_indirect(expr)

    def app_fill(self, expr, target, wire_prim=None, narrow="bits"):
        return f"cst_api_fill_to_wire_{self.wire}({expr}, {target});"

    def engine_free(self, expr):
        return [f"freeWireFields({expr});"]

    def engine_free_indirect(self, expr):
        return [f"if ({expr}) {{", f"    freeWireFields(*{expr});", f"    std::free({expr});", "}"]


class RecordKind(CompositeKind):
    def app_decoder(self):
        fields = self.decl.fields
        args = ", ".join(f"{self.of(f.type).decode_fn}(items[{i}])" for i, f in enumerate(fields))
        body = [f"    const auto &items = recordItems(raw, {len(fields)});"]
        if not fields:
            body.append("    Q_UNUSED(items);")
        return body + [f"    return {self.t.name}({args});"]


class UnionKind(CompositeKind):
    def app_decoder(self):
        decl = self.decl
        body = ["    const auto &items = unionItems(raw);", "    switch (unionTag(items)) {"]
        for tag, v in enumerate(decl.variants):
            args = ", ".join(f"{self.of(f.type).decode_fn}(unionField(items, {i + 1}))"
                             for i, f in enumerate(v.fields))
            body.append(f"    case {tag}:")
            body.append(f"        return {variant_class(decl, v)}({args});")
        return body + ["    default:", "        throw unreachable();", "    }"]


class OptionalKind(Kind):
    @property
    def inner(self):
        return self.of(self.t.inner)

    @property
    def wire(self):
        return self.inner.opt_wire

    def c_own(self):
        return self.inner.c_indirect()

    @property
    def app(self):
        return f"std::optional<{self.inner.app}>"

    @property
    def engine(self):
        return f"std::optional<{self.inner.engine}>"

    def app_decoder(self):
        return [f"    return decodeOptional(raw, &{self.inner.decode_fn});"]

    def engine_decode(self, expr, wire_prim=None):
        value = self.inner.engine_decode_indirect(expr)
        return f"({expr} ? {self.engine}({value}) : std::nullopt)"

    def engine_free(self, expr):
        return self.inner.engine_free_indirect(expr)


class ListKind(Kind):
    @property
    def elem(self):
        return self.of(self.t.inner)

    @property
    def wire(self):
        return "list_" + self.elem.list_elem_wire

    def c_own(self):
        return f"struct {self.struct} *"

    @property
    def app(self):
        return f"QList<{self.elem.app}>"

    @property
    def engine(self):
        return f"std::vector<{self.elem.engine}>"

    def app_decoder(self):
        elem = self.elem
        if isinstance(elem, ScalarKind) and elem.prim.typed_list:
            return [f"    return decodeTypedList<{elem.app}>(raw, &{elem.decode_fn});"]
        return [f"    return decodeList(raw, &{elem.decode_fn});"]

    def engine_free(self, expr):
        return [f"freeWire({expr});"]


class PairKind(Kind):
    @property
    def parts(self):
        return self.of(self.t.first), self.of(self.t.second)

    @property
    def wire(self):
        first, second = self.parts
        return f"record_{first.pair_part_wire}_{second.pair_part_wire}"

    def c_own(self):
        return f"struct {self.struct}"

    @property
    def app(self):
        first, second = self.parts
        return f"std::pair<{first.app}, {second.app}>"

    @property
    def engine(self):
        first, second = self.parts
        return f"std::pair<{first.engine}, {second.engine}>"

    def app_decoder(self):
        first, second = self.parts
        return ["    const auto &items = pairItems(raw);",
                f"    return {{{first.decode_fn}(items[0]), {second.decode_fn}(items[1])}};"]

    def app_fill(self, expr, target, wire_prim=None, narrow="bits"):
        return f"cst_api_fill_to_wire_{self.wire}({expr}, {target});"

    def engine_free(self, expr):
        return [f"freeWireFields({expr});"]


class MapKind(Kind):
    """Travels as a list of key and value pairs."""

    @property
    def entries(self):
        return self.of(ListOf(Pair(self.t.key, self.t.value)))

    @property
    def wire(self):
        key, value = self.of(self.t.key), self.of(self.t.value)
        return f"Map_{key.pair_part_wire}_{value.pair_part_wire}"

    def c_own(self):
        return self.entries.c_own()

    @property
    def app(self):
        return f"quor::OrderedMap<{self.of(self.t.key).app}, {self.of(self.t.value).app}>"

    @property
    def engine(self):
        return f"std::vector<std::pair<{self.of(self.t.key).engine}, " \
               f"{self.of(self.t.value).engine}>>"

    def app_decoder(self):
        return [f"    return {self.app}::fromEntries({self.entries.decode_fn}(raw));"]

    def app_encode(self, expr, as_arg=False):
        return self.entries.app_encode(f"{expr}.entries()")

    def engine_free(self, expr):
        return [f"freeWire({expr});"]


class SinkKind(Kind):
    """The stream an operation's replies go to: passes as the text of its port."""

    @property
    def wire(self):
        return f"StreamSink_{self.of(self.t.item).wire}_Pco"

    def c_arg(self):
        return TEXT_CTYPE

    @property
    def engine(self):
        return f"Sink<{self.of(self.t.item).engine}>"


class OpaqueKind(Kind):
    @property
    def wire(self):
        return self.t.name

    def c_arg(self):
        return "uintptr_t"

    @property
    def app(self):
        return f"std::shared_ptr<{self.t.name}>"

    @property
    def app_param(self):
        return f"const {self.t.name} &"

    @property
    def engine(self):
        # Null when the address the user interface passed names no live object.
        return f"std::shared_ptr<{self.t.name}>"

    def app_decoder(self):
        # [address, external size]: the handle takes over the count the reply carries.
        return ["    const auto &items = recordItems(raw, 2);",
                f"    return {self.t.name}Impl::fromWire(quintptr(pco_decode_usize(items[0])), "
                "pco_decode_usize(items[1]));"]


def variant_class(decl, v):
    """The record class of one variant of a union."""
    return f"{decl.name}_{v.name[:1].upper()}{v.name[1:]}"


def kind_of(model, texpr):
    if isinstance(texpr, Prim):
        if texpr.name == "String":
            return TextKind(model, texpr)
        if texpr.name == "unit":
            return UnitKind(model, texpr)
        return ScalarKind(model, texpr)
    if isinstance(texpr, Named):
        decl = model.types[texpr.name]
        if isinstance(decl, Enum):
            return EnumKind(model, texpr)
        return RecordKind(model, texpr) if isinstance(decl, Record) else UnionKind(model, texpr)
    kinds = {Opt: OptionalKind, ListOf: ListKind, Pair: PairKind, MapOf: MapKind,
             SinkOf: SinkKind, Opaque: OpaqueKind}
    return kinds[type(texpr)](model, texpr)
