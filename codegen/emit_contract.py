"""Emits the C contract: wire structures, allocators and operation exports."""

from model import camel, ident, snake_of
from schema import Pair, UnionType


class ContractNames:
    def __init__(self, model):
        self.m = model

    def struct(self, texpr):
        return self.m.kind(texpr).struct

    def box_alloc(self, texpr):
        return f"qbrgen_kelvora_cst_new_box_autoadd_{self.m.wire_name(texpr)}"

    def box_alloc_signature(self, texpr):
        name = self.box_alloc(texpr)
        ctype = self.m.kind(texpr).c_field()
        if self.m.is_composite(texpr):
            return f"{ctype} *{name}(void)"
        return f"{ctype} *{name}({ctype} value)"

    def list_alloc(self, texpr):
        return f"qbrgen_kelvora_cst_new_{self.m.wire_name(texpr)}"

    def count_export(self, change, name):
        """The engine's increment or decrement of an opaque object's count."""
        return f"qbrgen_kelvora_quor_arc_{change}_strong_count_{name}"

    def export(self, o):
        return f"qbrgen_kelvora_wire__crate__api__{o.symbol}"

    def export_signature(self, o):
        params = []
        if o.kind != "sync":
            params.append("int64_t port_")
        for a in o.args:
            params.append(f"{self.m.kind(a.type).c_arg()} {camel(a.name)}")
        ret = "QuorMessage *" if o.kind == "sync" else "void "
        return f"{ret}{self.export(o)}({', '.join(params) or 'void'})"


def emit(model, prelude):
    n = ContractNames(model)
    structs, boxes, lists = model.sent()
    out = [prelude.rstrip(), "", "/* Wire structures. */"]
    for lst in lists:
        out.append(f"struct {n.struct(lst)};")
    for s in structs:
        out.append(f"struct {n.struct(s)};")
    out.append("")
    for lst in lists:
        out.append(f"typedef struct {n.struct(lst)} {{")
        out.append(f"    {model.kind(lst.inner).c_field()} *ptr;")
        out.append("    int32_t len;")
        out.append(f"}} {n.struct(lst)};")
        out.append("")
    for s in structs:
        out.extend(emit_struct(model, n, s))
    out.append("/* Allocators: storage the user interface fills and the engine owns from the call "
               "on. */")
    for b in boxes:
        out.append(f"QUOR_EXPORT {n.box_alloc_signature(b)};")
    for lst in lists:
        out.append(f"QUOR_EXPORT struct {n.struct(lst)} *{n.list_alloc(lst)}(int32_t len);")
    out.append("")
    out.append("/* Operations. */")
    for o in model.operations:
        out.append(f"QUOR_EXPORT {n.export_signature(o)};")
    out.append("")
    if model.opaques:
        out.append("/* Counts of the engine objects held by address; each takes the address. */")
        for name in model.opaques:
            for change in ("increment", "decrement"):
                out.append(f"QUOR_EXPORT void {n.count_export(change, name)}(const void *ptr);")
        out.append("")
    out.append("#ifdef __cplusplus")
    out.append("} /* extern \"C\" */")
    out.append("")
    for s in structs:
        out.extend(emit_asserts(model, n, s))
    out.append("#endif")
    out.append("")
    return "\n".join(out)


def emit_struct(model, n, texpr):
    name = n.struct(texpr)
    out = []
    if isinstance(texpr, Pair):
        out.append(f"typedef struct {name} {{")
        out.append(f"    {model.kind(texpr.first).c_field()} field0;")
        out.append(f"    {model.kind(texpr.second).c_field()} field1;")
        out.append(f"}} {name};")
        return out + [""]
    decl = model.decl(texpr)
    if isinstance(decl, UnionType):
        with_fields = [v for v in decl.variants if v.fields]
        for v in with_fields:
            out.append(f"typedef struct {variant_struct(decl, v)} {{")
            for f in v.fields:
                kind = model.kind(f.type)
                ctype = kind.c_indirect() if model.is_boxed_field(decl, f) else kind.c_field(f.wire)
                out.append(f"    {ctype} {model_field(f.name)};")
            out.append(f"}} {variant_struct(decl, v)};")
        if with_fields:
            out.append(f"typedef union {decl.name}Kind {{")
            for v in with_fields:
                out.append(f"    struct {variant_struct(decl, v)} {variant_member(v)};")
            out.append(f"}} {decl.name}Kind;")
        out.append(f"typedef struct {name} {{")
        out.append("    int32_t tag;")
        if with_fields:
            out.append(f"    union {decl.name}Kind kind;")
        out.append(f"}} {name};")
        return out + [""]
    out.append(f"typedef struct {name} {{")
    for f in decl.fields:
        out.append(f"    {model.kind(f.type).c_field(f.wire)} {model_field(f.name)};")
    out.append(f"}} {name};")
    return out + [""]


def emit_asserts(model, n, texpr):
    if isinstance(texpr, Pair):
        return []
    decl = model.decl(texpr)
    name = n.struct(texpr)
    out = []
    if decl.size is not None:
        out.append(f"static_assert(sizeof({name}) == {decl.size}, \"{name} size\");")
    if isinstance(decl, UnionType):
        # Offsets of variant fields count from the start of the whole structure.
        members = [(f"kind.{variant_member(v)}.{model_field(f.name)}", f"{v.name}.{f.name}", f)
                   for v in decl.variants for f in v.fields]
    else:
        members = [(model_field(f.name), f.name, f) for f in decl.fields]
    for member, label, f in members:
        if f.offset is not None:
            out.append(f"static_assert(offsetof({name}, {member}) == {f.offset}, "
                       f"\"{name}.{label} offset\");")
    return out


def variant_struct(decl, v):
    return f"wire_cst_{decl.name}_{v.name}"


def variant_member(v):
    return ident(v.name)


def model_field(name):
    return ident(snake_of(name))
