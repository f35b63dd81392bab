/*
 * Reads and writes the window size kept in the store's "ui" section, and falls back to 1280 by 800
 * when a member is absent or not a number. At static initialisation it registers a check for that
 * section, and the check reads each size member through fields.number.
 */
#include "engine_ops.h"
#include "modules/json_fields.h"
#include "state/readable_sections.h"
#include "state/store.h"

namespace quor::engine::ui {

namespace {

const QString section = QStringLiteral("ui");
const QString widthKey = QStringLiteral("windowWidth");
const QString heightKey = QStringLiteral("windowHeight");

constexpr double defaultWidth = 1280;
constexpr double defaultHeight = 800;

[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          const auto number = [](const JsonFields &fields, const QString &key) {
              fields.number(key);
          };
          stored.keepReadableMember(widthKey, number);
          stored.keepReadableMember(heightKey, number);
      });

} // namespace

UIConfig uiConfigRead()
{
    const QJsonObject stored = state::store().section(section);
    UIConfig config{};
    config.windowWidth = stored.value(widthKey).toDouble(defaultWidth);
    config.windowHeight = stored.value(heightKey).toDouble(defaultHeight);
    return config;
}

void uiConfigWrite(UIConfig that)
{
    // Both sizes are always written together as the section's object, even when only one of them
    // changed.
    state::store().setSection(section,
                              {{widthKey, that.windowWidth}, {heightKey, that.windowHeight}});
}

} // namespace quor::engine::ui
