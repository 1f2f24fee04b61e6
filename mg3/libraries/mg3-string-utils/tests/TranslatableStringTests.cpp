#include "TranslatableString.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <wx/string.h>

namespace {
// Translates a few texts of one context, as a loaded catalogue would.
class GermanTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        if (QString(context) != "xml") {
            return {};
        }
        const QString source = QString::fromUtf8(sourceText);
        if (source == "Error: %1 at line %2") {
            return "Fehler: %1 in Zeile %2";
        }
        if (source == "Message") {
            return disambiguation ? "Nachricht (dis)" : "Nachricht";
        }
        if (source == "%n file(s)") {
            return n == 1 ? "eine Datei" : "%n Dateien";
        }
        return {};
    }
    bool isEmpty() const override { return false; }
};

class TranslatableStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int argc = 1;
        static char name[] = "test";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance()) {
            m_app = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    std::unique_ptr<QCoreApplication> m_app;
    GermanTranslator m_translator;
};
} // namespace

TEST_F(TranslatableStringTest, TranslatesInItsContextThenSubstitutesArguments)
{
    const TranslatableString error = TranslatableString("xml", "Error: %1 at line %2")
                                         .AddTranslatableArg(TranslatableString("xml", "Message"))
                                         .AddUIntArg(12u);
    EXPECT_EQ(error.translation(), "Fehler: Nachricht in Zeile 12");
    EXPECT_EQ(error.untranslated(), "Error: Message at line 12");
    EXPECT_EQ(error.TranslatedWxString(), wxString(L"Fehler: Nachricht in Zeile 12"));

    EXPECT_EQ(TranslatableString("xml", "Message", "dis").translation(), "Nachricht (dis)");
    EXPECT_EQ(TranslatableString("xml", "%n file(s)", nullptr, 1).translation(), "eine Datei");
    EXPECT_EQ(TranslatableString("xml", "%n file(s)", nullptr, 3).translation(), "3 Dateien");
}

TEST_F(TranslatableStringTest, VerbatimTextIsNeverTranslated)
{
    const TranslatableString verbatim(nullptr, "Message");
    EXPECT_TRUE(verbatim.isVerbatim());
    EXPECT_EQ(verbatim.translation(), "Message");
    EXPECT_EQ(
        TranslatableString::Verbatim(wxString(L"Gr\u00fc\u00dfe")).translation(), QString::fromUtf8("Gr\u00fc\u00dfe"));
}

TEST_F(TranslatableStringTest, ArgumentsFillTheLowestMarkerStillPresent)
{
    const TranslatableString base(nullptr, "%2-%1-%3");
    const TranslatableString withArgs
        = base.AddIntArg(-7).AddWxStringArg(wxString(L"\u00e9")).AddULongArg(18446744073709551615ul);
    EXPECT_EQ(withArgs.translation(), QString::fromUtf8("\u00e9--7-18446744073709551615"));
    EXPECT_TRUE(base.args().empty()) << "adding an argument leaves the original unchanged";
    EXPECT_EQ(TranslatableString(nullptr, "%1").AddDoubleArg(0.1).translation(), "0.1");
}

TEST_F(TranslatableStringTest, JoinedPiecesAreTranslatedEachOnTheirOwn)
{
    const TranslatableString first("xml", "Message");
    const TranslatableString joined
        = TranslatableString::JoinedWith(first, TranslatableString(nullptr, "(%1)").AddStringArg("*.txt"), " ");
    EXPECT_EQ(joined.translation(), "Nachricht (*.txt)");
    EXPECT_EQ(joined.untranslated(), "Message (*.txt)");
    EXPECT_TRUE(first.pieces().empty());
}

TEST_F(TranslatableStringTest, CopiesCompareEqualAndDifferingArgumentsDoNot)
{
    const TranslatableString a = TranslatableString("xml", "x %1").AddIntArg(1);
    TranslatableString copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_NE(a, TranslatableString("xml", "x %1").AddIntArg(2));
    EXPECT_NE(a, TranslatableString("xml", "x %1").AddUIntArg(1u)) << "same value of another type";
    EXPECT_NE(a, TranslatableString(nullptr, "x %1").AddIntArg(1));

    TranslatableString moved;
    moved = std::move(copy);
    EXPECT_EQ(moved.translation(), "x 1");
    EXPECT_TRUE(TranslatableString().isEmpty());
    EXPECT_FALSE(a.isEmpty());
}
