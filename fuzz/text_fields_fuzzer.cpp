#include "data/color_conversion.h"
#include "fuzz_application.h"
#include "widgets/app_text_box.h"
#include "widgets/effect_parameter_numeric.h"
#include "widgets/hex_color_field.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// Types the input into the fields where people type colours and numbers. The first byte picks the
// field, the rest is the text, as UTF-8.
//   hex colour field: whatever is typed, the field holds at most six upper-case hexadecimal
//   digits, and leaving it completes them to a colour that it reports and shows exactly.
//   bounds of integer and float parameters: a bound read from text is a number the engine can
//   keep, and the text shown for it reads back as the same number.

namespace {

void typeIntoHexField(const QString &typed)
{
    static HexColorField *const field = new HexColorField(Qt::black);
    static QColor reported;
    static const auto connection = QObject::connect(
        field, &HexColorField::colorChanged, [](const QColor &color) { reported = color; });
    (void)connection;
    static const QRegularExpression partial(QStringLiteral("^[0-9A-F]{0,6}$"));
    static const QRegularExpression complete(QStringLiteral("^[0-9A-F]{6}$"));

    auto *editor = qobject_cast<QLineEdit *>(field->textBox()->editor());
    editor->selectAll();
    editor->insert(typed);
    if (!partial.match(field->text()).hasMatch())
        fuzz::fail("the hex field holds more than six upper-case hexadecimal digits");

    reported = QColor();
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(editor, &focusOut);
    if (!complete.match(field->text()).hasMatch())
        fuzz::fail("leaving the hex field does not complete six digits");
    // The colour the field was given is no change and goes unreported.
    if (field->text() == ColorConversion::toHex(field->color())) {
        if (reported.isValid())
            fuzz::fail("the hex field reports the colour it was given");
    } else if (!reported.isValid() || reported.alpha() != 255
               || ColorConversion::toHex(reported) != field->text()) {
        fuzz::fail("the hex field reports another colour than it shows");
    }
    (void)HexColorField::completed(typed);
}

void checkBoundRoundTrip(const EffectParameter &parameter, double bound)
{
    const std::optional<double> reread = EffectParameterNumeric::parseBound(
        parameter, EffectParameterNumeric::boundText(parameter, bound));
    if (reread != bound)
        fuzz::fail("a bound's text reads back as another number");
}

void typeBound(const QString &typed, const uint8_t *raw, size_t size)
{
    const EffectParameter integer = EffectParameter_Integer(QStringLiteral("count"), 0, 0, 10);
    const EffectParameter real = EffectParameter_Float(QStringLiteral("level"), 0, 0, 1);

    if (const auto value = EffectParameterNumeric::parseBound(integer, typed)) {
        if (*value != std::trunc(*value) || *value < std::numeric_limits<qint32>::min()
            || *value > std::numeric_limits<qint32>::max()) {
            fuzz::fail("an integer bound is no 32-bit integer");
        }
        checkBoundRoundTrip(integer, *value);
    }
    if (const auto value = EffectParameterNumeric::parseBound(real, typed)) {
        if (!std::isfinite(*value) || std::abs(*value) > std::numeric_limits<float>::max())
            fuzz::fail("a float bound is beyond what the engine keeps");
        checkBoundRoundTrip(real, *value);
    }

    // The raw bytes as a number a bound may hold, shown and read back.
    double number = 0;
    std::memcpy(&number, raw, std::min(size, sizeof number));
    if (std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max())
        checkBoundRoundTrip(real, number);
    qint32 whole = 0;
    std::memcpy(&whole, raw, std::min(size, sizeof whole));
    checkBoundRoundTrip(integer, whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    if (size == 0)
        return 0;
    const QString typed
        = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if ((data[0] & 1) == 0)
        typeIntoHexField(typed);
    else
        typeBound(typed, data + 1, size - 1);
    return 0;
}
