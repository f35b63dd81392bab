/*
 * Folds an entry's name into a file name. The name is composed in Unicode form C, listed accented
 * letters are mapped to ASCII through the replacements table, and ASCII letters, digits and
 * underscores are kept in lower case. Everything else is dropped, and each run of white space
 * between kept characters becomes one underscore.
 */
#include "data/derive_filename.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

struct Replacement
{
    std::u16string_view characters;
    std::u16string_view replacement;
};

// Each entry lists precomposed characters that share one ASCII spelling; ß, æ and œ expand to two
// letters, each of which goes through the same keep test.
constexpr std::array<Replacement, 19> replacements{{
    {u"áàâäãå", u"a"}, {u"éèêë", u"e"},   {u"íìîï", u"i"}, {u"óòôöõø", u"o"}, {u"úùûü", u"u"},
    {u"ýÿ", u"y"},     {u"ñ", u"n"},      {u"ç", u"c"},    {u"ß", u"ss"},     {u"æ", u"ae"},
    {u"œ", u"oe"},     {u"ÁÀÂÄÃÅ", u"A"}, {u"ÉÈÊË", u"E"}, {u"ÍÌÎÏ", u"I"},   {u"ÓÒÔÖÕØ", u"O"},
    {u"ÚÙÛÜ", u"U"},   {u"Ý", u"Y"},      {u"Ñ", u"N"},    {u"Ç", u"C"},
}};

// Unicode's white space, without U+0085 (next line), which a name loses like any other symbol.
bool isWhiteSpace(char16_t unit)
{
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0xA0 || unit == 0x1680
           || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029
           || unit == 0x202F || unit == 0x205F || unit == 0x3000 || unit == 0xFEFF;
}

bool isKept(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
           || (unit >= u'0' && unit <= u'9') || unit == u'_';
}

std::optional<std::u16string_view> replacementFor(char16_t unit)
{
    for (const Replacement &entry : replacements) {
        if (entry.characters.find(unit) != std::u16string_view::npos)
            return entry.replacement;
    }
    return std::nullopt;
}

} // namespace

QString deriveFilename(const QString &name)
{
    // Form C joins a letter and a following combining accent into one precomposed unit, which the
    // table can then match.
    const QString composed = name.normalized(QString::NormalizationForm_C);
    QString result;
    result.reserve(composed.size());
    // Dropped characters vanish before blanks are merged, so "a - b" has one run of blanks.
    bool blankPending = false;
    const auto append = [&](char16_t unit) {
        if (!isKept(unit))
            return;
        if (blankPending)
            result.append(u'_');
        blankPending = false;
        result.append(QChar(unit).toLower());
    };
    // Example: "Étoile  du Nord" gives "etoile_du_nord": É folds to "E" and is lowered, and each
    // run of spaces becomes one underscore.
    for (const QChar character : composed) {
        const char16_t unit = character.unicode();
        if (isWhiteSpace(unit)) {
            // White space before any kept character leaves the flag false, so leading blanks
            // vanish. Trailing blanks set the flag, but no kept character follows to write it, so
            // they vanish too.
            blankPending = !result.isEmpty();
        } else if (const auto replacement = replacementFor(unit)) {
            for (const char16_t folded : *replacement)
                append(folded);
        } else {
            append(unit);
        }
    }
    return result;
}
