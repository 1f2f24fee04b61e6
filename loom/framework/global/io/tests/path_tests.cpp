#include <gtest/gtest.h>

#include <QUrl>

#include "framework/global/io/path.h"

using namespace loom;
using namespace loom::io;

TEST(PathTest, Conversions)
{
    EXPECT_TRUE(path_t(static_cast<const char*>(nullptr)).empty());
    const path_t p(String(u"/tmp/K\u00e4se \U0001F3B5.wav"));
    EXPECT_EQ(p.toStdString(), "/tmp/K\xC3\xA4se \xF0\x9F\x8E\xB5.wav");
    EXPECT_EQ(p.asQString(), QString::fromUtf8("/tmp/K\xC3\xA4se \xF0\x9F\x8E\xB5.wav"));
    EXPECT_EQ(path_t(p.asQString()), p);
    EXPECT_EQ(p.asString(), String(u"/tmp/K\u00e4se \U0001F3B5.wav"));
    EXPECT_EQ(path_t(p.asQUrl()), p);
    EXPECT_EQ(p.asStdWString(), std::wstring(L"/tmp/K\u00e4se \U0001F3B5.wav"));
    EXPECT_EQ(path_t("/a") + "/logs", path_t("/a/logs"));
    EXPECT_EQ(pathsToString({ "a", "b", "c" }, ", "), "a, b, c");
    EXPECT_EQ(pathsToString({}, ", "), "");
    EXPECT_EQ(Val(path_t("/logs")), Val(std::string("/logs")));
}

TEST(PathTest, JoinAndSuffix)
{
    EXPECT_EQ(joinPath("", "a"), path_t("/a"));
    EXPECT_EQ(joinPath("a/", "b"), path_t("a/b"));
    EXPECT_EQ(joinPath("a", "/b"), path_t("a/b"));
    EXPECT_EQ(joinPath("x/", "/y"), path_t("x//y"));
    EXPECT_EQ(joinPath("a", "b"), path_t("a/b"));

    EXPECT_EQ(appendSuffix("f", "txt"), path_t("f.txt"));
    EXPECT_EQ(appendSuffix("f", ".txt"), path_t("f.txt"));
    EXPECT_EQ(appendSuffix("f", ""), path_t("f."));
}

TEST(PathTest, Decomposition)
{
    struct Case
    {
        const char* path;
        const char* fileName;
        const char* baseName;
        const char* shortBaseName;
        const char* suffix;
        const char* directory;
    };
    const Case cases[] = {
        { "a/file.tar.gz", "file.tar.gz", "file.tar", "file", "gz", "a" },
        { "a.b/file", "file", "file", "file", "", "a.b" },
        { ".hidden", ".hidden", ".hidden", ".hidden", "hidden", "." },
        { "dir/.hidden", ".hidden", "", "", "hidden", "dir" },
        { "file.", "file.", "file", "file", "", "." },
        { "file", "file", "file", "file", "", "." },
        { "/file", "file", "file", "file", "", "" },
        { "/music/K\xC3\xA4se.FLAC", "K\xC3\xA4se.FLAC", "K\xC3\xA4se", "K\xC3\xA4se", "FLAC", "/music" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const path_t p(c.path);
        EXPECT_EQ(fileNameOf(p), path_t(c.fileName));
        EXPECT_EQ(fileNameOf(p, false), path_t(c.baseName));
        EXPECT_EQ(baseNameOf(p), path_t(c.baseName));
        EXPECT_EQ(shortBaseNameOf(p), path_t(c.shortBaseName));
        EXPECT_EQ(suffixOf(p), String::fromStdString(c.suffix));
        EXPECT_EQ(directoryPart(p), path_t(c.directory));
    }

    EXPECT_EQ(directoryString(String(u"/file")), String(u"/"));
    EXPECT_EQ(directoryString(String(u"a/b/file")), String(u"a/b"));
    EXPECT_EQ(directoryString(String(u"file")), String(u"."));

    EXPECT_EQ(fileSuffix("A/B.TXT"), "txt");
    EXPECT_TRUE(hasSuffix("a.Mp3", "mp3"));
    EXPECT_FALSE(hasSuffix("a.mp3", "wav"));
    EXPECT_FALSE(hasSuffix("a.mp3", nullptr));

    EXPECT_EQ(io::filename("/a/b.c"), String(u"b.c"));
    EXPECT_EQ(io::basename("/a/b.c.d"), String(u"b"));
}

TEST(PathTest, AbsoluteTest)
{
    EXPECT_TRUE(isAbsolute(path_t(":/configs/ui.cfg")));
    EXPECT_TRUE(isAbsolute(path_t("/tmp")));
    EXPECT_FALSE(isAbsolute(path_t("")));
    EXPECT_FALSE(isAbsolute(path_t("a/b")));
    EXPECT_TRUE(isRelative(String(u"a/b")));
    EXPECT_FALSE(isRelative(String(u":/qml")));
}

TEST(PathTest, AllowedFileNames)
{
    const std::pair<std::string, bool> cases[] = {
        { "My workspace", true },
        { "com1", false },
        { "lpt9.anything", false },
        { "con.txt", false },
        { "Console", true },
        { "name ", false },
        { "name.", true },
        { "a:b", false },
        { "a.b?c", true },
        { "tab\tname", false },
        { "back\\", false },
        { std::string(97, 'x'), false },
        { std::string(96, 'x'), true },
        { "", false },
        { ".hidden", true },
        { "dir/<ignored>/ok", true },
        { "\xC3\xA4rger", true },
    };
    for (const auto& [name, allowed] : cases) {
        EXPECT_EQ(isAllowedFileName(path_t(name)), allowed) << "'" << name << "'";
    }
}

TEST(PathTest, EscapeFileName)
{
    EXPECT_EQ(escapeFileName(path_t("  Dur \xC3\xA4/b  ")), path_t("Dur_ae_b"));
    EXPECT_EQ(escapeFileName(path_t("C\xE2\x99\xAF minor")), path_t("C#_minor"));
    EXPECT_EQ(escapeFileName(path_t("B\xE2\x99\xAD  \n major")), path_t("Bb_major"));
    EXPECT_EQ(escapeFileName(path_t("a<b>c:d\"e\\f|g?h*i")), path_t("a_b_c_d_e_f_g_h_i"));
    EXPECT_EQ(escapeFileName(path_t("\xC3\x9F\xC3\x84\xC3\x96\xC3\x9C\xC3\xB6\xC3\xBC")), path_t("ssAeOeUeoeue"));
}
