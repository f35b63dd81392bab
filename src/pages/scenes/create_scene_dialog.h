#pragma once

#include "quor/api/effect_color.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class AppTextBox;
class PickList;
class QStackedWidget;

enum class CreateSceneStage { name, colorScheme, fixtures };

// Asks in three stages for a new scene's name (not empty), its colour scheme and its fixtures, then
// creates the scene, adds the ticked fixtures in list order, stores it once and hands it over.
// There is no way back to an earlier stage; Cancel closes it at any stage and creates nothing. The
// library's colour schemes and the fixtures are read while the name is typed.
class CreateSceneDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnCreated = std::function<void(const Scene &created)>;

    static constexpr int dialogWidth = 400;
    static constexpr int dialogHeight = 500;

    explicit CreateSceneDialog(OnCreated onCreated, QWidget *parent = nullptr);

    CreateSceneStage stage() const { return m_stage; }
    AppTextBox *nameBox() const { return m_nameBox; }
    PickList *colorSchemeList() const { return m_colorSchemeList; }
    PickList *fixtureList() const { return m_fixtureList; }
    const std::optional<EffectColorScheme> &selectedColorScheme() const
    {
        return m_selectedColorScheme;
    }
    // The last button of each stage: Next, Next and Create.
    AppButton *nameNextButton() const { return m_nameNext; }
    AppButton *colorSchemeNextButton() const { return m_colorSchemeNext; }
    AppButton *createButton() const { return m_create; }

private:
    QWidget *buildStage(const QString &title, QWidget *content, AppButton *lastButton);
    QWidget *buildNameStage();
    QCoro::Task<> loadColorSchemes();
    QCoro::Task<> loadFixtures();
    void showColorSchemes();
    void selectColorScheme(qsizetype index);
    void confirmName();
    void moveTo(CreateSceneStage stage);
    QCoro::Task<> finish();
    void close();

    OnCreated m_onCreated;
    QString m_name;
    QList<EffectColorScheme> m_colorSchemes;
    QList<Fixture> m_fixtures;
    std::optional<EffectColorScheme> m_selectedColorScheme;
    CreateSceneStage m_stage = CreateSceneStage::name;
    QStackedWidget *m_stages;
    AppTextBox *m_nameBox = nullptr;
    PickList *m_colorSchemeList;
    PickList *m_fixtureList;
    AppButton *m_nameNext;
    AppButton *m_colorSchemeNext;
    AppButton *m_create;
};

// Opens a CreateSceneDialog 400 wide and 500 high and returns at once; the stored scene reaches
// the caller only through onCreated.
void showCreateSceneDialog(QWidget *context, std::function<void(const Scene &created)> onCreated);
