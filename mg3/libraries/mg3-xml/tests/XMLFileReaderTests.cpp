#include "XMLFileReader.h"

#include "MemoryStream.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace xmltest;
using Events = std::vector<std::string>;

TEST(XMLFileReader, DispatchesElementsAttributesAndContentFromAFile)
{
    TempDir dir;
    writeFile(dir.path / "doc.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project rate=\"44100\" name=\"a &amp; b\">"
        "<track gain=\"-0.5\">T&#233;xt</track><empty/></project>\n");
    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.Parse(&handler, (dir.path / "doc.xml").string()));
    EXPECT_EQ(handler.merged(),
        (Events { "<project rate=44100 name=a & b", "<track gain=-0.5", "'T\xc3\xa9xt'", "/track", "<empty", "/empty",
            "/project" }));
}

TEST(XMLFileReader, IgnoredChildTakesItsWholeSubtreeWithIt)
{
    RecordingHandler handler;
    handler.ignoredChildren = { "skip" };
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&handler, "<a><skip x=\"1\">text<inner>more</inner></skip><b/></a>"));
    EXPECT_EQ(handler.merged(), (Events { "<a", "<b", "/b", "/a" }));
}

TEST(XMLFileReader, RefusedElementBelowTheRootIsSkippedButTheParseSucceeds)
{
    RecordingHandler handler;
    handler.refused = { "bad" };
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&handler, "<a><bad>text<c/></bad><b/></a>"));
    EXPECT_EQ(handler.merged(), (Events { "<a", "<bad", "<b", "/b", "/a" }));
}

TEST(XMLFileReader, RefusedRootFailsWithTheMessageOfEachForm)
{
    TempDir dir;
    writeFile(dir.path / "doc.xml", "<root/>");
    RecordingHandler handler;
    handler.refused = { "root" };
    {
        XMLFileReader reader;
        const wxString path = (dir.path / "doc.xml").string();
        EXPECT_FALSE(reader.Parse(&handler, path));
        EXPECT_EQ(reader.GetErrorText().untranslated(),
            "Could not load file: \u201c" + QString::fromStdString((dir.path / "doc.xml").string()) + "\u201d");
        EXPECT_STREQ(reader.GetErrorText().context(), "xml");
    }
    {
        XMLFileReader reader;
        EXPECT_FALSE(reader.ParseString(&handler, "<root/>"));
        EXPECT_EQ(reader.GetErrorText().untranslated(), "Could not parse XML");
    }
    {
        MemoryStream stream;
        stream.AppendData("<root/>", 7);
        XMLFileReader reader;
        EXPECT_FALSE(reader.ParseMemoryStream(&handler, stream));
        EXPECT_EQ(reader.GetErrorText().untranslated(), "Could not parse XML");
    }
}

TEST(XMLFileReader, MalformedDocumentsReportTheParserMessageAndLine)
{
    const struct
    {
        const char* text;
        const char* message;
        const char* library;
    } cases[] = {
        { "<a>\n<b", "Error: unclosed token at line 2", "unclosed token" },
        { "<a>\n<b>\n", "Error: no element found at line 3", "no element found" },
        { "<a>\n</b>", "Error: mismatched tag at line 2", "mismatched tag" },
        { "", "Error: no element found at line 1", "no element found" },
    };
    for (const auto& c : cases) {
        RecordingHandler handler;
        XMLFileReader reader;
        EXPECT_FALSE(reader.ParseString(&handler, c.text));
        EXPECT_EQ(reader.GetErrorText().untranslated().toStdString(), c.message) << c.text;
        EXPECT_EQ(reader.GetLibraryErrorText().translation().toStdString(), c.library);
        EXPECT_TRUE(reader.GetLibraryErrorText().isVerbatim());
    }
}

TEST(XMLFileReader, UnreadableFileFails)
{
    RecordingHandler handler;
    XMLFileReader reader;
    EXPECT_FALSE(reader.Parse(&handler, "/nonexistent/doc.xml"));
    EXPECT_EQ(reader.GetErrorText().untranslated(), "Could not open file: \u201c/nonexistent/doc.xml\u201d");
}

TEST(XMLFileReader, FileOfWholeReadPiecesEndsWithAnEmptyFinalPiece)
{
    // Exactly two pieces of 16384 bytes: the document ends on a piece boundary.
    const std::string head = "<a>";
    const std::string tail = "</a>";
    const std::string body(2 * 16384 - head.size() - tail.size(), 'x');
    TempDir dir;
    writeFile(dir.path / "doc.xml", head + body + tail);
    ASSERT_EQ(fs::file_size(dir.path / "doc.xml"), 32768u);
    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.Parse(&handler, (dir.path / "doc.xml").string()));
    EXPECT_EQ(handler.merged(), (Events { "<a", "'" + body + "'", "/a" }));
}

TEST(XMLFileReader, ContentArrivesInPiecesAroundEntities)
{
    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&handler, "<a>x&lt;y</a>"));
    EXPECT_GT(handler.events.size(), 3u) << "the entity splits the text";
    EXPECT_EQ(handler.merged(), (Events { "<a", "'x<y'", "/a" }));
}

TEST(XMLFileReader, MemoryStreamIsParsedPieceByPiece)
{
    MemoryStream stream;
    const std::string start = "<a v=\"1\">";
    stream.AppendData(start.data(), start.size());
    stream.GetData(); // the start becomes the linear block, the rest chunks
    const std::string rest = "<b>\xc3\xa9</b></a>";
    stream.AppendData(rest.data(), rest.size());

    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseMemoryStream(&handler, stream));
    EXPECT_EQ(handler.merged(), (Events { "<a v=1", "<b", "'\xc3\xa9'", "/b", "/a" }));

    MemoryStream empty;
    XMLFileReader second;
    EXPECT_FALSE(second.ParseMemoryStream(&handler, empty));
    EXPECT_EQ(second.GetLibraryErrorText().translation(), "no element found");
}
