#include <QApplication>
#include <QColorDialog>
#include <QPointer>
#include <QSignalSpy>

#include "framework/global/tests/memlog.h"

#include "colorpickermodel.h"
#include "filepickermodel.h"
#include "pickersfixture.h"

using namespace loom;
using namespace loom::uicomponents;
using namespace uicomponentstest;
using interactivetest::Watchdog;

namespace {
QColorDialog* openColorDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible()) {
            return d;
        }
    }
    return nullptr;
}
} // namespace

TEST_F(PickersFixture, FilePickerSettersAnnounceOnlyChanges)
{
    auto* model = qobject_cast<FilePickerModel*>(
        create("FilePickerModel { title: \"Pick\"; dir: \"/a\"; filter: [\"Wave (*.wav)\", \"All (*)\"] }"));
    ASSERT_TRUE(model);
    QSignalSpy title(model, &FilePickerModel::titleChanged);
    QSignalSpy dir(model, &FilePickerModel::dirChanged);
    QSignalSpy filter(model, &FilePickerModel::filterChanged);

    model->setTitle("Pick");
    model->setDir("/a");
    model->setFilter({ "Wave (*.wav)", "All (*)" });
    EXPECT_EQ(title.count() + dir.count() + filter.count(), 0);

    model->setFilter({ "All (*)", "Wave (*.wav)" });
    model->setFilter({ "All (*)", "Flac (*.flac)" });
    model->setDir("/b");
    ASSERT_EQ(filter.count(), 2);
    EXPECT_EQ(filter.last().at(0).toStringList(), QStringList({ "All (*)", "Flac (*.flac)" }));
    ASSERT_EQ(dir.count(), 1);
    EXPECT_EQ(dir.last().at(0).toString(), "/b");
}

TEST_F(PickersFixture, FileChoicesSendTheModelsSettingsAndMoveTheStartFolderQuietly)
{
    Watchdog watchdog(provider.get());
    auto* model = qobject_cast<FilePickerModel*>(
        create("FilePickerModel { title: \"Import\"; dir: \"/home/me\"; filter: [\"Wave (*.wav)\", \"All (*)\"] }"));
    ASSERT_TRUE(model);
    QSignalSpy dirChanged(model, &FilePickerModel::dirChanged);

    struct Case
    {
        const char* name;
        std::function<QString()> select;
        QVariantMap answer;
        QString result;
        QString dirAfter;
        QString uri;
    };
    const std::vector<Case> cases = {
        { "file", [&] { return model->selectFile(); }, chosen("/c/d/e.wav"), "/c/d/e.wav", "/c/d",
            "loom://interactive/selectfile" },
        { "cancelled file", [&] { return model->selectFile(); }, CANCELLED, "", "/c/d", "loom://interactive/selectfile" },
        { "any", [&] { return model->selectAny(); }, chosen("/srv/new.wav"), "/srv/new.wav", "/srv",
            "loom://interactive/selectfile" },
        { "cancelled any", [&] { return model->selectAny(); }, CANCELLED, "", "/srv", "loom://interactive/selectfile" },
        { "folder", [&] { return model->selectDirectory(); }, chosen("/x/y"), "/x/y", "/x/y",
            "loom://interactive/selectdir" },
        { "cancelled folder", [&] { return model->selectDirectory(); }, CANCELLED, "", "/x/y",
            "loom://interactive/selectdir" },
    };
    for (const Case& c : cases) {
        const QString before = model->dir();
        answerNext(c.answer);
        EXPECT_EQ(c.select(), c.result) << c.name;
        EXPECT_EQ(model->dir(), c.dirAfter) << c.name;
        EXPECT_EQ(provider->lastLaunch.value("uri").toString(), c.uri) << c.name;
        const QVariantMap p = provider->lastParams;
        EXPECT_EQ(p.value("title").toString(), "Import") << c.name;
        if (c.uri.endsWith("selectfile")) {
            EXPECT_EQ(p.value("nameFilters").toStringList(), QStringList({ "Wave (*.wav)", "All (*)" })) << c.name;
        }
        if (QString(c.name).endsWith("file")) {
            EXPECT_EQ(p.value("fileMode").toInt(), 0) << c.name;
            EXPECT_EQ(p.value("folder").toString(), "file://" + before) << c.name;
        } else if (QString(c.name).endsWith("any")) {
            // The saving chooser, which asks before an existing file is chosen.
            EXPECT_EQ(p.value("fileMode").toInt(), 2) << c.name;
            EXPECT_EQ(p.value("options").toInt(), 0) << c.name;
        } else {
            EXPECT_EQ(p.value("folder").toString(), before) << c.name;
        }
    }
    EXPECT_EQ(dirChanged.count(), 0);
}

TEST_F(PickersFixture, SeveralFoldersAreSplitAndJoinedAtSemicolons)
{
    Watchdog watchdog(provider.get());
    auto* model = qobject_cast<FilePickerModel*>(create("FilePickerModel { title: \"Plug-in folders\"; dir: \"/s\" }"));
    ASSERT_TRUE(model);
    struct Case
    {
        QString given;
        QVariantMap answer;
        QString sent;
        QString result;
    };
    const std::vector<Case> cases = {
        { "/x;/y", chosen("/p;/q;/r"), "/x;/y", "/p;/q;/r" },
        { "/x;/y", CANCELLED, "/x;/y", "/x;/y" },
        { "", CANCELLED, "", "" },
        { "", chosen(""), "", "" },
        { "/x", chosen("/x;/z"), "/x", "/x;/z" },
    };
    for (const Case& c : cases) {
        answerNext(c.answer);
        EXPECT_EQ(model->selectMultipleDirectories(c.given), c.result) << c.given.toStdString();
        EXPECT_EQ(provider->lastParams.value("selectedDirectories").toString(), c.sent);
        EXPECT_EQ(provider->lastParams.value("startDir").toString(), "/s");
    }
    EXPECT_EQ(model->dir(), "/s");
}

TEST_F(PickersFixture, AModelDestroyedWhileItsChooserWaitsIsNotTouchedAfterwards)
{
    Watchdog watchdog(provider.get());
    for (int which = 0; which < 3; ++which) {
        QPointer<FilePickerModel> model = qobject_cast<FilePickerModel*>(create("FilePickerModel { dir: \"/a\" }"));
        ASSERT_TRUE(model);
        FilePickerModel* raw = model.data();
        answerNext(chosen("/b/c.wav"), [this, raw] {
            std::erase_if(objects, [raw](const std::unique_ptr<QObject>& o) { return o.get() == raw; });
        });
        const QString result = which == 0 ? raw->selectFile() : which == 1 ? raw->selectAny() : raw->selectDirectory();
        EXPECT_EQ(result, "/b/c.wav");
        EXPECT_TRUE(model.isNull());
    }
}

TEST_F(PickersFixture, WithoutAnInteractiveServiceNothingOpens)
{
    // A model made outside any window context finds no service.
    FilePickerModel model;
    model.setDir("/a");
    EXPECT_EQ(model.selectFile(), "");
    EXPECT_EQ(model.selectDirectory(), "");
    EXPECT_EQ(model.selectMultipleDirectories("/x;/y"), "/x;/y");
    EXPECT_EQ(model.dir(), "/a");
    ColorPickerModel colors;
    QSignalSpy rejected(&colors, &ColorPickerModel::selectRejected);
    colors.selectColor(Qt::red);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(provider->openRequests, 0);
}

TEST_F(PickersFixture, ColourChoiceArrivesAsOneSignal)
{
    QObject* object = create(R"(ColorPickerModel {
        property color chosen
        property int rejections: 0
        onColorSelected: function(color) { chosen = color }
        onSelectRejected: rejections++
        function pickOpaque() { selectColor(Qt.rgba(1, 0, 0, 1)) }
        function pickWithAlpha() { selectColor(Qt.rgba(0, 0, 1, 1), true) }
    })");
    ASSERT_TRUE(object);
    auto* model = qobject_cast<ColorPickerModel*>(object);
    QSignalSpy selected(model, &ColorPickerModel::colorSelected);
    QSignalSpy rejected(model, &ColorPickerModel::selectRejected);

    // A colour from QML alone opens the dialog without an alpha channel.
    QMetaObject::invokeMethod(object, "pickOpaque");
    QColorDialog* dialog = nullptr;
    ASSERT_TRUE(interactivetest::waitFor([&] { return (dialog = openColorDialog()) != nullptr; }));
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::red));
    dialog->setCurrentColor(QColor(0, 128, 0));
    dialog->accept();
    ASSERT_TRUE(interactivetest::waitFor([&] { return selected.count() == 1; }));
    EXPECT_EQ(object->property("chosen").value<QColor>(), QColor(0, 128, 0));

    QMetaObject::invokeMethod(object, "pickWithAlpha");
    ASSERT_TRUE(interactivetest::waitFor([&] { return (dialog = openColorDialog()) != nullptr; }));
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    dialog->setCurrentColor(QColor(10, 20, 30, 128));
    dialog->accept();
    ASSERT_TRUE(interactivetest::waitFor([&] { return selected.count() == 2; }));
    EXPECT_EQ(selected.last().at(0).value<QColor>().alpha(), 128);
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_FALSE(service->isSelectColorOpened());
}

TEST_F(PickersFixture, CancelledOrRefusedColourDialogsReject)
{
    auto* model = qobject_cast<ColorPickerModel*>(create("ColorPickerModel {}"));
    ASSERT_TRUE(model);
    QSignalSpy selected(model, &ColorPickerModel::colorSelected);
    QSignalSpy rejected(model, &ColorPickerModel::selectRejected);

    for (const auto level : { brio::logger::Debug, brio::logger::Normal }) {
        MemLog log(level);
        model->selectColor(QColor(), false);
        // A second call while the first dialog is open is refused; the first still answers.
        model->selectColor(Qt::blue, false);
        ASSERT_TRUE(interactivetest::waitFor([&] { return rejected.count() >= 1; }));
        QColorDialog* dialog = nullptr;
        ASSERT_TRUE(interactivetest::waitFor([&] { return (dialog = openColorDialog()) != nullptr; }));
        dialog->reject();
        ASSERT_TRUE(interactivetest::waitFor([&] { return rejected.count() == 2; }));
        EXPECT_EQ(log.contains("select color rejected, err code: 3, msg:"), level == brio::logger::Debug);
        rejected.clear();
    }
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(PickersFixture, AModelDestroyedWhileTheColourDialogIsOpenHearsNothing)
{
    int heard = 0;
    {
        ColorPickerModel* model = qobject_cast<ColorPickerModel*>(create("ColorPickerModel {}"));
        ASSERT_TRUE(model);
        QObject::connect(model, &ColorPickerModel::colorSelected, qApp, [&heard] { ++heard; });
        QObject::connect(model, &ColorPickerModel::selectRejected, qApp, [&heard] { ++heard; });
        model->selectColor(Qt::green, false);
        ASSERT_TRUE(interactivetest::waitFor([] { return openColorDialog() != nullptr; }));
        objects.clear();
    }
    openColorDialog()->accept();
    ASSERT_TRUE(interactivetest::waitFor([this] { return !service->isSelectColorOpened(); }));
    interactivetest::spin(20);
    EXPECT_EQ(heard, 0);
}
