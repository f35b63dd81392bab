/*
 * Formats localized messages with ICU MessageFormat and keeps track of the current set of
 * localizations. of() picks a set from the system's UI languages on first use. setCurrent()
 * switches sets and signals through one static LocaleNotifier. lookupAppLocalizations() maps a
 * language tag to one static instance per supported language. message() returns plain patterns
 * unchanged; any other pattern is parsed once per set and its formatter is cached.
 */
#include "l10n/app_localizations.h"

#include "core/logging/logger.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/locale_notifier.h"
#include "l10n/unsupported_locale_error.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/utypes.h>

#include <map>
#include <vector>

struct AppLocalizations::Formats
{
    icu::Locale locale;
    // Parsed once per pattern; a message is asked for on every rebuild of its page.
    std::map<QString, std::unique_ptr<icu::MessageFormat>> patterns;
};

namespace {

const Logger &logger()
{
    return Logger::get(QStringLiteral("kelvora.l10n"));
}

QString toQString(const icu::UnicodeString &text)
{
    // QChar and ICU's UChar are both 16-bit UTF-16 units, so the buffers are reinterpreted without
    // any conversion.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

icu::Formattable toFormattable(const std::variant<qint64, QString> &value)
{
    if (const auto *count = std::get_if<qint64>(&value))
        return icu::Formattable(static_cast<int64_t>(*count));
    return icu::Formattable(toUnicode(std::get<QString>(value)));
}

// Set and read on the UI thread only.
const AppLocalizations *currentSet = nullptr;

} // namespace

AppLocalizations::AppLocalizations(const QString &localeName, const Patterns &patterns)
    : m_localeName(localeName)
    , m_patterns(patterns)
    , m_formats(std::make_unique<Formats>())
{
    m_formats->locale = icu::Locale(localeName.toLatin1().constData());
}

AppLocalizations::~AppLocalizations() = default;

// The widget is unused: every caller gets the same process-wide set.
const AppLocalizations &AppLocalizations::of(const QWidget *)
{
    if (!currentSet)
        currentSet = &lookupAppLocalizations(resolveLocale(QLocale::system().uiLanguages()));
    return *currentSet;
}

void AppLocalizations::setCurrent(const QLocale &locale)
{
    const AppLocalizations &next = lookupAppLocalizations(locale);
    // of() runs before currentSet is replaced, so a first call still resolves the system set.
    // Then, for example, switching to the language the system already uses emits nothing.
    const AppLocalizations &previous = of();
    currentSet = &next;
    if (&next != &previous)
        emit notifier().localeChanged();
}

LocaleNotifier &AppLocalizations::notifier()
{
    static LocaleNotifier notifier;
    return notifier;
}

QLocale AppLocalizations::resolveLocale(const QStringList &preferredLanguages)
{
    for (const QString &tag : preferredLanguages) {
        const QString code = canonicalLanguageCode(tag);
        if (supportedLanguageCodes().contains(code))
            return QLocale(code);
    }
    // When no preferred language is supported, including when the list is empty, the first
    // supported code, "en", is used.
    return QLocale(supportedLanguageCodes().constFirst());
}

QString AppLocalizations::message(QStringView pattern,
                                  std::initializer_list<Argument> arguments) const
{
    // Most texts have nothing for the formatter to do.
    if (arguments.size() == 0 && !pattern.contains(u'{') && !pattern.contains(u"''"))
        return pattern.toString();

    // The cache is reached through a pointer, so a const set can still fill it. On a miss,
    // operator[] inserts an empty slot, which a failed parse erases again.
    std::unique_ptr<icu::MessageFormat> &format = m_formats->patterns[pattern.toString()];
    UErrorCode status = U_ZERO_ERROR;
    if (!format) {
        UParseError position;
        format = std::make_unique<icu::MessageFormat>(
            toUnicode(pattern), m_formats->locale, position, status);
        if (U_FAILURE(status)) {
            format.reset();
            m_formats->patterns.erase(pattern.toString());
            logger().warning(
                QStringLiteral("Message \"%1\" does not parse in \"%2\": %3")
                    .arg(pattern, m_localeName, QString::fromLatin1(u_errorName(status))));
            // Nothing stays cached after a failed parse, so the pattern is parsed again, and
            // logged again, the next time it is asked for.
            return pattern.toString();
        }
    }

    std::vector<icu::UnicodeString> names;
    std::vector<icu::Formattable> values;
    for (const Argument &argument : arguments) {
        names.emplace_back(argument.name);
        values.push_back(toFormattable(argument.value));
    }
    icu::UnicodeString text;
    // Arguments are matched to placeholders by name. The names and values vectors stay aligned
    // index by index.
    format->format(names.data(), values.data(), static_cast<int32_t>(names.size()), text, status);
    if (U_FAILURE(status)) {
        logger().warning(QStringLiteral("Message \"%1\" could not be formatted in \"%2\": %3")
                             .arg(pattern, m_localeName, QString::fromLatin1(u_errorName(status))));
        return pattern.toString();
    }
    return toQString(text);
}

const QStringList &supportedLanguageCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("fr")};
    return codes;
}

QString canonicalLanguageCode(const QString &languageTag)
{
    // Only the language subtag is kept, so tags such as "fr-CA" and "fr_FR" both give "fr".
    const icu::Locale locale = icu::Locale::createCanonical(languageTag.toUtf8().constData());
    return QString::fromLatin1(locale.getLanguage());
}

bool isSupported(const QLocale &locale)
{
    return isSupported(locale.name());
}

bool isSupported(const QString &languageTag)
{
    return supportedLanguageCodes().contains(canonicalLanguageCode(languageTag));
}

const AppLocalizations &lookupAppLocalizations(const QString &languageTag)
{
    const QString languageCode = canonicalLanguageCode(languageTag);
    // Each language's set is a function-local static created on its first lookup. Its address is
    // therefore the same on every lookup, which setCurrent() compares.
    if (languageCode == u"en") {
        static const AppLocalizationsEn english;
        return english;
    }
    if (languageCode == u"fr") {
        static const AppLocalizationsFr french;
        return french;
    }
    // Unsupported tags throw here instead of falling back; resolveLocale() only ever picks
    // supported codes.
    throw UnsupportedLocaleError(languageTag);
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    return lookupAppLocalizations(locale.name());
}
