#include <gtest/gtest.h>

#include <functional>

#include "framework/global/io/buffer.h"
#include "framework/global/io/filestream.h"
#include "framework/global/serialization/xmlstreamwriter.h"

#include "serialtestutils.h"

using namespace loom;
using namespace loom::serialization::test;

namespace {
std::string written(const std::function<void(XmlStreamWriter&)>& body)
{
    ByteArray out;
    io::Buffer device(&out);
    device.open(io::IODevice::WriteOnly);
    {
        XmlStreamWriter writer(&device);
        body(writer);
    }
    return text(out);
}
} // namespace

TEST(XmlStreamWriterTests, WritesADocument)
{
    const std::string xml = written([](XmlStreamWriter& w) {
        w.startDocument();
        w.startElement("a", { { "n", 1 } });
        w.element("b", XmlStreamWriter::Attributes { { "x", "p&q" } });
        w.element("c", 2.5);
        w.comment(String("k"));
        w.closeElement();
    });
    EXPECT_EQ(xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<a n=\"1\">\n"
        "  <b x=\"p&amp;q\"/>\n"
        "  <c>2.5</c>\n"
        "  <!-- k -->\n"
        "  </a>\n");
}

TEST(XmlStreamWriterTests, NestingAndNameForms)
{
    const std::string xml = written([](XmlStreamWriter& w) {
        w.startElement("x");
        w.startElement(String("y"), {});
        w.startElement(String(u"item id=\"3\""));
        w.closeElement();
        w.closeElement();
        w.closeElement();
        w.element(std::string_view("v"), XmlStreamWriter::Value());
        w.element(String("v"), XmlStreamWriter::Value());
        w.element(String(u"w a=\"1\""), XmlStreamWriter::Value(int64_t(-5)));
        w.element(String("raw"), String(u"<b>kept</b>"));
        w.element(String("none"), String());
        w.writeDoctype(String("html"));
    });
    EXPECT_EQ(xml,
        "<x>\n"
        "  <y>\n"
        "    <item id=\"3\">\n"
        "      </item>\n"
        "    </y>\n"
        "  </x>\n"
        "<v></v>\n"
        "<v/>\n"
        "<w a=\"1\">-5</w>\n"
        "<raw><b>kept</b></raw>\n"
        "<none/>\n"
        "<!DOCTYPE html>\n");
}

TEST(XmlStreamWriterTests, EscapesValues)
{
    struct Case
    {
        XmlStreamWriter::Value value;
        std::string expected;
    };
    const Case cases[] = {
        { "<a> \"b\" & 'c'", "&lt;a&gt; &quot;b&quot; &amp; 'c'" },
        { std::string_view("x\x01y\x1Fz\t\n\r"), "xyz\t\n\r" },
        { String(u"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80" },
        // Bytes that are not UTF-8 become replacement characters; the text around them stays.
        { std::string_view("a\xFF"
                           "b\xED\xA0\x80"
                           "c"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "c" },
        { static_cast<const char*>(nullptr), "" },
        { 0.1, "0.1" },
        { 1e-7, "1e-07" },
        { uint32_t(4000000000u), "4000000000" },
        { 18446744073709551615ull, "18446744073709551615" },
    };
    for (const Case& c : cases) {
        const std::string xml = written([&c](XmlStreamWriter& w) { w.writeValue(c.value); });
        EXPECT_EQ(xml, c.expected) << c.value.index();
    }
    EXPECT_EQ(XmlStreamWriter::escapeCodePoint(U'&'), "&amp;");
    EXPECT_EQ(XmlStreamWriter::escapeCodePoint(0x110000), "\xEF\xBF\xBD");
}

TEST(XmlStreamWriterTests, MisuseIsLoggedNotFatal)
{
    LogCapture log;
    const std::string xml = written([](XmlStreamWriter& w) {
        w.element("bad name", XmlStreamWriter::Value(1));
        w.closeElement();
    });
    EXPECT_EQ(xml, "<bad name>1</bad name>\n");
    EXPECT_TRUE(log.contains("ASSERT FAILED"));
    EXPECT_TRUE(log.contains("name.find(' ') == std::string_view::npos"));
    EXPECT_TRUE(log.contains("!m_impl->stack.empty()"));
}

TEST(XmlStreamWriterTests, ReportsAFailingDevice)
{
    registerFileSystem();
    LogCapture log;
    io::FileStream device("/dev/full");
    ASSERT_TRUE(device.open(io::IODevice::WriteOnly));
    XmlStreamWriter writer(&device);
    writer.startDocument();
    writer.element("a", XmlStreamWriter::Value(1));
    EXPECT_FALSE(writer.flush());
}
