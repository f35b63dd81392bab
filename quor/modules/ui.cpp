#include "engine_ops.h"
#include "state/store.h"

namespace quor::engine::ui {

namespace {

const QString section = QStringLiteral("ui");
const QString widthKey = QStringLiteral("windowWidth");
const QString heightKey = QStringLiteral("windowHeight");

constexpr double defaultWidth = 1280;
constexpr double defaultHeight = 800;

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
    state::store().setSection(section,
                              {{widthKey, that.windowWidth}, {heightKey, that.windowHeight}});
}

} // namespace quor::engine::ui
