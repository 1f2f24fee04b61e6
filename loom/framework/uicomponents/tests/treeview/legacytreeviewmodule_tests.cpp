#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include "apptestutils.h"
#include "qquickabstractstyle.h"
#include "qquicktreemodeladaptor.h"

void qml_register_types_Loom_Ui();
void qml_register_types_Loom_UiComponents();
void qml_register_types_Loom_UiComponents_LegacyTreeView();

namespace {
// Links the static libraries' QML type registrations in; the engine runs them on the first import.
[[gnu::used]] void (*const keepTypes[])() = { &qml_register_types_Loom_Ui, &qml_register_types_Loom_UiComponents,
                                              &qml_register_types_Loom_UiComponents_LegacyTreeView };

class LegacyTreeViewModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loom::apptest::ensureApp();
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath("qrc:/qt/qml");
    }

    std::unique_ptr<QObject> create(const QByteArray& body, QString* error = nullptr)
    {
        QQmlComponent component(engine.get());
        component.setData("import QtQml\nimport Loom.UiComponents.LegacyTreeView 1.0\n" + body, QUrl("qrc:/test/T.qml"));
        std::unique_ptr<QObject> object(component.create());
        if (error) {
            *error = component.errorString();
        }
        return object;
    }

    std::unique_ptr<QQmlEngine> engine;
};
} // namespace

TEST_F(LegacyTreeViewModule, StyleHoldsItsPaddingAndDeclaredObjectsInOrder)
{
    QString error;
    auto object = create("AbstractStyle { padding.top: 1; QtObject { objectName: \"first\" }\n"
                         "QtObject { objectName: \"second\" } }",
                         &error);
    ASSERT_TRUE(object) << error.toStdString();
    auto* style = qobject_cast<QQuickAbstractStyle1*>(object.get());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->padding()->top(), 1);
    EXPECT_EQ(style->padding()->left(), 0);
    QQmlListProperty<QObject> data = style->data();
    ASSERT_EQ(data.count(&data), 2);
    EXPECT_EQ(data.at(&data, 0)->objectName(), "first");
    EXPECT_EQ(data.at(&data, 1)->objectName(), "second");
    EXPECT_EQ(data.at(&data, 5), nullptr);
    data.removeLast(&data);
    data.removeLast(&data);
    data.removeLast(&data);
    EXPECT_EQ(data.count(&data), 0);
}

TEST_F(LegacyTreeViewModule, PaddingSignalsOnlyRealChanges)
{
    QQuickPadding1 padding;
    struct Side
    {
        void (QQuickPadding1::*set)(int);
        void (QQuickPadding1::*changed)();
    };
    for (const Side& side : { Side { &QQuickPadding1::setLeft, &QQuickPadding1::leftChanged },
                              Side { &QQuickPadding1::setTop, &QQuickPadding1::topChanged },
                              Side { &QQuickPadding1::setRight, &QQuickPadding1::rightChanged },
                              Side { &QQuickPadding1::setBottom, &QQuickPadding1::bottomChanged } }) {
        QSignalSpy all(&padding, side.changed);
        (padding.*side.set)(0);
        EXPECT_EQ(all.count(), 0);
        (padding.*side.set)(4);
        (padding.*side.set)(4);
        EXPECT_EQ(all.count(), 1);
    }
    EXPECT_EQ(padding.left() + padding.top() + padding.right() + padding.bottom(), 16);
}

TEST_F(LegacyTreeViewModule, SelectionModeIsAnEnumerationOnly)
{
    QString error;
    auto object = create("QtObject { property int mode: SelectionMode.ContiguousSelection\n"
                         "property int single: SelectionMode.SingleSelection }",
                         &error);
    ASSERT_TRUE(object) << error.toStdString();
    EXPECT_EQ(object->property("mode").toInt(), 4);
    EXPECT_EQ(object->property("single").toInt(), 1);
    EXPECT_FALSE(create("SelectionMode {}", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LegacyTreeViewModule, TreeModelAdaptorTakesItsModelFromQml)
{
    QStandardItemModel model;
    auto* parent = new QStandardItem("parent");
    parent->appendRow(new QStandardItem("child"));
    model.appendRow(parent);
    engine->rootContext()->setContextProperty("sourceModel", &model);
    QString error;
    auto object = create("TreeModelAdaptor { model: sourceModel }", &error);
    ASSERT_TRUE(object) << error.toStdString();
    auto* adaptor = qobject_cast<QQuickTreeModelAdaptor1*>(object.get());
    ASSERT_TRUE(adaptor);
    EXPECT_EQ(adaptor->rowCount(), 1);
    QMetaObject::invokeMethod(adaptor, "expand", Q_ARG(QModelIndex, model.index(0, 0)));
    EXPECT_EQ(adaptor->rowCount(), 2);
    EXPECT_EQ(adaptor->data(adaptor->index(1), Qt::DisplayRole).toString(), "child");
    EXPECT_EQ(adaptor->data(adaptor->index(1), QQuickTreeModelAdaptor1::ItemDepthRole).toInt(), 1);
}
