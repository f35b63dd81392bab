/*
 * Parses message JSON in two stages. Parser builds a Json tree while checking the syntax strictly,
 * and it keeps each number as its token text. toValue then converts that tree to a Value, chooses
 * the number types and reads objects as typed data. Every failure throws JsonValueError, and
 * syntax errors carry the byte offset where they were found. Depth is counted for each nested
 * array or object, so very deep input fails instead of recursing without bound.
 */
#include "runtime/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quor::engine {

namespace {

// Deep enough for any message a test writes, shallow enough to keep the stack safe.
constexpr int maxDepth = 128;

// Forward-declared because Json holds a vector of JsonMember, and JsonMember in turn holds a Json.
struct JsonMember;

// One node of the parse tree; only the fields that match kind are filled. A string node, for
// example, uses text and leaves items and members empty.
struct Json
{
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // the string's content, or the number's token as written
    std::vector<Json> items;
    // Members stay in input order, and members with the same name are all kept.
    std::vector<JsonMember> members;
};

struct JsonMember
{
    std::string name;
    Json value;
};

[[noreturn]] void fail(const std::string &what, std::size_t position)
{
    throw JsonValueError(what + " at offset " + std::to_string(position));
}

class Parser final
{
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {}

    Json parseDocument()
    {
        Json root = parseValue(0);
        skipSpace();
        // Example: for "[1] x" the array ends at offset 3, skipSpace moves to the x at 4, and the
        // check fails at offset 4.
        if (m_pos != m_text.size())
            fail("unexpected text after the value", m_pos);
        return root;
    }

private:
    Json parseValue(int depth)
    {
        // The root has depth 0, so a value sitting inside 129 enclosing arrays or objects fails
        // here.
        if (depth > maxDepth)
            fail("nesting too deep", m_pos);
        skipSpace();
        if (m_pos == m_text.size())
            fail("unexpected end", m_pos);
        const char c = m_text[m_pos];
        if (c == '{')
            return parseObject(depth);
        if (c == '[')
            return parseArray(depth);
        if (c == '"') {
            Json node;
            node.kind = Json::Kind::String;
            node.text = parseString();
            return node;
        }
        if (c == '-' || isDigit(c))
            return parseNumber();
        // A default Json is already Null, so the "null" case returns it unchanged.
        Json node;
        // consumeWord matches a prefix only. "nullx" reads null here, and the x then fails later
        // as trailing text or as a missing separator.
        if (consumeWord("null"))
            return node;
        node.kind = Json::Kind::Bool;
        node.boolean = consumeWord("true");
        if (node.boolean || consumeWord("false"))
            return node;
        // fail is [[noreturn]], so no return statement is needed after it.
        fail("unexpected character", m_pos);
    }

    Json parseObject(int depth)
    {
        Json node;
        node.kind = Json::Kind::Object;
        // Steps over the '{' that parseValue only looked at.
        ++m_pos;
        // consume skips whitespace, so "{ }" is an empty object. A trailing comma, as in {"a":1,},
        // fails at "expected a member name".
        if (consume('}'))
            return node;
        do {
            skipSpace();
            if (m_pos == m_text.size() || m_text[m_pos] != '"')
                fail("expected a member name", m_pos);
            std::string name = parseString();
            // consume skips spaces first, so whitespace between a name and its colon is allowed.
            if (!consume(':'))
                fail("expected ':'", m_pos);
            node.members.push_back({std::move(name), parseValue(depth + 1)});
        } while (consume(','));
        if (!consume('}'))
            fail("expected ',' or '}'", m_pos);
        return node;
    }

    Json parseArray(int depth)
    {
        Json node;
        node.kind = Json::Kind::Array;
        ++m_pos;
        // A trailing comma, as in "[1,]", reaches parseValue at the ']' and fails as "unexpected
        // character".
        if (consume(']'))
            return node;
        do {
            node.items.push_back(parseValue(depth + 1));
        } while (consume(','));
        if (!consume(']'))
            fail("expected ',' or ']'", m_pos);
        return node;
    }

    Json parseNumber()
    {
        const std::size_t start = m_pos;
        if (m_text[m_pos] == '-')
            ++m_pos;
        const std::size_t integerStart = m_pos;
        if (!skipDigits())
            fail("expected a digit", m_pos);
        // "0", "0.5" and "-0" pass, while "01" fails with the offset of its first digit.
        if (m_text[integerStart] == '0' && m_pos - integerStart > 1)
            fail("leading zero", integerStart);
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!skipDigits())
                fail("expected a digit after '.'", m_pos);
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!skipDigits())
                fail("expected a digit in the exponent", m_pos);
        }
        Json node;
        node.kind = Json::Kind::Number;
        // The token is kept as written, for example "-1.5e3", and converted only in toValue, where
        // its characters decide between integer and double.
        node.text = std::string(m_text.substr(start, m_pos - start));
        return node;
    }

    std::string parseString()
    {
        ++m_pos;
        std::string out;
        for (;;) {
            if (m_pos == m_text.size())
                fail("unterminated string", m_pos);
            // The index moves past c before the checks, so errors use m_pos - 1 to point at c
            // itself.
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            // Bytes of 0x80 and above pass this test and are copied unchanged, so UTF-8 text in
            // the input stays as it is.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in string", m_pos - 1);
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_pos == m_text.size())
                fail("unterminated escape", m_pos);
            switch (const char e = m_text[m_pos++]) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                appendUtf8(out, parseCodePoint());
                break;
            default:
                fail("unknown escape", m_pos - 1);
            }
        }
    }

    // Reads the four hex digits after "\u" and, for a high surrogate, the low half after it.
    char32_t parseCodePoint()
    {
        const char32_t unit = parseHex4();
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            fail("unpaired low surrogate", m_pos);
        if (unit < 0xD800 || unit > 0xDBFF)
            return unit;
        if (m_text.substr(m_pos, 2) != "\\u")
            fail("unpaired high surrogate", m_pos);
        m_pos += 2;
        const char32_t low = parseHex4();
        if (low < 0xDC00 || low > 0xDFFF)
            fail("unpaired high surrogate", m_pos);
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    char32_t parseHex4()
    {
        // m_pos is never past the end here, because both callers have just read characters up to
        // it, so the subtraction cannot wrap.
        if (m_text.size() - m_pos < 4)
            fail("short \\u escape", m_pos);
        std::uint32_t unit = 0;
        const char *begin = m_text.data() + m_pos;
        // Base 16 accepts letters in either case. end must reach begin + 4, so "12G4" fails
        // because parsing stops at G.
        const auto [end, error] = std::from_chars(begin, begin + 4, unit, 16);
        if (error != std::errc() || end != begin + 4)
            fail("bad \\u escape", m_pos);
        m_pos += 4;
        return unit;
    }

    static void appendUtf8(std::string &out, char32_t cp)
    {
        // Example: U+00E9 takes the two-byte branch and gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
        // 0xA9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool skipDigits()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && isDigit(m_text[m_pos]))
            ++m_pos;
        return m_pos != start;
    }

    void skipSpace()
    {
        // Only the four JSON whitespace characters are skipped.
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'
                   || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool consume(char c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool consumeWord(std::string_view word)
    {
        // substr clamps at the end of the text, so a short tail such as "tru" simply fails to
        // match.
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Integer or not is decided by the token's text alone: "1.0" and "1e2" count as non-integers even
// though their values are whole.
bool isIntegerToken(const std::string &token)
{
    return token.find_first_of(".eE") == std::string::npos;
}

template<class T>
T parseNumberAs(const Json &node)
{
    if (node.kind != Json::Kind::Number)
        throw JsonValueError("typed data holds a value that is not a number");
    const char *begin = node.text.data();
    const char *end = begin + node.text.size();
    if constexpr (std::is_floating_point_v<T>) {
        double number = 0;
        const auto result = std::from_chars(begin, end, number);
        // For float the limit is float's maximum, so 1e39 is refused rather than becoming
        // infinity. from_chars itself reports tokens beyond double's range as out of range.
        if (result.ec != std::errc() || result.ptr != end
            || std::abs(number) > std::numeric_limits<T>::max())
            throw JsonValueError("number out of range: " + node.text);
        return static_cast<T>(number);
    } else {
        if (!isIntegerToken(node.text))
            throw JsonValueError("not an integer: " + node.text);
        // Parsed wide first so that 256 is refused as u8 instead of read as 0.
        using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
        Wide number = 0;
        const auto result = std::from_chars(begin, end, number);
        // Example: an i32 value "3000000000" parses as int64 and then exceeds INT32_MAX. For
        // unsigned T the wide type is uint64, and from_chars rejects a minus sign, so "-1" fails
        // here.
        if (result.ec != std::errc() || result.ptr != end
            || number < static_cast<Wide>(std::numeric_limits<T>::min())
            || number > static_cast<Wide>(std::numeric_limits<T>::max()))
            throw JsonValueError("integer out of range: " + node.text);
        return static_cast<T>(number);
    }
}

template<class T>
Value typedValues(const Json &values)
{
    std::vector<T> out;
    out.reserve(values.items.size());
    for (const Json &item : values.items)
        out.push_back(parseNumberAs<T>(item));
    return Value(std::move(out));
}

Value typedData(const Json &object)
{
    const Json *kind = nullptr;
    const Json *values = nullptr;
    // A repeated "typed" or "values" member replaces the earlier one, and the last one is used.
    for (const auto &[name, member] : object.members) {
        if (name == "typed")
            kind = &member;
        else if (name == "values")
            values = &member;
        else
            throw JsonValueError("unexpected member in typed data: " + name);
    }
    if (!kind || kind->kind != Json::Kind::String || !values || values->kind != Json::Kind::Array)
        throw JsonValueError(R"(objects must be {"typed": kind, "values": [...]})");
    // One bad element fails the whole object: {"typed":"u8","values":[1,256]} throws for 256.
    if (kind->text == "u8")
        return typedValues<std::uint8_t>(*values);
    if (kind->text == "i32")
        return typedValues<std::int32_t>(*values);
    if (kind->text == "i64")
        return typedValues<std::int64_t>(*values);
    if (kind->text == "u64")
        return typedValues<std::uint64_t>(*values);
    if (kind->text == "f32")
        return typedValues<float>(*values);
    if (kind->text == "f64")
        return typedValues<double>(*values);
    throw JsonValueError("unknown typed data kind: " + kind->text);
}

Value toValue(const Json &node)
{
    switch (node.kind) {
    case Json::Kind::Null:
        return Value();
    case Json::Kind::Bool:
        return Value(node.boolean);
    case Json::Kind::Number:
        // An integer token beyond the int64 range throws here rather than falling back to a
        // double, for example 9223372036854775808.
        if (isIntegerToken(node.text))
            return Value(parseNumberAs<std::int64_t>(node));
        return Value(parseNumberAs<double>(node));
    case Json::Kind::String:
        return Value(node.text);
    case Json::Kind::Array: {
        Value::List items;
        items.reserve(node.items.size());
        for (const Json &item : node.items)
            items.push_back(toValue(item));
        return Value::list(std::move(items));
    }
    case Json::Kind::Object:
        return typedData(node);
    }
    // Reached only if kind holds a value outside the enum.
    throw JsonValueError("unknown JSON node");
}

} // namespace

Value parseJsonValue(std::string_view text)
{
    // Conversion starts only after the whole text parsed, so a syntax error stops the call before
    // any Value is built.
    return toValue(Parser(text).parseDocument());
}

} // namespace quor::engine
