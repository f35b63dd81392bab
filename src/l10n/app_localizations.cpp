#include "l10n/app_localizations.h"

#include "core/logging/logger.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/locale_notifier.h"
#include "l10n/unsupported_locale_error.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/utypes.h>

struct AppLocalizations::Formats
{
    std::unique_ptr<icu::PluralRules> pluralRules;
    icu::number::LocalizedNumberFormatter compact;
};

namespace {

const Logger &logger()
{
    return Logger::get(QStringLiteral("kelvora.l10n"));
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Set and read on the UI thread only.
const AppLocalizations *currentSet = nullptr;

} // namespace

AppLocalizations::AppLocalizations(const QString &localeName)
    : m_localeName(localeName)
{
    const icu::Locale locale(localeName.toLatin1().constData());
    auto formats = std::make_unique<Formats>();
    UErrorCode status = U_ZERO_ERROR;
    formats->pluralRules.reset(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status)) {
        // Counts other than 0 and 1 then take the other form, which is right for both languages.
        formats->pluralRules.reset();
        logger().warning(QStringLiteral("No plural rules for \"%1\": %2")
                          .arg(localeName, QString::fromLatin1(u_errorName(status))));
    }
    formats->compact = icu::number::NumberFormatter::withLocale(locale).notation(
        icu::number::Notation::compactShort());
    m_formats = std::move(formats);
}

AppLocalizations::~AppLocalizations() = default;

const AppLocalizations &AppLocalizations::of(const QWidget *)
{
    if (!currentSet)
        currentSet = &lookupAppLocalizations(resolveLocale(QLocale::system().uiLanguages()));
    return *currentSet;
}

void AppLocalizations::setCurrent(const QLocale &locale)
{
    const AppLocalizations &next = lookupAppLocalizations(locale);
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
    return QLocale(supportedLanguageCodes().constFirst());
}

QString AppLocalizations::plural(qint64 count, const PluralForms &forms) const
{
    if (count == 0)
        return forms.zero;
    if (count == 1)
        return forms.one;
    if (!m_formats->pluralRules)
        return forms.other;
    const icu::UnicodeString category = m_formats->pluralRules->select(static_cast<double>(count));
    if (category == UNICODE_STRING_SIMPLE("zero"))
        return forms.zero;
    if (category == UNICODE_STRING_SIMPLE("one"))
        return forms.one;
    return forms.other;
}

QString AppLocalizations::compactNumber(qint64 number) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = m_formats->compact.formatInt(number, status).toString(status);
    if (U_FAILURE(status)) {
        logger().warning(QStringLiteral("Compact number format failed for \"%1\": %2")
                          .arg(m_localeName, QString::fromLatin1(u_errorName(status))));
        return QString::number(number);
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
    if (languageCode == u"en") {
        static const AppLocalizationsEn english;
        return english;
    }
    if (languageCode == u"fr") {
        static const AppLocalizationsFr french;
        return french;
    }
    throw UnsupportedLocaleError(languageTag);
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    return lookupAppLocalizations(locale.name());
}

bool isFrench(const QWidget *widget)
{
    return dynamic_cast<const AppLocalizationsFr *>(&AppLocalizations::of(widget)) != nullptr;
}
