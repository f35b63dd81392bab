#pragma once

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace test {

// A name people or devices may hand the application, and what it is meant to catch.
struct HostileName
{
    const char *label;
    QString text;

    friend void PrintTo(const HostileName &name, std::ostream *out) { *out << name.label; }
};

inline QString hostileLongName()
{
    QString name;
    name.reserve(10'000);
    for (int i = 0; name.size() < 10'000; ++i)
        name += QStringLiteral("Name%1 ").arg(i % 10);
    name.truncate(10'000);
    return name;
}

// Text that breaks a page that grows with its text, reads markup or formats user text.
inline const QList<HostileName> &hostileNames()
{
    static const QList<HostileName> names{
        {"ten_thousand_characters", hostileLongName()},
        {"ten_thousand_unbroken", QString(10'000, u'W')},
        {"only_spaces", QStringLiteral("   ")},
        {"right_to_left",
         QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 abc")},
        {"combining", QString::fromUtf8("e\u0301a\u0308o\u0302\u0336\u0337 Z\u0351\u0352\u0357")},
        {"markup", QStringLiteral("<b>bold</b> &amp; <i>x</i> <img src=x>")},
        {"format_sequences", QStringLiteral("%1 %s %n {count} {0} %%")},
    };
    return names;
}

inline std::string hostileNameLabel(const testing::TestParamInfo<HostileName> &info)
{
    return info.param.label;
}

// Puts the text into a text field as a user pastes it: in one go, whatever its length.
inline void pasteText(QWidget *field, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keySequence(field, QKeySequence::Paste);
}

// The text as drawn in `width`: whole when it fits, else cut with an ellipsis that fits.
inline void
expectShownElided(const QString &shown, const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) {
        EXPECT_EQ(shown, text);
    } else {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
}

} // namespace test
