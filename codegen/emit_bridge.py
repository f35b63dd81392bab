"""Emits the application's bridge: the API interface, its implementation with the codec, and the
lazily resolved symbol table."""

from emit_app_types import (crate_api_name, crate_api_params, opaque_header, params, result_type,
                            sink_item)
from emit_contract import ContractNames, model_field, variant_member
from kinds import PRIMITIVES, variant_class
from model import camel, ident
from schema import Enum, ListOf, MapOf, Named, Opt, Pair, Prim, Record, SinkOf, UnionType

ERROR_DECODERS = {"EngineException": "&quor::decodeEngineExceptionError"}


def error_decoder(name):
    return ERROR_DECODERS.get(name, f"&quor::decode{name}Error")


def count_getter(change, name, address=False):
    """The API object's getter of an opaque type's count operation, or of the native address of
    the engine's count function."""
    return f"quor_arc_{change}_strong_count_{name}" + ("Ptr" if address else "")


class BridgeEmitter:
    def __init__(self, model, content_hash):
        self.m = model
        self.n = ContractNames(model)
        self.hash = content_hash
        self.structs, self.boxes, self.lists = model.sent()
        self.decoders = {}  # wire name -> texpr, in dependency order
        self.opt_encoders = {}
        for decl in model.types.values():
            self.need_decoder(Named(decl.name))
        for o in model.operations:
            self.need_decoder(o.result)
            if o.kind == "stream":
                self.need_decoder(sink_item(o))
            for a in o.args:
                self.need_encoder(a.type)
        for s in self.structs:
            fields = [s.first, s.second] if isinstance(s, Pair) else \
                [f.type for f in self.m.fields_of(self.m.decl(s))]
            for ty in fields:
                self.need_encoder(ty)

    # ---- what is needed -----------------------------------------------------------------------

    def need_decoder(self, texpr):
        name = self.m.wire_name(texpr)
        if name in self.decoders:
            return
        if isinstance(texpr, Prim):
            return
        if isinstance(texpr, Named):
            for f in self.m.fields_of(self.m.decl(texpr)):
                self.need_decoder(f.type)
        elif isinstance(texpr, Opt) or isinstance(texpr, ListOf):
            self.need_decoder(texpr.inner)
        elif isinstance(texpr, Pair):
            self.need_decoder(texpr.first)
            self.need_decoder(texpr.second)
        elif isinstance(texpr, MapOf):
            self.need_decoder(ListOf(Pair(texpr.key, texpr.value)))
        self.decoders[name] = texpr

    def need_encoder(self, texpr):
        if isinstance(texpr, Opt):
            self.opt_encoders[self.m.wire_name(texpr)] = texpr
            self.need_encoder(texpr.inner)
        elif isinstance(texpr, ListOf):
            self.need_encoder(texpr.inner)

    def error_unions(self):
        return [d for d in self.m.types.values() if isinstance(d, UnionType) and d.error]

    # ---- header -------------------------------------------------------------------------------

    def header(self):
        m = self.m
        out = ["#pragma once", ""]
        out += [f'#include "quor/api/{mod}.h"' for mod in m.modules]
        out += ['#include "quor/call_handler.h"', '#include "quor/narrowing.h"',
                '#include "quor/primitive_codec.h"']
        out += [f'#include "{opaque_header(name)}.h"' for name in m.opaques]
        out += ['#include "quor/wire_value.h"', '#include "quor_contract.h"', "",
                "#include <QFuture>", "", "#include <functional>", "#include <memory>", "",
                "class QuorLibWire;", "",
                "// Generated together with the engine; both sides must agree on it.",
                f"inline constexpr qint32 kQuorContentHash = {self.hash};", ""]
        if m.opaques:
            out += ["namespace quor {", "",
                    "// A count operation of an engine object held by address, and the engine's",
                    "// own count function, which may be called from any thread.",
                    "using OpaqueCountFn = std::function<void(quintptr)>;",
                    "using OpaqueCountPtr = void (*)(const void *);", "",
                    "} // namespace quor", ""]
        out += ["class QuorLibApi", "{", "public:", "    virtual ~QuorLibApi() = default;"]
        for o in m.operations:
            out.append(f"    virtual {self.api_signature(o)} = 0;")
        for line in self.count_getter_declarations():
            out.append(f"    virtual {line} = 0;")
        out += ["};", "", "namespace quor {", ""]
        for name, texpr in self.decoders.items():
            out.append(f"{m.kind(texpr).app} pco_decode_{name}(const WireValue &raw);")
        for decl in self.error_unions():
            out.append(f"std::exception_ptr decode{decl.name}Error(const WireValue &raw);")
        out += ["", "} // namespace quor", ""]
        out += ["// Encoders that fill engine-allocated argument storage.",
                "class QuorLibApiImplPlatform", "{", "public:",
                "    explicit QuorLibApiImplPlatform(QuorLibWire &wire) : m_wire(wire) {}", ""]
        out += ["    " + line for line in self.encoder_declarations()]
        out += ["", "protected:", "    QuorLibWire &m_wire;", "};", "",
                "class QuorLibApiImpl final : public QuorLibApiImplPlatform, public QuorLibApi",
                "{", "public:",
                "    QuorLibApiImpl(quor::QuorCallHandler &handler, QuorLibWire &wire);", ""]
        for o in m.operations:
            out.append(f"    {self.api_signature(o)} override;")
        for line in self.count_getter_declarations():
            out.append(f"    {line} override;")
        out += ["", "private:", "    quor::QuorCallHandler &m_handler;", "};", ""]
        return "\n".join(out)

    def count_getter_declarations(self):
        out = []
        for name in self.m.opaques:
            out.append(f"quor::OpaqueCountFn {count_getter('increment', name)}()")
            out.append(f"quor::OpaqueCountFn {count_getter('decrement', name)}()")
            out.append(f"quor::OpaqueCountPtr {count_getter('decrement', name, True)}()")
        return out

    def api_signature(self, o):
        return (f"{result_type(self.m, o)} {crate_api_name(o)}"
                f"({params(self.m, crate_api_params(o))})")

    def encoder_declarations(self):
        m, n = self.m, self.n
        out = ["wire_cst_list_prim_u_8_strict *cst_encode_String(const QString &raw);",
               "wire_cst_list_prim_u_8_strict *cst_encode_list_prim_u_8_strict("
               "const QByteArray &raw);",
               "static float cst_encode_f_32(double raw) { return static_cast<float>(raw); }",
               "static int64_t cst_encode_u_64(quint64 raw) { return static_cast<int64_t>(raw); }",
               "static int64_t cst_encode_Chrono_Utc(quor::UtcTime raw)",
               "{", "    return raw.time_since_epoch().count();", "}"]
        for decl in m.types.values():
            if isinstance(decl, Enum):
                out.append(f"static int32_t cst_encode_{decl.wire}({decl.name} raw) "
                           "{ return static_cast<int32_t>(raw); }")
        for s in self.structs:
            out.append(f"void cst_api_fill_to_wire_{m.wire_name(s)}({m.kind(s).app_param}apiObj, "
                       f"{n.struct(s)} &wireObj);")
        for b in self.boxes:
            kind = m.kind(b)
            ctype = n.struct(b) if m.is_composite(b) else kind.c_field()
            out.append(f"{ctype} *cst_encode_box_autoadd_{kind.wire}({kind.app_param}raw);")
        for lst in self.lists:
            if self.m.wire_name(lst) == "list_prim_u_8_strict":
                continue
            kind = m.kind(lst)
            out.append(f"{n.struct(lst)} *cst_encode_{kind.wire}({kind.app_param}raw);")
        for name, texpr in self.opt_encoders.items():
            kind = m.kind(texpr)
            out.append(f"{kind.c_field()} cst_encode_{name}({kind.app_param}raw);")
        sinks = {m.wire_name(a.type): a.type for o in m.operations for a in o.args
                 if isinstance(a.type, SinkOf)}
        for name, texpr in sinks.items():
            out.append(f"wire_cst_list_prim_u_8_strict *cst_encode_{name}"
                       f"(quor::StreamSink<{m.kind(texpr.item).app}> &sink);")
        for name in m.opaques:
            out.append("// The address of a live handle, carrying one new count for the engine.")
            out.append(f"static uintptr_t cst_encode_{name}(const {name} &raw) "
                       "{ return raw.cstEncode(); }")
            out.append(f"quor::OpaqueCountPtr {count_getter('decrement', name, True)}() const;")
        return out

    # ---- source -------------------------------------------------------------------------------

    def source(self):
        out = ['#include "quor/qbr_generated.h"', "", '#include "quor/qbr_generated_io.h"']
        out += [f'#include "{opaque_header(name)}_impl.h"' for name in self.m.opaques]
        out += ["", "namespace quor {", ""]
        for name, texpr in self.decoders.items():
            out += self.decoder_source(name, texpr)
        for decl in self.error_unions():
            out += [f"std::exception_ptr decode{decl.name}Error(const WireValue &raw)", "{",
                    f"    return std::make_exception_ptr(pco_decode_{decl.wire}(raw));", "}", ""]
        out += ["} // namespace quor", ""]
        out += self.encoder_sources()
        out += ["QuorLibApiImpl::QuorLibApiImpl(quor::QuorCallHandler &handler, QuorLibWire &wire)",
                "    : QuorLibApiImplPlatform(wire), m_handler(handler)", "{", "}", ""]
        for o in self.m.operations:
            out += self.crate_api_source(o)
        out += self.count_getter_sources()
        return "\n".join(out)

    def count_getter_sources(self):
        out = []
        for name in self.m.opaques:
            for change in ("increment", "decrement"):
                getter = count_getter(change, name)
                out += [f"quor::OpaqueCountFn QuorLibApiImpl::{getter}()", "{",
                        "    return [&wire = m_wire](quintptr address) {",
                        f"        wire.{getter}(reinterpret_cast<const void *>(address));",
                        "    };", "}", ""]
            getter = count_getter("decrement", name, True)
            out += [f"quor::OpaqueCountPtr QuorLibApiImplPlatform::{getter}() const", "{",
                    f"    return m_wire.{getter}();", "}", "",
                    f"quor::OpaqueCountPtr QuorLibApiImpl::{getter}()", "{",
                    f"    return QuorLibApiImplPlatform::{getter}();", "}", ""]
        return out

    def decoder_source(self, name, texpr):
        kind = self.m.kind(texpr)
        return [f"{kind.app} pco_decode_{name}(const WireValue &raw)", "{", *kind.app_decoder(),
                "}", ""]

    def encoder_sources(self):
        m, n = self.m, self.n
        out = []
        for s in self.structs:
            out.append(f"void QuorLibApiImplPlatform::cst_api_fill_to_wire_{m.wire_name(s)}"
                       f"({m.kind(s).app_param}apiObj, {n.struct(s)} &wireObj)")
            out.append("{")
            if isinstance(s, Pair):
                out.append("    " + m.kind(s.first).app_fill("apiObj.first", "wireObj.field0"))
                out.append("    " + m.kind(s.second).app_fill("apiObj.second", "wireObj.field1"))
            else:
                decl = m.decl(s)
                if isinstance(decl, Record):
                    for f in decl.fields:
                        out.append("    " + m.kind(f.type).app_fill(
                            f"apiObj.{ident(f.name)}()", f"wireObj.{model_field(f.name)}", f.wire,
                            f.narrow))
                else:
                    out += self.union_fill(decl)
            out += ["}", ""]
        for b in self.boxes:
            kind = m.kind(b)
            name = kind.wire
            alloc = f"m_wire.cst_new_box_autoadd_{name}"
            if m.is_composite(b):
                out += [f"{n.struct(b)} *QuorLibApiImplPlatform::cst_encode_box_autoadd_{name}"
                        f"({kind.app_param}raw)", "{",
                        f"    auto *ptr = quor::checkedAllocation({alloc}(), "
                        f'"box_autoadd_{name}");',
                        f"    cst_api_fill_to_wire_{name}(raw, *ptr);", "    return ptr;", "}", ""]
            else:
                out += [f"{kind.c_field()} *QuorLibApiImplPlatform::cst_encode_box_autoadd_{name}"
                        f"({kind.app_param}raw)", "{",
                        f"    return quor::checkedAllocation({alloc}("
                        f"{kind.app_encode('raw')}), \"box_autoadd_{name}\");", "}", ""]
        for lst in self.lists:
            name = m.wire_name(lst)
            if name == "list_prim_u_8_strict":
                continue
            out += [f"{n.struct(lst)} *QuorLibApiImplPlatform::cst_encode_{name}"
                    f"({m.kind(lst).app_param}raw)", "{",
                    f"    auto *ans = quor::checkedAllocation(m_wire.cst_new_{name}("
                    f"quor::wireLength(raw.size())), \"{name}\");",
                    "    for (qsizetype i = 0; i < raw.size(); ++i) {",
                    "        " + m.kind(lst.inner).app_fill("raw[i]", "ans->ptr[i]"),
                    "    }", "    return ans;", "}", ""]
        for name, texpr in self.opt_encoders.items():
            kind = m.kind(texpr)
            value = kind.inner.app_encode_indirect("*raw")
            out += [f"{kind.c_field()} QuorLibApiImplPlatform::cst_encode_{name}"
                    f"({kind.app_param}raw)", "{",
                    f"    return raw ? {value} : nullptr;", "}", ""]
        sinks = {m.wire_name(a.type): a.type for o in m.operations for a in o.args
                 if isinstance(a.type, SinkOf)}
        for name, texpr in sinks.items():
            out += [f"wire_cst_list_prim_u_8_strict *QuorLibApiImplPlatform::cst_encode_{name}"
                    f"(quor::StreamSink<{m.kind(texpr.item).app}> &sink)", "{",
                    "    return cst_encode_String(QString::number(sink.setupAndGetPort()));",
                    "}", ""]
        out += ["wire_cst_list_prim_u_8_strict *QuorLibApiImplPlatform::cst_encode_String"
                "(const QString &raw)", "{",
                "    return cst_encode_list_prim_u_8_strict(raw.toUtf8());",
                "}", "",
                "wire_cst_list_prim_u_8_strict *QuorLibApiImplPlatform::"
                "cst_encode_list_prim_u_8_strict(const QByteArray &raw)", "{",
                "    auto *ans = quor::checkedAllocation(m_wire.cst_new_list_prim_u_8_strict("
                "quor::wireLength(raw.size())), \"list_prim_u_8_strict\");",
                "    std::copy(raw.cbegin(), raw.cend(), ans->ptr);", "    return ans;", "}", ""]
        return out

    def union_fill(self, decl):
        out = ["    wireObj.tag = static_cast<int32_t>(apiObj.tag());"]
        for v in decl.variants:
            if not v.fields:
                continue
            cls = variant_class(decl, v)
            out.append(f"    if (const auto *variant = std::get_if<{cls}>(&apiObj)) {{")
            for f in v.fields:
                target = f"wireObj.kind.{variant_member(v)}.{model_field(f.name)}"
                value = f"variant->{ident(f.name)}()"
                kind = self.m.kind(f.type)
                if self.m.is_boxed_field(decl, f):
                    stmt = f"{target} = {kind.app_encode_indirect(value)};"
                else:
                    stmt = kind.app_fill(value, target, f.wire, f.narrow)
                out.append("        " + stmt)
            out.append("    }")
        return out

    def crate_api_source(self, o):
        m, n = self.m, self.n
        error = error_decoder(o.error) if o.error else "nullptr"
        head = [f"{result_type(m, o)} QuorLibApiImpl::{crate_api_name(o)}"
                f"({params(m, crate_api_params(o))})", "{"]
        encodes = []
        call_args = [] if o.kind == "sync" else ["port_"]
        for i, a in enumerate(o.args):
            expr = "sink" if isinstance(a.type, SinkOf) else camel(a.name)
            encodes.append(f"auto arg{i} = {m.kind(a.type).app_encode(expr, as_arg=True)};")
            call_args.append(f"arg{i}")
        call = f"m_wire.{n.export(o).removeprefix('qbrgen_kelvora_')}({', '.join(call_args)})"
        if o.kind == "stream":
            item = sink_item(o)
            body = [f"    quor::StreamSink<{m.kind(item).app}> sink({{&{m.kind(item).decode_fn}, "
                    f"&quor::decodeEngineExceptionError}}, \"{m.wire_name(item)}\");",
                    "    m_handler.executeStream(\"" + o.symbol + "\", [&](qint64 port_) {"]
            body += ["        " + e for e in encodes] + [f"        {call};", "    });",
                                                           "    return sink.stream();"]
        elif o.kind == "async":
            result = m.kind(o.result)
            body = [f"    return m_handler.executeAsync<{result.app}>("
                    f"{{&{result.decode_fn}, {error}}},",
                    "                                     [&](qint64 port_) {"]
            body += ["        " + e for e in encodes] + [f"        {call};", "    });"]
        else:
            result = m.kind(o.result)
            body = [f"    return m_handler.executeSync<{result.app}>("
                    f"{{&{result.decode_fn}, {error}}},",
                    "                                    [&]() -> QuorMessage * {"]
            body += ["        " + e for e in encodes] + [f"        return {call};", "    });"]
        return head + body + ["}", ""]

    # ---- the reply fuzzer's table ---------------------------------------------------------------

    def decoder_table(self):
        """Every reply decoder, for the reply fuzzer: result decoders, the decoders of engine
        objects held by address (which need the initialised bridge to make a handle) and the
        error decoders."""
        m = self.m
        out = [f"KELVORA_DECODER(pco_decode_{prim.wire})" for prim in PRIMITIVES.values()]
        for name, texpr in self.decoders.items():
            macro = "KELVORA_HANDLE_DECODER" if m.is_opaque(texpr) else "KELVORA_DECODER"
            out.append(f"{macro}(pco_decode_{name})")
        out.append("KELVORA_ERROR_DECODER(decodeEngineExceptionError)")
        out += [f"KELVORA_ERROR_DECODER(decode{decl.name}Error)" for decl in self.error_unions()]
        return "\n".join(out) + "\n"

    # ---- symbol table -------------------------------------------------------------------------

    def symbols(self):
        """(method name, export name, C signature pieces) for every export the table covers."""
        m, n = self.m, self.n
        rows = []
        for o in m.operations:
            c_params = ([("int64_t", "port_")] if o.kind != "sync" else []) + \
                [(m.kind(a.type).c_arg(), camel(a.name)) for a in o.args]
            ret = "QuorMessage *" if o.kind == "sync" else "void"
            rows.append((n.export(o), ret, c_params))
        for b in self.boxes:
            if m.is_composite(b):
                rows.append((n.box_alloc(b), f"{n.struct(b)} *", []))
            else:
                ctype = m.kind(b).c_field()
                rows.append((n.box_alloc(b), f"{ctype} *", [(ctype, "value")]))
        for lst in self.lists:
            rows.append((n.list_alloc(lst), f"{n.struct(lst)} *", [("int32_t", "len")]))
        for name in m.opaques:
            for change in ("increment", "decrement"):
                rows.append((n.count_export(change, name), "void", [("const void *", "ptr")]))
        return rows

    def io_header(self):
        out = ["#pragma once", "", '#include "quor/external_library.h"',
               '#include "quor_contract.h"',
               "", "#include <array>", "",
               "// The engine's exports, each looked up on its first call and kept.",
               "class QuorLibWire final", "{", "public:",
               "    static QuorLibWire fromExternalLibrary("
               "const quor::ExternalLibrary &library);", ""]
        rows = self.symbols()
        for export, ret, c_params in rows:
            plist = ", ".join(f"{c} {p}" for c, p in c_params)
            out.append(f"    {ret} {export.removeprefix('qbrgen_kelvora_')}({plist});")
        for name in self.m.opaques:
            export = self.n.count_export("decrement", name)
            out.append(f"    decltype(&::{export}) {count_getter('decrement', name, True)}();")
        out += ["", "private:", "    explicit QuorLibWire(const quor::ExternalLibrary &library);",
                "    void *lookup(std::size_t index, const char *name);", "",
                "    const quor::ExternalLibrary *m_library;",
                f"    std::array<void *, {len(rows)}> m_entries{{}};", "};", ""]
        return "\n".join(out)

    def io_source(self):
        out = ['#include "quor/qbr_generated_io.h"', "",
               "QuorLibWire::QuorLibWire(const quor::ExternalLibrary &library) "
               ": m_library(&library)",
               "{", "}", "",
               "QuorLibWire QuorLibWire::fromExternalLibrary(const quor::ExternalLibrary &library)",
               "{", "    return QuorLibWire(library);", "}", "",
               "void *QuorLibWire::lookup(std::size_t index, const char *name)", "{",
               "    if (!m_entries[index])", "        m_entries[index] = m_library->lookup(name);",
               "    return m_entries[index];", "}", ""]
        rows = self.symbols()
        for i, (export, ret, c_params) in enumerate(rows):
            plist = ", ".join(f"{c} {p}" for c, p in c_params)
            names = ", ".join(p for _, p in c_params)
            out += [f"{ret} QuorLibWire::{export.removeprefix('qbrgen_kelvora_')}({plist})", "{",
                    f"    auto fn = reinterpret_cast<decltype(&::{export})>("
                    f"lookup({i}, \"{export}\"));",
                    f"    return fn({names});", "}", ""]
        for name in self.m.opaques:
            export = self.n.count_export("decrement", name)
            i = [row[0] for row in rows].index(export)
            out += [f"decltype(&::{export}) QuorLibWire::{count_getter('decrement', name, True)}()",
                    "{", f"    return reinterpret_cast<decltype(&::{export})>("
                    f"lookup({i}, \"{export}\"));",
                    "}", ""]
        return "\n".join(out)
