#include <gtest/gtest.h>

#include <QByteArray>

#include "framework/global/io/buffer.h"
#include "framework/global/serialization/xmlstreamreader.h"
#include "framework/global/types/string.h"

#include "serialtestutils.h"

using namespace loom;
using namespace loom::serialization::test;

namespace {
using T = XmlStreamReader;

// Every token with the element name or text it carries: "StartElement a", "Characters t", ...
std::vector<std::string> tokens(XmlStreamReader& reader)
{
    std::vector<std::string> out;
    for (int guard = 0; guard < 1000; ++guard) {
        const T::TokenType token = reader.readNext();
        std::string line = reader.tokenString().toStdString();
        if (token == T::StartElement || token == T::EndElement) {
            line += " " + std::string(reader.elementName().ascii(), reader.elementName().size());
        } else if (token == T::Characters || token == T::Comment) {
            line += " " + reader.text().toStdString();
        }
        out.push_back(line);
        if (token == T::Invalid) {
            break;
        }
    }
    return out;
}

ByteArray utf16(const std::string& utf8, bool littleEndian)
{
    const std::u16string units = String::fromStdString(utf8).toStdU16String();
    ByteArray out;
    const uint8_t bom[2] = { uint8_t(littleEndian ? 0xFF : 0xFE), uint8_t(littleEndian ? 0xFE : 0xFF) };
    out.append(bom, 2);
    for (const char16_t u : units) {
        const uint8_t lo = uint8_t(u & 0xFF);
        const uint8_t hi = uint8_t(u >> 8);
        out.append(littleEndian ? lo : hi);
        out.append(littleEndian ? hi : lo);
    }
    return out;
}
} // namespace

TEST(XmlStreamReaderTests, WalksTheTreeInDocumentOrder)
{
    const std::string doc = "<?xml version=\"1.0\"?><a x=\"1\">t<b/><!--c--></a>";
    const std::vector<std::string> expected = { "StartDocument", "StartElement a", "Characters t", "StartElement b",
        "EndElement b", "Comment c", "EndElement a", "EndDocument", "Invalid" };
    XmlStreamReader utf8(bytes(doc));
    EXPECT_EQ(utf8.tokenType(), T::NoToken);
    EXPECT_EQ(tokens(utf8), expected);
    EXPECT_EQ(utf8.readNext(), T::Invalid);

    // The same document in UTF-16 of either byte order, and through a device and a QByteArray.
    XmlStreamReader le(utf16(doc, true));
    EXPECT_EQ(tokens(le), expected);
    XmlStreamReader be(utf16(doc, false));
    EXPECT_EQ(tokens(be), expected);
    ByteArray data = bytes(doc);
    io::Buffer device(&data);
    device.open(io::IODevice::ReadOnly);
    XmlStreamReader fromDevice(device);
    EXPECT_EQ(tokens(fromDevice), expected);
    XmlStreamReader fromQt(QByteArray::fromStdString(doc));
    EXPECT_EQ(tokens(fromQt), expected);

    XmlStreamReader bare(bytes("<root/>"));
    EXPECT_EQ(
        tokens(bare), (std::vector<std::string> { "StartElement root", "EndElement root", "EndDocument", "Invalid" }));
}

TEST(XmlStreamReaderTests, BadDataLeavesTheReaderInvalid)
{
    struct Case
    {
        ByteArray data;
        T::Error error;
        std::string message;
    };
    const Case cases[] = {
        { bytes("abc"), T::RaisedError, "empty document" },
        { ByteArray(4), T::RaisedError, "unknown encoding" },
        { bytes("<a><b></a>"), T::ParseError, "Start-end tags mismatch" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        XmlStreamReader reader(c.data);
        EXPECT_EQ(reader.error(), c.error);
        EXPECT_EQ(reader.errorString().toStdString(), c.message);
        EXPECT_TRUE(log.contains("ERROR|" + c.message));
        EXPECT_EQ(reader.readNext(), T::Invalid);
    }

    XmlStreamReader fresh;
    EXPECT_EQ(fresh.tokenType(), T::NoToken);
    EXPECT_EQ(fresh.readNext(), T::Invalid);

    XmlStreamReader raised(bytes("<a/>"));
    raised.raiseError(String("bad"));
    EXPECT_EQ(raised.error(), T::RaisedError);
    EXPECT_EQ(raised.errorString(), String("bad"));
}

TEST(XmlStreamReaderTests, Attributes)
{
    XmlStreamReader reader(bytes("<e n=\"abc\" d=\" 2.5\" i=\"42\" s=\"&#233;\"/>"));
    ASSERT_EQ(reader.readNext(), T::StartElement);
    EXPECT_TRUE(reader.hasAttribute("n"));
    EXPECT_FALSE(reader.hasAttribute("N"));
    EXPECT_EQ(reader.intAttribute("n", 7), 0);
    EXPECT_EQ(reader.intAttribute("absent", 7), 7);
    EXPECT_EQ(reader.intAttribute("i"), 42);
    EXPECT_EQ(reader.doubleAttribute("absent", 1.5), 1.5);
    EXPECT_EQ(reader.attribute("s"), String(u"\u00e9"));
    EXPECT_EQ(reader.attribute("absent", String("def")), String("def"));
    EXPECT_EQ(std::string(reader.asciiAttribute("n").ascii()), "abc");
    const auto all = reader.attributes();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(std::string(all[1].name.ascii(), all[1].name.size()), "d");
    EXPECT_EQ(all[1].value, String(" 2.5"));
    EXPECT_TRUE(reader.hasNoChildren());

    ASSERT_EQ(reader.readNext(), T::EndElement);
    EXPECT_EQ(std::string(reader.elementName().ascii()), "e");
    EXPECT_FALSE(reader.hasAttribute("n"));
    EXPECT_TRUE(reader.attributes().empty());
}

TEST(XmlStreamReaderTests, ReadTextJoinsTextAndCdataChunks)
{
    struct Case
    {
        std::string xml;
        std::string text;
        T::TokenType after;
        std::string afterName;
    };
    const Case cases[] = {
        { "<a>x<![CDATA[y]]></a>", "xy", T::EndElement, "a" },
        { "<a><![CDATA[<1>]]>2<!--c-->3</a>", "<1>23", T::EndElement, "a" },
        { "<a>x<b/>z</a>", "x", T::EndElement, "b" },
        { "<a></a>", "", T::EndElement, "a" },
    };
    for (const Case& c : cases) {
        XmlStreamReader reader(bytes(c.xml));
        ASSERT_EQ(reader.readNext(), T::StartElement);
        EXPECT_EQ(reader.readText().toStdString(), c.text) << c.xml;
        EXPECT_EQ(reader.tokenType(), c.after);
        EXPECT_EQ(std::string(reader.elementName().ascii()), c.afterName);

        XmlStreamReader ascii(bytes(c.xml));
        ascii.readNext();
        const AsciiStringView view = ascii.readAsciiText();
        EXPECT_EQ(std::string(view.ascii(), view.size()), c.text) << c.xml;
    }

    XmlStreamReader numbers(bytes("<n>1<![CDATA[2]]></n>"));
    numbers.readNext();
    bool ok = false;
    EXPECT_EQ(numbers.readInt(&ok), 12);
    EXPECT_TRUE(ok);

    // Not at a start element: nothing is read.
    XmlStreamReader notStart(bytes("<a>x</a>"));
    EXPECT_EQ(notStart.readText(), String());
}

TEST(XmlStreamReaderTests, StepsThroughChildren)
{
    XmlStreamReader reader(bytes("<r><a><deep><x/></deep></a><b>t</b>text<c/></r>"));
    ASSERT_TRUE(reader.nextStartElement());
    EXPECT_EQ(std::string(reader.elementName().ascii()), "r");

    std::vector<std::string> children;
    while (reader.nextStartElement()) {
        children.emplace_back(reader.elementName().ascii());
        reader.skipElement();
    }
    EXPECT_EQ(children, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(reader.tokenType(), T::EndElement);
    EXPECT_EQ(std::string(reader.elementName().ascii()), "r");

    XmlStreamReader inner(bytes("<r><a k=\"1\">t</a><b/>tail</r>"));
    inner.readNext();
    EXPECT_EQ(inner.innerXml(), String("<a k=\"1\">t</a><b/>"));
    EXPECT_GT(inner.byteOffset(), -1);
}

TEST(XmlStreamReaderTests, DeclaredEntitiesAreSubstituted)
{
    const std::string dtd = "<!DOCTYPE d [<!ENTITY co \"Company\"><!ENTITY % pe 'v'><!ENTITY nbsp \"&#160;\">]>";
    const std::string body = "<d>&co; Ltd</d>";

    XmlStreamReader withDecl(bytes("<?xml version=\"1.0\"?>" + dtd + body));
    ASSERT_TRUE(withDecl.nextStartElement());
    EXPECT_EQ(withDecl.readText(), String("Company Ltd"));

    // A DOCTYPE as the very first node collects nothing.
    LogCapture quiet;
    XmlStreamReader first(bytes(dtd + body));
    ASSERT_TRUE(first.nextStartElement());
    EXPECT_EQ(first.readText(), String("&co; Ltd"));

    LogCapture log;
    XmlStreamReader malformed(bytes("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY \"v\">]><d/>"));
    malformed.nextStartElement();
    EXPECT_TRUE(log.contains("WARN|Ignoring malformed ENTITY: d [<!ENTITY \"v\">]"));
}

// Entities that refer to one another grow exponentially; the reader stops at a bound and says so.
TEST(XmlStreamReaderTests, EntityExpansionIsBounded)
{
    std::string dtd = "<!DOCTYPE d [";
    // Substitution goes in key order, so each entity refers to the one after it.
    for (char c = 'a'; c < 'z'; ++c) {
        dtd += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) {
            dtd += std::string("&") + char(c + 1) + ";";
        }
        dtd += "\">";
    }
    dtd += "<!ENTITY z \"lol\">]>";
    LogCapture log;
    XmlStreamReader reader(bytes("<?xml version=\"1.0\"?>" + dtd + "<d>&a;</d>"));
    ASSERT_TRUE(reader.nextStartElement());
    const String text = reader.readText();
    EXPECT_LE(text.size(), size_t(1) << 21);
    EXPECT_EQ(reader.error(), T::RaisedError);
    EXPECT_EQ(reader.errorString(), String("entity expansion limit exceeded"));
    EXPECT_TRUE(log.contains("ERROR|entity expansion limit exceeded"));
}
