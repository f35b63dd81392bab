"""Emits the stand-in engine's mirror: types, codec, allocators, operation handler declarations
and the operation exports."""

from emit_contract import ContractNames, model_field, variant_member
from kinds import variant_class
from model import camel, children, ident
from schema import Enum, Named, Pair, Prim, Record, SinkOf

def handler_name(o):
    name = camel(o.function)
    return name[:1].lower() + name[1:]


class EngineEmitter:
    def __init__(self, model, content_hash):
        self.m = model
        self.n = ContractNames(model)
        self.hash = content_hash
        self.structs, self.boxes, self.lists = model.sent()

    # ---- types --------------------------------------------------------------------------------

    def types_header(self):
        out = ["#pragma once", "", "#include <cstdint>", "#include <memory>", "#include <optional>",
               "#include <string>", "#include <utility>", "#include <variant>", "#include <vector>",
               "", "namespace quor::engine {", ""]
        for name in self.m.opaques:
            # Defined by the module that implements it, with the native memory one object keeps.
            out += [f"class {name};", f"std::uint64_t externalSize(const {name} &object);", ""]
        for decl in self.ordered_decls():
            if isinstance(decl, Enum):
                values = ", ".join(ident(v) for v in decl.values)
                out.append(f"enum class {decl.name} : std::int32_t {{ {values} }};")
            elif isinstance(decl, Record):
                out += self.struct_decl(decl.name, decl.fields)
            else:
                for v in decl.variants:
                    out += self.struct_decl(variant_class(decl, v), v.fields)
                alts = ", ".join(variant_class(decl, v) for v in decl.variants)
                out.append(f"using {decl.name} = std::variant<{alts}>;")
            out.append("")
        out += ["} // namespace quor::engine", ""]
        return "\n".join(out)

    def struct_decl(self, name, fields):
        out = [f"struct {name}", "{"]
        for f in fields:
            out.append(f"    {self.m.kind(f.type).engine} {ident(f.name)};")
        out.append("    bool operator==(const " + name + " &) const = default;")
        out.append("};")
        return out

    def ordered_decls(self):
        done, order = set(), []

        def visit(decl):
            if decl.name in done:
                return
            done.add(decl.name)
            for f in self.m.fields_of(decl):
                for named in named_in(f.type):
                    visit(self.m.types[named])
            order.append(decl)

        for decl in self.m.types.values():
            visit(decl)
        return order

    # ---- codec --------------------------------------------------------------------------------

    def codec_header(self):
        out = ["#pragma once", "", '#include "engine_types.h"', '#include "runtime/value.h"', "",
               "namespace quor::engine {", ""]
        for decl in self.m.types.values():
            out.append(f"Value toValue(const {decl.name} &value);")
        for name in self.m.opaques:
            out.append("// [address, external size], handing the user interface one count.")
            out.append(f"Value toValue(const std::shared_ptr<{name}> &value);")
        out += ["", "template<class T>", "Value toAnyValue(const T &value)", "{",
                "    if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {",
                "        return Value(value);",
                "    } else if constexpr (requires { value.has_value(); }) {",
                "        return value ? toAnyValue(*value) : Value();",
                "    } else if constexpr (requires { value.first; value.second; }) {",
                "        return Value::list({toAnyValue(value.first), toAnyValue(value.second)});",
                "    } else if constexpr (requires { value.size(); value.begin(); }) {",
                "        using Elem = typename T::value_type;",
                "        // Numeric lists of these element types travel as typed data.",
                "        if constexpr (std::is_same_v<Elem, std::int32_t> "
                "|| std::is_same_v<Elem, float>",
                "                      || std::is_same_v<Elem, std::uint64_t>) {",
                "            return Value(value);",
                "        } else {",
                "            Value::List items;",
                "            items.reserve(value.size());",
                "            for (const auto &item : value)",
                "                items.push_back(toAnyValue(item));",
                "            return Value::list(std::move(items));",
                "        }",
                "    } else {",
                "        return toValue(value);",
                "    }",
                "}", "", "} // namespace quor::engine", ""]
        return "\n".join(out)

    def codec_source(self):
        m, n = self.m, self.n
        out = ['#include "engine_codec.h"', "", '#include "runtime/opaque.h"', "",
               "namespace quor::engine {", ""]
        for name in m.opaques:
            out += [f"Value toValue(const std::shared_ptr<{name}> &value)", "{",
                    f'    return opaque::publish(value, "{name}", '
                    'value ? externalSize(*value) : 0);', "}", ""]
        for decl in self.m.types.values():
            out.append(f"Value toValue(const {decl.name} &value)")
            out.append("{")
            if isinstance(decl, Enum):
                out.append("    return Value(static_cast<std::int64_t>(value));")
            elif isinstance(decl, Record):
                items = ", ".join(f"toAnyValue(value.{ident(f.name)})" for f in decl.fields)
                out.append(f"    return Value::list({{{items}}});")
            else:
                out.append("    switch (value.index()) {")
                for tag, v in enumerate(decl.variants):
                    cls = variant_class(decl, v)
                    items = "".join(f", toAnyValue(std::get<{cls}>(value).{ident(f.name)})"
                                    for f in v.fields)
                    out.append(f"    case {tag}:")
                    out.append(f"        return Value::list("
                               f"{{Value(std::int64_t{{{tag}}}){items}}});")
                out += ["    }", "    return Value();"]
            out += ["}", ""]
        out += ["} // namespace quor::engine", ""]
        return "\n".join(out)

    # ---- wire side: decoding arguments, freeing them, allocating them ---------------------------

    def wire_header(self):
        m, n = self.m, self.n
        out = ["#pragma once", "", '#include "engine_types.h"', '#include "quor_contract.h"', "",
               "namespace quor::engine {", "",
               "std::string fromWireText(const wire_cst_list_prim_u_8_strict *text);",
               "void freeWireText(wire_cst_list_prim_u_8_strict *text);"]
        for s in self.structs:
            out.append(f"{m.kind(s).engine} fromWire(const {n.struct(s)} &wire);")
            out.append(f"void freeWireFields({n.struct(s)} &wire);")
        for lst in self.lists:
            if m.wire_name(lst) == "list_prim_u_8_strict":
                continue
            out.append(f"{m.kind(lst).engine} fromWire(const {n.struct(lst)} *wire);")
            out.append(f"void freeWire({n.struct(lst)} *wire);")
        out += ["", "} // namespace quor::engine", ""]
        return "\n".join(out)

    def wire_source(self):
        m, n = self.m, self.n
        out = ['#include "engine_wire.h"', "", "#include <cstdlib>", "#include <cstring>",
               "#include <stdexcept>", "",
               "namespace quor::engine {", "",
               "std::string fromWireText(const wire_cst_list_prim_u_8_strict *text)", "{",
               "    if (!text || !text->ptr || text->len <= 0)", "        return {};",
               "    return std::string(reinterpret_cast<const char *>(text->ptr), "
               "static_cast<std::size_t>(text->len));", "}", "",
               "template<class T>", "static const T &requireBox(const T *box)", "{",
               "    if (!box)",
               '        throw std::invalid_argument("missing boxed value in a union argument");',
               "    return *box;", "}", "",
               "void freeWireText(wire_cst_list_prim_u_8_strict *text)", "{",
               "    if (!text)", "        return;", "    std::free(text->ptr);",
               "    std::free(text);", "}", ""]
        for s in self.structs:
            out += self.struct_wire_source(s)
        for lst in self.lists:
            if m.wire_name(lst) == "list_prim_u_8_strict":
                continue
            engine_type = m.kind(lst).engine
            out += [f"{engine_type} fromWire(const {n.struct(lst)} *wire)", "{",
                    f"    {engine_type} result;", "    if (!wire || !wire->ptr)",
                    "        return result;",
                    "    result.reserve(static_cast<std::size_t>(std::max(wire->len, 0)));",
                    "    for (int32_t i = 0; i < wire->len; ++i)",
                    f"        result.push_back({m.kind(lst.inner).engine_decode('wire->ptr[i]')});",
                    "    return result;", "}", "",
                    f"void freeWire({n.struct(lst)} *wire)", "{", "    if (!wire)",
                    "        return;"]
            elem_free = m.kind(lst.inner).engine_free("wire->ptr[i]")
            if elem_free:
                out.append("    for (int32_t i = 0; wire->ptr && i < wire->len; ++i) {")
                out += ["        " + s for s in elem_free]
                out.append("    }")
            out += ["    std::free(wire->ptr);", "    std::free(wire);", "}", ""]
        out += ["} // namespace quor::engine", "", "using namespace quor::engine;", ""]
        out += self.allocators()
        return "\n".join(out)

    def struct_wire_source(self, s):
        m, n = self.m, self.n
        out = [f"{m.kind(s).engine} fromWire(const {n.struct(s)} &wire)", "{"]
        frees = []
        if isinstance(s, Pair):
            first, second = m.kind(s.first), m.kind(s.second)
            out.append(f"    return {{{first.engine_decode('wire.field0')}, "
                       f"{second.engine_decode('wire.field1')}}};")
            frees = first.engine_free("wire.field0") + second.engine_free("wire.field1")
        else:
            decl = m.decl(s)
            if isinstance(decl, Record):
                items = ", ".join(
                    m.kind(f.type).engine_decode(f"wire.{model_field(f.name)}", f.wire)
                    for f in decl.fields)
                out.append(f"    return {decl.name}{{{items}}};")
                for f in decl.fields:
                    frees += m.kind(f.type).engine_free(f"wire.{model_field(f.name)}")
            else:
                out.append("    switch (wire.tag) {")
                for tag, v in enumerate(decl.variants):
                    items = ", ".join(self.variant_field_expr(decl, v, f) for f in v.fields)
                    out.append(f"    case {tag}:")
                    out.append(f"        return {variant_class(decl, v)}{{{items}}};")
                out += ["    default:",
                        f'        throw std::invalid_argument("unknown {decl.name} tag");', "    }"]
                frees = ["switch (wire.tag) {"]
                for tag, v in enumerate(decl.variants):
                    stmts = [st for f in v.fields for st in self.variant_field_free(decl, v, f)]
                    if stmts:
                        frees.append(f"case {tag}:")
                        frees += ["    " + st for st in stmts]
                        frees.append("    break;")
                frees += ["default:", "    break;", "}"]
        out += ["}", "", f"void freeWireFields({n.struct(s)} &wire)", "{"]
        out += ["    " + st for st in frees] if frees else ["    (void)wire;"]
        out += ["}", ""]
        return out

    def variant_field_expr(self, decl, v, f):
        expr = f"wire.kind.{variant_member(v)}.{model_field(f.name)}"
        if self.m.is_boxed_field(decl, f):
            return f"fromWire(requireBox({expr}))"
        return self.m.kind(f.type).engine_decode(expr, f.wire)

    def variant_field_free(self, decl, v, f):
        expr = f"wire.kind.{variant_member(v)}.{model_field(f.name)}"
        kind = self.m.kind(f.type)
        if self.m.is_boxed_field(decl, f):
            return kind.engine_free_indirect(expr)
        return kind.engine_free(expr)

    def allocators(self):
        m, n = self.m, self.n
        out = ['extern "C" {', ""]
        for b in self.boxes:
            if m.is_composite(b):
                out += [f"{n.box_alloc_signature(b)}", "{",
                        f"    return static_cast<{n.struct(b)} *>("
                        f"std::calloc(1, sizeof({n.struct(b)})));",
                        "}", ""]
            else:
                ctype = m.kind(b).c_field()
                out += [f"{n.box_alloc_signature(b)}", "{",
                        f"    auto *box = static_cast<{ctype} *>(std::malloc(sizeof({ctype})));",
                        "    if (box)", "        *box = value;", "    return box;", "}", ""]
        for lst in self.lists:
            s = n.struct(lst)
            elem = m.kind(lst.inner).c_field()
            out += [f"{s} *{n.list_alloc(lst)}(int32_t len)", "{",
                    f"    auto *list = static_cast<{s} *>(std::calloc(1, sizeof({s})));",
                    "    if (!list)", "        return nullptr;",
                    "    list->len = len > 0 ? len : 0;",
                    f"    list->ptr = static_cast<{elem} *>(std::calloc("
                    f"static_cast<std::size_t>(list->len) + 1, sizeof({elem})));",
                    "    if (!list->ptr) {", "        std::free(list);", "        return nullptr;",
                    "    }",
                    "    return list;", "}", ""]
        out += ['} // extern "C"', ""]
        return out

    # ---- operations ---------------------------------------------------------------------------

    def ops_header(self):
        out = ["#pragma once", "", '#include "engine_types.h"', '#include "runtime/sink.h"', "",
               "#include <string>", ""]
        for module in self.m.modules:
            ops = [o for o in self.m.operations if o.module == module]
            if not ops:
                continue
            out.append(f"namespace quor::engine::{module} {{")
            for o in ops:
                out.append(f"{self.handler_signature(o)};")
            out += [f"}} // namespace quor::engine::{module}", ""]
        return "\n".join(out)

    def handler_signature(self, o):
        params = ", ".join(f"{self.m.kind(a.type).engine} {camel(a.name)}" for a in o.args)
        return f"{self.m.kind(o.result).engine} {handler_name(o)}({params})"

    def exports_source(self):
        m, n = self.m, self.n
        out = ['#include "engine_codec.h"', '#include "engine_ops.h"', '#include "engine_wire.h"',
               '#include "runtime/dispatch.h"', '#include "runtime/opaque.h"',
               '#include "runtime/runtime_state.h"', "",
               "#include <cstdlib>", "", "using namespace quor::engine;", "", 'extern "C" {', "",
               "int32_t qbrgen_kelvora_content_hash(void)", "{",
               f"    return contentHashOverride().value_or({self.hash});", "}", ""]
        for o in m.operations:
            out += [n.export_signature(o), "{"]
            decls, frees, call_args = [], [], []
            for a in o.args:
                name = camel(a.name)
                if isinstance(a.type, SinkOf):
                    item = m.kind(a.type.item).engine
                    decls.append(f"Sink<{item}> {name}_(\"{o.symbol}\", parseSinkPort("
                                 f"fromWireText({name})), "
                                 f"static_cast<Value (*)(const {item} &)>(&toValue));")
                    frees.append(f"freeWireText({name});")
                elif m.is_opaque(a.type):
                    # The count that came with the address goes with the reference.
                    decls.append(f"auto {name}_ = opaque::adopt<{a.type.name}>("
                                 f'{name}, "{a.type.name}");')
                elif m.is_composite(a.type):
                    decls.append(f"auto {name}_ = {m.kind(a.type).engine_decode_indirect(name)};")
                    frees += m.kind(a.type).engine_free_indirect(name)
                else:
                    decls.append(f"auto {name}_ = {m.kind(a.type).engine_decode(name)};")
                    frees += m.kind(a.type).engine_free(name)
                call_args.append(f"std::move({name}_)")
            # Arguments are decoded and released before the work is queued: they belong to the
            # engine from the call on and nothing refers to them afterwards.
            out += ["    " + d for d in decls] + ["    " + f for f in frees]
            captures = ", ".join(f"{camel(a.name)}_ = std::move({camel(a.name)}_)" for a in o.args)
            handler = f"{o.module}::{handler_name(o)}"
            inner_args = ", ".join(f"std::move({camel(a.name)}_)" for a in o.args)
            if o.result == Prim("unit"):
                work_body = f"{handler}({inner_args}); return Value();"
            else:
                work_body = f"return toAnyValue({handler}({inner_args}));"
            work = f"[{captures}]() mutable -> Value {{ {work_body} }}"
            if o.kind == "sync":
                out.append(f"    return dispatchSync(\"{o.symbol}\", {work});")
            else:
                out.append(f"    dispatchAsync(port_, \"{o.symbol}\", {work});")
            out += ["}", ""]
        for name in m.opaques:
            for change in ("increment", "decrement"):
                out += [f"void {n.count_export(change, name)}(const void *ptr)", "{",
                        f'    opaque::{change}(ptr, "{name}");', "}", ""]
        out += ['} // extern "C"', ""]
        return "\n".join(out)


def named_in(texpr):
    if isinstance(texpr, Named):
        return [texpr.name]
    return [n for c in children(texpr) for n in named_in(c)]

