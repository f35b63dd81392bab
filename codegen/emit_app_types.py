"""Emits the application's engine types per module: records, unions, enumerations, wrappers."""

from kinds import variant_class
from model import camel, ident, snake_of, upper_first
from schema import Enum, Record, SinkOf

def result_type(model, o):
    inner = model.kind(o.result).app
    if o.kind == "async":
        return f"QFuture<{inner}>"
    if o.kind == "stream":
        return f"quor::Stream<{model.kind(sink_item(o)).app}>"
    return inner


def params(model, args):
    return ", ".join(f"{model.kind(a.type).app_param}{camel(a.name)}" for a in args)


def sink_item(o):
    return next(a.type.item for a in o.args if isinstance(a.type, SinkOf))


def wrapper_parts(o):
    """(form, owner type, wrapper name) of an operation's wrapper."""
    form, _, rest = o.wrapper.partition(":")
    if form == "free":
        return form, None, ident(rest)
    owner, _, name = rest.partition(".")
    return form, owner, ident(name)


def wrapper_params(o):
    """The wrapper's own parameters: not the sink, not the receiver of a method."""
    form, _, _ = wrapper_parts(o)
    args = [a for a in o.args if not isinstance(a.type, SinkOf)]
    if form == "method":
        args = args[1:]
    return [a for a in args if a.fixed is None]


def crate_api_name(o):
    return "crateApi" + camel(o.module, upper=True) + upper_first(camel(o.function, upper=True))


def crate_api_params(o):
    return [a for a in o.args if not isinstance(a.type, SinkOf)]


def opaque_header(name):
    """The hand-written header of an opaque type's interface; `_impl` follows for its
    implementation, which the generated wrappers and decoder use."""
    return f"quor/{snake_of(name)}"


def field_name(name):
    return f"m_{name}"


def member(f):
    """A field's getter, constructor parameter and copyWith change."""
    return ident(f.name)


class TypesEmitter:
    def __init__(self, model):
        self.m = model

    def header(self, module):
        m = self.m
        out = ["#pragma once", ""]
        for dep in m.module_deps(module):
            out.append(f'#include "quor/api/{dep}.h"')
        out += ['#include "quor/errors.h"', '#include "quor/record_support.h"',
                '#include "quor/stream.h"', "",
                "#include <QFuture>", "#include <QList>", "#include <QString>", "",
                "#include <memory>", "#include <optional>", "#include <utility>",
                "#include <variant>", ""]
        # Wrappers may name a type of the module that is defined further down.
        forward = [f"class {d.name};" for d in self.decls(module) if not isinstance(d, Enum)]
        forward += [f"class {name};" for name in m.opaques_of(module)]
        out += forward + ([""] if forward else [])
        for decl in self.decls(module):
            if isinstance(decl, Enum):
                out += self.enum_header(decl)
            elif isinstance(decl, Record):
                out += self.record_header(decl.name, decl.kind, decl.fields, decl.name, module)
            else:
                for v in decl.variants:
                    out += self.record_header(variant_class(decl, v), "variant", v.fields,
                                              f"{decl.name}.{v.name}", module)
                out += self.union_header(decl)
        for o in m.operations:
            if o.module == module and wrapper_parts(o)[0] == "free":
                out.append(f"{result_type(m, o)} {wrapper_parts(o)[2]}"
                           f"({params(m, wrapper_params(o))});")
        out.append("")
        return "\n".join(out)

    def source(self, module):
        out = [f'#include "quor/api/{module}.h"', "", '#include "quor/qbr_generated.h"',
               '#include "quor/quor_lib.h"']
        out += [f'#include "{opaque_header(name)}_impl.h"' for name in self.m.opaques_of(module)]
        out.append("")
        for decl in self.decls(module):
            if isinstance(decl, Enum):
                out += self.enum_source(decl)
            elif isinstance(decl, Record):
                out += self.record_source(decl.name, decl.kind, decl.fields, decl.name)
            else:
                for v in decl.variants:
                    out += self.record_source(variant_class(decl, v), "variant", v.fields,
                                              f"{decl.name}.{v.name}")
                out += self.union_source(decl)
        for o in self.m.operations:
            if o.module == module:
                out += self.wrapper_source(o)
        return "\n".join(out)

    def decls(self, module):
        return [d for d in self.m.types.values() if d.module == module]

    # ---- enumerations -------------------------------------------------------------------------

    def enum_header(self, decl):
        values = ", ".join(ident(v) for v in decl.values)
        return [f"enum class {decl.name} : qint32 {{ {values} }};",
                f"QLatin1StringView name({decl.name} value);",
                f"QString toString({decl.name} value);",
                f"inline size_t qHash({decl.name} value, size_t seed = 0) noexcept",
                "{", "    return ::qHash(static_cast<qint32>(value), seed);", "}",
                "template<>",
                f"inline constexpr qint32 quor::enumCount<{decl.name}> = {len(decl.values)};",
                ""]

    def enum_source(self, decl):
        out = [f"QLatin1StringView name({decl.name} value)", "{", "    switch (value) {"]
        for v in decl.values:
            out.append(f"    case {decl.name}::{ident(v)}:")
            out.append(f'        return QLatin1StringView("{v}");')
        out += ["    }", "    Q_UNREACHABLE();", "}", "",
                f"QString toString({decl.name} value)", "{",
                f'    return QLatin1StringView("{decl.name}.") + name(value);', "}", ""]
        return out

    # ---- records and variants -----------------------------------------------------------------

    def record_header(self, cls, kind, fields, text_name, module):
        out = [f"class {cls} final", "{", "public:"]
        if kind != "plain" and fields:
            out.append("    struct Changes")
            out.append("    {")
            for f in fields:
                # Initialised so that callers name only the changed fields without a warning.
                app_type = self.m.kind(f.type).app
                out.append(f"        std::optional<{app_type}> {member(f)} = std::nullopt;")
            out.append("    };")
            out.append("")
        explicit = "explicit " if len(fields) == 1 else ""
        out.append(f"    {explicit}{cls}({self.constructor_params(fields)});")
        for f in fields:
            out.append(f"    {self.m.kind(f.type).app_param}{member(f)}() const "
                       f"{{ return {field_name(f.name)}; }}")
        if kind != "plain" and fields:
            out.append(f"    [[nodiscard]] {cls} copyWith(const Changes &changes) const;")
        out.append(f"    bool operator==(const {cls} &other) const;")
        out.append("    size_t hash() const;")
        out.append("    QString toString() const;")
        out += self.member_wrappers(cls)
        if fields:
            out.append("")
            out.append("private:")
            for f in fields:
                out.append(f"    {self.m.kind(f.type).app} {field_name(f.name)};")
        out.append("};")
        out.append(f"inline size_t qHash(const {cls} &value, size_t seed = 0) noexcept")
        out.append("{")
        out.append("    return value.hash() ^ seed;")
        out.append("}")
        out.append("")
        return out

    def record_source(self, cls, kind, fields, text_name):
        out = []
        inits = ", ".join(f"{field_name(f.name)}(std::move({member(f)}))" for f in fields)
        out.append(f"{cls}::{cls}({self.constructor_params(fields)})"
                   + (f"\n    : {inits}" if fields else ""))
        out += ["{", "}", ""]
        if kind != "plain" and fields:
            out.append(f"{cls} {cls}::copyWith(const Changes &changes) const")
            out.append("{")
            args = ",\n        ".join(f"changes.{member(f)}.value_or({field_name(f.name)})"
                                      for f in fields)
            out.append(f"    return {cls}({args});")
            out += ["}", ""]
        eq = "quor::record::plainEquals" if kind == "plain" else "quor::record::valueEquals"
        out.append(f"bool {cls}::operator==(const {cls} &other) const")
        out.append("{")
        if fields:
            terms = "\n        && ".join(f"{eq}({field_name(f.name)}, other.{field_name(f.name)})"
                                         for f in fields)
            out.append(f"    return this == &other || ({terms});")
        else:
            out.append("    Q_UNUSED(other);")
            out.append("    return true;")
        out += ["}", ""]
        out.append(f"size_t {cls}::hash() const")
        out.append("{")
        names = ", ".join(field_name(f.name) for f in fields)
        if kind == "plain":
            out.append(f"    return quor::record::plainHash({names});")
        else:
            sep = ", " if fields else ""
            out.append(f'    return quor::record::valueHash("{text_name}"{sep}{names});')
        out += ["}", ""]
        out.append(f"QString {cls}::toString() const")
        out.append("{")
        items = "".join(f', {{"{f.name}", quor::record::text({field_name(f.name)})}}'
                        for f in fields)
        out.append(f'    return quor::record::recordText("{text_name}", {{{items[2:]}}});')
        out += ["}", ""]
        return out

    def constructor_params(self, fields):
        return ", ".join(f"{self.m.kind(f.type).app} {member(f)}" for f in fields)

    def member_wrappers(self, cls):
        """Declarations of the wrappers that are static functions or methods of a type."""
        out = []
        for o in self.m.operations:
            form, owner, name = wrapper_parts(o)
            if owner == cls:
                prefix = "static " if form == "static" else ""
                suffix = " const" if form == "method" else ""
                out.append(f"    {prefix}{result_type(self.m, o)} {name}"
                           f"({params(self.m, wrapper_params(o))}){suffix};")
        return out

    # ---- unions -------------------------------------------------------------------------------

    def union_header(self, decl):
        alts = ", ".join(variant_class(decl, v) for v in decl.variants)
        bases = f"public std::variant<{alts}>"
        if decl.error:
            bases += ", public quor::DomainError"
        error_members = ["    const char *what() const noexcept override;", "", "private:",
                         "    mutable QByteArray m_what;"] if decl.error else []
        return [f"class {decl.name} : {bases}", "{", "public:",
                f"    using Variants = std::variant<{alts}>;",
                "    using Variants::Variants;",
                "    size_t tag() const { return index(); }",
                "    template<class T>",
                "    bool is() const { return std::holds_alternative<T>(*this); }",
                "    template<class T>",
                "    const T &as() const { return std::get<T>(*this); }",
                "    size_t hash() const;",
                "    QString toString() const;",
                *self.member_wrappers(decl.name),
                *error_members,
                "};",
                f"inline size_t qHash(const {decl.name} &value, size_t seed = 0) noexcept",
                "{", "    return value.hash() ^ seed;", "}", ""]

    def union_source(self, decl):
        what = [f"const char *{decl.name}::what() const noexcept", "{",
                "    m_what = toString().toUtf8();", "    return m_what.constData();", "}",
                ""] if decl.error else []
        return what + [f"size_t {decl.name}::hash() const", "{",
                "    return std::visit([](const auto &v) { return v.hash(); }, "
                "static_cast<const Variants &>(*this));", "}", "",
                f"QString {decl.name}::toString() const", "{",
                "    return std::visit([](const auto &v) { return v.toString(); }, "
                "static_cast<const Variants &>(*this));", "}", ""]

    # ---- wrappers -----------------------------------------------------------------------------

    def wrapper_source(self, o):
        form, owner, name = wrapper_parts(o)
        call_args = [camel(a.name) if a.fixed is None else a.fixed for a in crate_api_params(o)]
        if form == "method":
            call_args[0] = "*this"
        if form == "method" and owner in self.m.opaques:
            # The interface of an opaque type is abstract; its implementation holds the address.
            owner += "Impl"
        qualified = f"{owner}::{name}" if owner else name
        suffix = " const" if form == "method" else ""
        return [f"{result_type(self.m, o)} {qualified}({params(self.m, wrapper_params(o))})"
                f"{suffix}", "{",
                f"    return QuorLib::instance().api().{crate_api_name(o)}"
                f"({', '.join(call_args)});",
                "}", ""]
