#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "framework/global/types/translatablestring.h"

using namespace loom;

TEST(MnemonicTest, MarkersAreRemovedOrUnderlined)
{
    struct Case
    {
        const char* text;
        const char* plain;
        const char* underlined;
    };
    const Case cases[] = {
        { "&Open", "Open", "<u>O</u>pen" },
        { "Save &As", "Save As", "Save <u>A</u>s" },
        { "Drag && drop", "Drag & drop", "Drag & drop" },
        { "Trailing&", "Trailing", "Trailing" },
        { "&", "&", "&" },
        { "&&&x", "&x", "&<u>x</u>" },
        { "&a&b", "ab", "<u>a</u><u>b</u>" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        const TranslatableString title(nullptr, String(c.text));
        EXPECT_EQ(title.render(), QString(c.plain)) << c.text;
        EXPECT_EQ(title.renderWithMnemonicUnderline(), QString(c.underlined)) << c.text;
        EXPECT_EQ(processMnemonic(QString(c.text), false), QString(c.plain)) << c.text;
    }
}

TEST(TranslatableStringTest, ArgumentsAreAppliedBeforeMarkers)
{
    const TranslatableString untranslated("", String(u"&Remove %1 of %2"));
    EXPECT_EQ(untranslated.arg(String(u"Track && Bus"), 3).render(), QString("Remove Track & Bus of 3"));
    EXPECT_EQ(untranslated.arg(String(u"x")).renderWithMnemonicUnderline(), QString("<u>R</u>emove x of %2"));
    EXPECT_TRUE(TranslatableString().isEmpty());
    EXPECT_EQ(TranslatableString().render(), QString());
}

namespace {
// Answers one source text of one context, as an installed catalogue would.
class OneEntryTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "action" && QByteArray(sourceText) == "&Open %1") {
            return QStringLiteral("Ö&ffnen %1");
        }
        return QString();
    }
};
} // namespace

TEST(TranslatableStringTest, TranslatedOnlyWithContext)
{
    int argc = 1;
    char name[] = "tests";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    OneEntryTranslator translator;
    QCoreApplication::installTranslator(&translator);

    EXPECT_EQ(TranslatableString("action", String(u"&Open %1")).arg(String(u"file")).renderWithMnemonicUnderline(),
        QString::fromUtf8("Ö<u>f</u>fnen file"));
    EXPECT_EQ(TranslatableString(nullptr, String(u"&Open %1")).arg(String(u"file")).render(), QString("Open file"));
    EXPECT_EQ(TranslatableString("other", String(u"&Open %1")).render(), QString("Open %1"));

    QCoreApplication::removeTranslator(&translator);
}
