#pragma once

#include <QGuiApplication>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

void qml_register_types_Loom_UiComponents();

namespace uicomponentstest {
// Links the static library's QML type registration in; the engine runs it on the first import.
[[gnu::used]] inline void (*const keepUiComponentsTypes)() = &qml_register_types_Loom_UiComponents;

// Holds keyboard modifiers the way a user does: a key press delivered to a real window, so the
// application's keyboardModifiers() reports them; released when the holder goes.
class HeldModifiers
{
public:
    explicit HeldModifiers(Qt::KeyboardModifiers modifiers)
    {
        m_window.resize(10, 10);
        m_window.show();
        if (modifiers) {
            QTest::keyPress(&m_window, Qt::Key_F20, modifiers);
        }
    }
    ~HeldModifiers() { QTest::keyRelease(&m_window, Qt::Key_F20, Qt::NoModifier); }

private:
    QWindow m_window;
};

// A list model with named roles: "name", "value" and "kind", one row per name.
inline std::unique_ptr<QStandardItemModel> makeNamedModel(const QList<std::pair<QString, QVariant>>& rows)
{
    auto model = std::make_unique<QStandardItemModel>();
    model->setItemRoleNames({ { Qt::UserRole + 1, "name" }, { Qt::UserRole + 2, "value" }, { Qt::UserRole + 3, "kind" } });
    for (const auto& [name, value] : rows) {
        auto item = new QStandardItem();
        item->setData(name, Qt::UserRole + 1);
        item->setData(value, Qt::UserRole + 2);
        model->appendRow(item);
    }
    return model;
}
} // namespace uicomponentstest
