"""The vocabulary in which every engine type and operation is described once.

Each module file under src/quor/api/schema/ calls the functions below; the generator turns the
collected descriptions into the C contract, the application's records, codec and bridge, and the
stand-in engine's mirror.
"""

from dataclasses import dataclass, field as dc_field
from typing import Optional, Union


# ---- type expressions -----------------------------------------------------------------------

@dataclass(frozen=True)
class Prim:
    name: str  # bool u8 u16 u32 i32 i64 u64 usize f32 f64 String DateTime unit


@dataclass(frozen=True)
class Named:
    name: str


@dataclass(frozen=True)
class Opt:
    inner: "TypeExpr"


@dataclass(frozen=True)
class ListOf:
    inner: "TypeExpr"


@dataclass(frozen=True)
class Pair:
    first: "TypeExpr"
    second: "TypeExpr"


@dataclass(frozen=True)
class MapOf:
    key: "TypeExpr"
    value: "TypeExpr"


@dataclass(frozen=True)
class SinkOf:
    item: "TypeExpr"


@dataclass(frozen=True)
class Opaque:
    """An engine object that the user interface holds by address instead of by value; both sides
    share its reference counts. Only an operation's argument or result can be one."""
    name: str


TypeExpr = Union[Prim, Named, Opt, ListOf, Pair, MapOf, SinkOf, Opaque]

PRIMS = {"bool", "u8", "u16", "u32", "i32", "i64", "u64", "usize", "f32", "f64", "String",
         "DateTime", "unit"}


def t(type_desc) -> TypeExpr:
    """Accepts a type expression or the name of a primitive or named type."""
    if isinstance(type_desc, str):
        return Prim(type_desc) if type_desc in PRIMS else Named(type_desc)
    return type_desc


def opt(inner):
    return Opt(t(inner))


def list_of(inner):
    return ListOf(t(inner))


def pair(first, second):
    return Pair(t(first), t(second))


def map_of(key, value):
    return MapOf(t(key), t(value))


def sink(item):
    return SinkOf(t(item))


# ---- declarations ---------------------------------------------------------------------------

@dataclass
class Field:
    name: str
    type: TypeExpr
    wire: Optional[str] = None  # narrower primitive on the wire (f32 for an f64 field)
    offset: Optional[int] = None  # offset in the wire structure, asserted
    # How a number narrows to `wire`: "bits" keeps an integer's low bits and rounds a float to
    # the nearest value or an infinity, "clamp" keeps the nearest finite value.
    narrow: str = "bits"


@dataclass
class Variant:
    name: str
    fields: list


@dataclass
class Record:
    name: str
    module: str
    kind: str  # "value" or "plain"
    fields: list
    wire: str  # snake name used in wire_cst_, pco_decode_, cst_encode_ names
    size: Optional[int] = None


@dataclass
class UnionType:
    name: str
    module: str
    variants: list
    wire: str
    size: Optional[int] = None
    error: bool = False  # raised as an exception by the operations that declare it


@dataclass
class Enum:
    name: str
    module: str
    values: list
    wire: str


@dataclass
class Arg:
    name: str
    type: TypeExpr
    # A C++ literal that the wrapper always passes; the wrapper then has no parameter for it.
    fixed: Optional[str] = None


@dataclass
class Operation:
    module: str
    function: str  # engine symbol suffix after the module, e.g. ui_config_read
    kind: str  # async, sync, stream
    args: list
    result: TypeExpr
    error: Optional[str]
    wrapper: str  # "free:name", "static:Type.name" or "method:Type.name"

    @property
    def symbol(self):
        return f"{self.module}__{self.function}"


@dataclass
class Schema:
    types: dict = dc_field(default_factory=dict)
    operations: list = dc_field(default_factory=list)
    # Opaque type name -> the module that declares it.
    opaques: dict = dc_field(default_factory=dict)
    module: Optional[str] = None

    def add_type(self, decl):
        if decl.name in self.types or decl.name in self.opaques:
            raise ValueError(f"type {decl.name} declared twice")
        self.types[decl.name] = decl

    def add_opaque(self, name):
        if name in self.types or name in self.opaques:
            raise ValueError(f"type {name} declared twice")
        self.opaques[name] = self.module


SCHEMA = Schema()


def module(name):
    SCHEMA.module = name


def snake(name):
    out = []
    for i, c in enumerate(name):
        if c.isupper() and i > 0 and (not name[i - 1].isupper()):
            out.append("_")
        out.append(c.lower())
    return "".join(out)


def field(name, type_, wire=None, offset=None, narrow="bits"):
    assert narrow in ("bits", "clamp"), narrow
    return Field(name, t(type_), wire, offset, narrow)


def value(name, fields, wire=None, size=None):
    SCHEMA.add_type(Record(name, SCHEMA.module, "value", fields, wire or snake(name), size))


def plain(name, fields, wire=None, size=None):
    SCHEMA.add_type(Record(name, SCHEMA.module, "plain", fields, wire or snake(name), size))


def variant(name, *fields):
    return Variant(name, list(fields))


def positional(*types):
    """Fields of a variant without names: field0, field1, ..."""
    return [Field(f"field{i}", t(ty)) for i, ty in enumerate(types)]


def union(name, variants, wire=None, size=None, error=False):
    normalised = []
    for v in variants:
        if isinstance(v, str):
            normalised.append(Variant(v, []))
        else:
            fields = [f for group in v.fields
                      for f in (group if isinstance(group, list) else [group])]
            normalised.append(Variant(v.name, fields))
    SCHEMA.add_type(UnionType(name, SCHEMA.module, normalised, wire or snake(name), size, error))


def enum(name, values, wire=None):
    SCHEMA.add_type(Enum(name, SCHEMA.module, list(values), wire or snake(name)))


def opaque(name):
    """Declares an opaque engine object; returns the type expression that operations use."""
    SCHEMA.add_opaque(name)
    return Opaque(name)


def arg(name, type_, fixed=None):
    return Arg(name, t(type_), fixed)


def op(function, kind, wrapper, args=(), result="unit", error=None):
    assert kind in ("async", "sync", "stream"), kind
    assert error in (None, "EngineException", "EffectError"), error
    SCHEMA.operations.append(
        Operation(SCHEMA.module, function, kind, list(args), t(result), error, wrapper))
