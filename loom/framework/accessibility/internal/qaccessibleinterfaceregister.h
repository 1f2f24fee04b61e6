#pragma once

#include <QAccessibleInterface>
#include <QHash>
#include <QPointer>

#include "framework/accessibility/iqaccessibleinterfaceregister.h"

namespace loom::accessibility {
class AccessibleAppRootObject;

class QAccessibleInterfaceRegister : public IQAccessibleInterfaceRegister
{
public:
    // A second getter under a name is logged and replaces the first.
    void registerInterfaceGetter(const QString& className, const InterfaceGetter& getter) override;
    InterfaceGetter interfaceGetter(const QString& className) const override;

private:
    QHash<QString, InterfaceGetter> m_interfaceHash;
};

// The factory installed with Qt: the register's getter for the class name, else an invalid fallback for
// every Qt Quick item, so that Qt Quick's own description of items stays out of the tree.
QAccessibleInterface* accessibleInterfaceFactory(const QString& className, QObject* object);

// The getters the module registers.
QAccessibleInterface* windowInterfaceGetter(QObject* object);
QAccessibleInterface* appRootInterfaceGetter(QObject* object);

// The top of the tree: its children are the registered windows.
class AccessibleAppRootInterface : public QAccessibleInterface
{
public:
    explicit AccessibleAppRootInterface(AccessibleAppRootObject* root);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    QPointer<AccessibleAppRootObject> m_root;
};

// Stands for a Qt Quick item nobody describes: invalid, so the bridge skips it.
class AccessibleFallback : public QAccessibleInterface
{
public:
    explicit AccessibleFallback(QObject* object);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    QObject* m_object = nullptr;
};
} // namespace loom::accessibility
