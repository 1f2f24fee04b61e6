#pragma once

#include <clocale>
#include <string>

#include <QLocale>
#include <gtest/gtest.h>

// Switches the process to a locale with a decimal comma for one test, as a user's desktop may run, and
// restores the "C" locale afterwards.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    ~DecimalCommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }

    bool active() const { return m_active && std::string(std::localeconv()->decimal_point) == ","; }

    static std::string numericLocale() { return std::setlocale(LC_NUMERIC, nullptr); }

private:
    bool m_active = false;
};

#define REQUIRE_DECIMAL_COMMA(locale)                                                                                  \
    if (!(locale).active()) {                                                                                          \
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";                                                     \
    }
