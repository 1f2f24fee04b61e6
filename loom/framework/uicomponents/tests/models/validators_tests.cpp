#include <gtest/gtest.h>

#include <climits>

#include <QLocale>

#include "framework/uicomponents/qml/Loom/UiComponents/inputvalidators.h"

#include "modelsfixture.h"
#include "uicomponentsfixture.h"

using namespace loom::uicomponents;

namespace {
// Runs with the given default locale and puts the previous one back.
class DefaultLocale
{
public:
    explicit DefaultLocale(QLocale::Language language)
    {
        QLocale::setDefault(QLocale(language, language == QLocale::English ? QLocale::UnitedStates : QLocale::AnyTerritory));
    }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

struct ValidateCase {
    QString text;
    QValidator::State state;
};

struct FixupCase {
    QString text;
    QString fixed;
};

template<typename Validator>
void check(const Validator& validator, const QList<ValidateCase>& validates, const QList<FixupCase>& fixups)
{
    for (const ValidateCase& c : validates) {
        QString text = c.text;
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(validator.validate(text, pos), c.state) << '"' << c.text.toStdString() << '"';
        if (c.state == QValidator::Invalid) {
            EXPECT_EQ(pos, 0) << c.text.toStdString();
        }
    }
    for (const FixupCase& c : fixups) {
        QString text = c.text;
        validator.fixup(text);
        EXPECT_EQ(text, c.fixed) << '"' << c.text.toStdString() << '"';
    }
}

using ValidatorTest = uicomponentstest::UiComponentsFixture;
constexpr auto I = QValidator::Intermediate;
constexpr auto A = QValidator::Acceptable;
constexpr auto X = QValidator::Invalid;
} // namespace

TEST_F(ValidatorTest, WholeNumbersInEnglishGermanAndFrench)
{
    auto created = create("Item { property var v: IntInputValidator { top: 99; bottom: 10 } }");
    ASSERT_TRUE(created);
    auto fromQml = created->property("v").value<IntInputValidator*>();
    ASSERT_TRUE(fromQml);
    {
        DefaultLocale english(QLocale::English);
        IntInputValidator validator;
        check(validator,
            { { "", I }, { "-", I }, { "0", A }, { "-0", I }, { "00", I }, { "05", A }, { "007", I }, { "-999", A },
                { "1000", X }, { "12a", X }, { "+5", X }, { "1,234", X }, { "1,23", A }, { "-1000", X } },
            { { "", "0" }, { "-", "0" }, { "007", "7" }, { "1234", "999" }, { "12-", "0" }, { "-5000", "-999" } });
        check(*fromQml, { { "5", I }, { "50", A }, { "150", X } }, { { "", "10" }, { "5", "10" }, { "150", "99" } });

        // A thousands separator typed before the cursor moves it back as the separator goes.
        QString text = "1,2,3";
        int pos = 3;
        EXPECT_EQ(validator.validate(text, pos), A);
        EXPECT_EQ(text, "123");
        EXPECT_EQ(pos, 2);

        // The widest bounds count their digits without overflowing.
        IntInputValidator widest;
        widest.setBottom(INT_MIN);
        widest.setTop(INT_MAX);
        check(widest, { { "-2147483648", A }, { "2147483647", A }, { "99999999999", X }, { "-9999999999", I } },
            { { "-2147483648", "-2,147,483,648" } });
    }
    {
        DefaultLocale german(QLocale::German);
        IntInputValidator validator;
        check(validator, { { "1.234", X }, { "1.23", A }, { "-0", I }, { "12,", X } }, { { "1234", "999" }, { "-5000", "-999" } });
        IntInputValidator wide;
        wide.setTop(100000);
        check(wide, { { "12.345", A } }, { { "12.345", "12.345" }, { "123456", "100.000" } });
    }
    {
        DefaultLocale french(QLocale::French);
        IntInputValidator wide;
        wide.setTop(100000);
        const QString group = QLocale().groupSeparator();
        check(wide, { { "12" + group + "345", A }, { "12.345", X } }, { { "123456", "100" + group + "000" } });
    }
}

TEST_F(ValidatorTest, DecimalsInEnglishGermanAndFrench)
{
    {
        DefaultLocale english(QLocale::English);
        DoubleInputValidator validator;
        check(validator,
            { { "12.34", A }, { "12.345", X }, { "12.", I }, { ".5", I }, { "5.0", I }, { "5.00", I }, { "00.5", I },
                { "00", A }, { "-0", I }, { "-0.0", I }, { "1000", X }, { "1,000.5", X }, { "", I }, { "-", I },
                { "12,34", X } },
            { { "", "0" }, { ".5", "0.5" }, { "5.", "5" }, { "-", "0" }, { "-.5", "-0.5" }, { "3.14159", "3.14" },
                { "12.50", "12.5" }, { "1234.5", "999" }, { "-1234.5", "-999" } });

        DoubleInputValidator atLeastOne;
        atLeastOne.setBottom(1);
        check(atLeastOne, {}, { { "", "1" } });

        // No fraction digits: whole numbers only, and the point is cut away.
        DoubleInputValidator whole;
        whole.setDecimal(0);
        check(whole, { { "12", A }, { "12.", I }, { "12.5", X }, { "1000", X } }, { { "3.7", "3" }, { "12.", "12" } });

        DoubleInputValidator endless;
        endless.setTop(std::numeric_limits<double>::infinity());
        check(endless, { { "123456789", A } }, {});
    }
    {
        DefaultLocale german(QLocale::German);
        DoubleInputValidator validator;
        check(validator, { { "12,34", A }, { "12.34", X }, { "12,", I }, { ",5", I }, { "5,0", I }, { "1.000,5", X } },
            { { ",5", "0,5" }, { "3,14159", "3,14" }, { "1234,5", "999" }, { "12,50", "12,5" } });
    }
    {
        DefaultLocale french(QLocale::French);
        DoubleInputValidator validator;
        check(validator, { { "12,34", A }, { "12.34", X }, { "-0,0", I }, { "00,5", I } },
            { { "-,5", "-0,5" }, { "3,14159", "3,14" }, { "-1234", "-999" } });
    }
}
