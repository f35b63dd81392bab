#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <variant>

class LocaleNotifier;
class QWidget;

// Every text the application shows, one set per supported language. A message is a text, a
// function of a count (plural forms) or a function of its placeholders; each is one message()
// pattern, written as the text appears (French doubled apostrophes included). The sets are
// immutable and live until the process ends, so a reference obtained from of() never dangles;
// pages re-read their texts when LocaleNotifier::localeChanged is emitted.
//
// A new message is one entry of src/l10n/messages.py, from which codegen/ makes its member and
// its English and French patterns.
class AppLocalizations
{
public:
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;
    virtual ~AppLocalizations();

    // The canonical language code ("en" or "fr") whose plural rules and number formats the
    // counted messages follow.
    const QString &localeName() const { return m_localeName; }

    // The current set; until setCurrent() runs, the set chosen for the system's preferred
    // languages. The widget is accepted so that call sites read like every other provider
    // lookup: one set serves the whole process.
    static const AppLocalizations &of(const QWidget *widget = nullptr);
    // Throws UnsupportedLocaleError for a locale whose language is neither English nor French.
    static void setCurrent(const QLocale &locale);
    // Emits localeChanged() whenever setCurrent() switches to the other set.
    static LocaleNotifier &notifier();
    // The supported locale of the first preferred language (BCP 47 tags, most preferred
    // first) that has one, else English: German gives English, French (Canada) gives French.
    static QLocale resolveLocale(const QStringList &preferredLanguages);

    // One member per message of the catalogue src/l10n/messages.py, each returning its text in
    // this set's language: a plain text, or a function of a count or of the placeholders' texts.
#include "l10n/app_localizations_members.inc"

protected:
    // A value for a pattern's named argument: a count or a text inserted verbatim.
    struct Argument
    {
        const char16_t *name;
        std::variant<qint64, QString> value;
    };

    // The patterns of every message in one language, generated with the members.
    struct Patterns;
    static const Patterns englishPatterns;
    static const Patterns frenchPatterns;

    AppLocalizations(const QString &localeName, const Patterns &patterns);

    // The text of an ICU message pattern in this set's locale. A count selects its plural form
    // with "{count, plural, =0{...} one{...} other{...}}" by the locale's CLDR rules and is
    // written compact with "{count, number, ::compact-short}" (1.2K, "1,2 k"). As in every
    // such pattern, a doubled apostrophe shows as one. Call from the UI thread only.
    QString message(QStringView pattern, std::initializer_list<Argument> arguments = {}) const;

private:
    struct Formats;

    QString m_localeName;
    const Patterns &m_patterns;
    std::unique_ptr<Formats> m_formats;
};

// The supported language codes, in order of preference when nothing else decides.
const QStringList &supportedLanguageCodes();

// The language subtag of a locale given as a BCP 47 tag or a locale name ("fr-CA", "fr_CA"),
// with deprecated codes replaced by their preferred values ("iw" gives "he", "mo" gives "ro").
QString canonicalLanguageCode(const QString &languageTag);

// True exactly when the canonical language code is "en" or "fr".
bool isSupported(const QLocale &locale);
bool isSupported(const QString &languageTag);

// The set for a locale; throws UnsupportedLocaleError when isSupported() is false. The error
// names the locale by QLocale::name(), or by the tag as given.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
const AppLocalizations &lookupAppLocalizations(const QString &languageTag);
