#include "Languages.h"
#include "NumberDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "languages-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Compiles a one-message catalogue with msgfmt into <root>/<relative>.
void writeCatalogue(const fs::path& root, const std::string& relative, const std::string& translation)
{
    const fs::path target = root / relative;
    fs::create_directories(target.parent_path());
    const fs::path po = target.string() + ".po";
    std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                      << "msgid \"Hello\"\nmsgstr \"" << translation << "\"\n";
    const std::string command = "msgfmt -o '" + target.string() + "' '" + po.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove(po);
}

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_had) {
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

struct Listed
{
    wxArrayString codes;
    TranslatableStrings names;
};

Listed listed(const FilePaths& paths)
{
    Listed result;
    Languages::GetLanguages(paths, result.codes, result.names);
    return result;
}

FilePaths pathsOf(const TempDir& dir)
{
    FilePaths paths;
    paths.Add(dir.path.string());
    return paths;
}
} // namespace

TEST(Languages, WithoutCataloguesOnlySystemAndEnglish)
{
    TempDir empty;
    const Listed list = listed(pathsOf(empty));
    ASSERT_EQ(list.codes.size(), 2u);
    EXPECT_EQ(list.codes[0], "System");
    EXPECT_EQ(list.names[0].untranslated(), "System");
    EXPECT_STREQ(list.names[0].context(), "strings");
    EXPECT_EQ(list.codes[1], "en");
    EXPECT_EQ(list.names[1].translation(), "English");
    EXPECT_TRUE(list.names[1].isVerbatim());
}

TEST(Languages, ListsInstalledCataloguesSortedByName)
{
    TempDir dir;
    writeCatalogue(dir.path, "pt_BR/LC_MESSAGES/marigold.mo", "Ol\u00e1");
    writeCatalogue(dir.path, "de/marigold.mo", "Hallo");
    writeCatalogue(dir.path, "en-simple/marigold.mo", "Hi");
    writeCatalogue(dir.path, "fr/LC_MESSAGES/other.mo", "Bonjour"); // not the engine's domain

    const Listed list = listed(pathsOf(dir));
    std::vector<std::string> shown;
    for (size_t i = 0; i < list.codes.size(); ++i) {
        shown.push_back(list.codes[i].ToStdString() + "=" + list.names[i].translation().toStdString());
    }
    EXPECT_EQ(shown,
        (std::vector<std::string> {
            "System=System", "de=Deutsch", "en=English", "pt_BR=Portugu\u00eas (Brasil)", "en-simple=Simplified" }));
}

TEST(Languages, TwoRowsResolvingToOneCodeAreListedOnce)
{
    TempDir dir;
    writeCatalogue(dir.path, "pt/marigold.mo", "Ol\u00e1");
    const Listed list = listed(pathsOf(dir));
    EXPECT_EQ(std::count(list.codes.begin(), list.codes.end(), "pt"), 1);
    EXPECT_EQ(list.codes.Index("pt_BR"), wxNOT_FOUND);
    EXPECT_EQ(list.codes.size(), 3u);
}

TEST(Languages, FindsFilesByPatternWithoutRecursion)
{
    TempDir dir;
    writeCatalogue(dir.path, "de/marigold.mo", "Hallo");
    writeCatalogue(dir.path, "de/deeper/marigold.mo", "Hallo");
    FilePaths results;
    Languages::FindLanguageFiles("de/*.mo", pathsOf(dir), results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].EndsWith("de/marigold.mo"));
    EXPECT_TRUE(Languages::TranslationExists(pathsOf(dir), "de"));
    EXPECT_FALSE(Languages::TranslationExists(pathsOf(dir), "fr"));
}

TEST(Languages, SystemLanguageFallsBackToItsBaseCodeOrEnglish)
{
    TempDir dir;
    writeCatalogue(dir.path, "pt/marigold.mo", "Ol\u00e1");
    {
        ScopedEnv lang("LC_ALL", "pt_BR.UTF-8");
        EXPECT_EQ(Languages::SystemLanguageCode(pathsOf(dir)), "pt");
    }
    {
        ScopedEnv lang("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(Languages::SystemLanguageCode(pathsOf(dir)), "en") << "no German catalogue";
    }
    {
        ScopedEnv lang("LC_ALL", "C");
        EXPECT_EQ(Languages::SystemLanguageCode(pathsOf(dir)), "en");
    }
}

TEST(Languages, SetLanguageInstallsLocaleCataloguesAndSeparator)
{
    TempDir dir;
    writeCatalogue(dir.path, "de/LC_MESSAGES/marigold.mo", "Hallo");

    EXPECT_EQ(Languages::SetLanguage(pathsOf(dir), "de"), "de");
    EXPECT_EQ(Languages::CurrentLocaleShortName(), "de_DE");
    EXPECT_FALSE(Languages::CurrentLocaleSysName().empty());
    EXPECT_NE(Languages::CurrentLocaleName().find("de_DE"), wxNOT_FOUND);
    EXPECT_EQ(NumberDisplay::TranslatePlainText("Hello"), "Hallo");
    EXPECT_EQ(NumberDisplay::DecimalSeparator(), ',');
    EXPECT_EQ(NumberDisplay::FormatForDisplay(0.5), "0,5");
    EXPECT_EQ(NumberDisplay::Format(0.5), "0.5");
}

TEST(Languages, SystemOrUnknownLanguageMeansTheSystemOne)
{
    TempDir dir;
    writeCatalogue(dir.path, "fr/marigold.mo", "Bonjour");
    ScopedEnv lang("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(Languages::SetLanguage(pathsOf(dir), "System"), "fr");
    EXPECT_EQ(Languages::CurrentLocaleShortName(), "fr_FR");
    EXPECT_EQ(Languages::SetLanguage(pathsOf(dir), "no-such-language"), "fr");
    EXPECT_EQ(NumberDisplay::TranslatePlainText("Hello"), "Bonjour");
}
