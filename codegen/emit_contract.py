"""Emits the C contract: wire structures, allocators and operation exports."""

from model import C_SCALAR, camel, ident
from schema import Enum, ListOf, MapOf, Named, Opt, Pair, Prim, SinkOf, UnionType


class ContractNames:
    def __init__(self, model):
        self.m = model

    def struct(self, texpr):
        return f"wire_cst_{self.m.wire_name(texpr)}"

    def field_ctype(self, texpr, wire_prim=None):
        """C type of a value stored inside a structure."""
        m = self.m
        if wire_prim:
            return C_SCALAR[wire_prim]
        if isinstance(texpr, Prim):
            if texpr.name == "String":
                return "struct wire_cst_list_prim_u_8_strict *"
            return C_SCALAR[texpr.name]
        if m.is_enum(texpr):
            return "int32_t"
        if m.is_composite(texpr) or isinstance(texpr, Pair):
            return f"struct {self.struct(texpr)}"
        if isinstance(texpr, Opt):
            return self.indirect_ctype(texpr.inner)
        if isinstance(texpr, ListOf):
            return f"struct {self.struct(texpr)} *"
        if isinstance(texpr, MapOf):
            return f"struct {self.struct(ListOf(m.map_entry(texpr)))} *"
        raise TypeError(texpr)

    def indirect_ctype(self, texpr):
        m = self.m
        if isinstance(texpr, Prim) and texpr.name != "String":
            return C_SCALAR[texpr.name] + " *"
        if m.is_enum(texpr):
            return "int32_t *"
        if m.is_composite(texpr):
            return f"struct {self.struct(texpr)} *"
        return self.field_ctype(texpr)

    def arg_ctype(self, texpr):
        """C type of an export argument."""
        m = self.m
        if isinstance(texpr, SinkOf):
            return "struct wire_cst_list_prim_u_8_strict *"
        if isinstance(texpr, Prim) and texpr.name == "u64":
            return "int64_t"
        if m.is_opaque(texpr):
            return "uintptr_t"
        if m.is_composite(texpr):
            return f"struct {self.struct(texpr)} *"
        return self.field_ctype(texpr)

    def list_elem_ctype(self, elem):
        m = self.m
        if isinstance(elem, Prim) and elem.name == "String":
            return "struct wire_cst_list_prim_u_8_strict *"
        if isinstance(elem, Prim):
            return C_SCALAR[elem.name]
        if m.is_enum(elem):
            return "int32_t"
        return f"struct {self.struct(elem)}"

    def box_alloc(self, texpr):
        return f"qbrgen_kelvora_cst_new_box_autoadd_{self.m.wire_name(texpr)}"

    def box_alloc_signature(self, texpr):
        m = self.m
        name = self.box_alloc(texpr)
        if m.is_composite(texpr):
            return f"struct {self.struct(texpr)} *{name}(void)"
        ctype = "int32_t" if m.is_enum(texpr) else C_SCALAR[texpr.name]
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
            params.append(f"{self.arg_ctype(a.type)} {camel(a.name)}")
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
        out.append(f"    {n.list_elem_ctype(lst.inner)} *ptr;")
        out.append("    int32_t len;")
        out.append(f"}} {n.struct(lst)};")
        out.append("")
    for s in structs:
        out.extend(emit_struct(model, n, s))
    out.append("/* Allocators: storage the user interface fills and the engine owns from the call on. */")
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
        out.append(f"    {n.field_ctype(texpr.first)} field0;")
        out.append(f"    {n.field_ctype(texpr.second)} field1;")
        out.append(f"}} {name};")
        return out + [""]
    decl = model.decl(texpr)
    if isinstance(decl, UnionType):
        with_fields = [v for v in decl.variants if v.fields]
        for v in with_fields:
            out.append(f"typedef struct {variant_struct(decl, v)} {{")
            for f in v.fields:
                ctype = n.indirect_ctype(f.type) if model.is_boxed_field(decl, f) else \
                    n.field_ctype(f.type, f.wire)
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
        out.append(f"    {n.field_ctype(f.type, f.wire)} {model_field(f.name)};")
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
    from model import snake_of
    return ident(snake_of(name))
