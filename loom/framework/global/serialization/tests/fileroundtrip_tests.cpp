// Documents written to real files through the file devices and read back from them.

#include <gtest/gtest.h>

#include "framework/global/io/file.h"
#include "framework/global/io/filestream.h"
#include "framework/global/serialization/json.h"
#include "framework/global/serialization/xmldom.h"
#include "framework/global/serialization/xmlstreamreader.h"
#include "framework/global/serialization/xmlstreamwriter.h"

#include "serialtestutils.h"

using namespace loom;
using namespace loom::serialization::test;

namespace {
class FileRoundTripTests : public ::testing::Test
{
protected:
    void SetUp() override { registerFileSystem(); }
    TempDir tmp;
};
} // namespace

TEST_F(FileRoundTripTests, XmlThroughAFileStream)
{
    const std::string path = tmp / "shortcuts.xml";
    {
        io::FileStream device(path);
        ASSERT_TRUE(device.open(io::IODevice::WriteOnly));
        XmlStreamWriter writer(&device);
        writer.startDocument();
        writer.startElement("shortcuts");
        // Enough elements that the output reaches the file in several blocks.
        for (int i = 0; i < 2000; ++i) {
            writer.startElement("SC", { { "id", i } });
            writer.element("key", String(u"action-\u00e9 <&>"));
            writer.element("seq", "Ctrl+" + std::to_string(i % 10));
            writer.closeElement();
        }
        writer.closeElement();
        EXPECT_TRUE(writer.flush());
    }

    io::File file(path);
    ASSERT_TRUE(file.open(io::IODevice::ReadOnly));
    XmlStreamReader reader(file);
    ASSERT_TRUE(reader.nextStartElement());
    int count = 0;
    while (reader.nextStartElement()) {
        EXPECT_EQ(reader.intAttribute("id", -1), count);
        ASSERT_TRUE(reader.nextStartElement());
        EXPECT_EQ(reader.readText(), String(u"action-\u00e9 <&>"));
        ASSERT_TRUE(reader.nextStartElement());
        EXPECT_EQ(reader.readText().toStdString(), "Ctrl+" + std::to_string(count % 10));
        reader.skipElement();
        ++count;
    }
    EXPECT_EQ(count, 2000);
    EXPECT_FALSE(reader.isError());

    ByteArray data;
    ASSERT_TRUE(io::File::loadBytes(path, data).success());
    XmlDomDocument doc;
    doc.setContent(data);
    const XmlDomElement last = doc.rootElement().firstChildElement("SC").nextSiblingElement("SC");
    EXPECT_EQ(last.attribute("id").value(), String("1"));
    EXPECT_EQ(last.firstChildElement("seq").text(), String("Ctrl+1"));
}

TEST_F(FileRoundTripTests, JsonThroughAFile)
{
    JsonObject root;
    JsonArray tracks;
    for (int i = 0; i < 100; ++i) {
        JsonObject track;
        track.putString("name", String(u"Track \u00e9 ").append(String::number(i)));
        track.putDouble("gain", -0.25 * i);
        track.putBool("muted", i % 2 == 0);
        tracks.push(track);
    }
    root.putItem("tracks", tracks);
    const std::string path = tmp / "state.json";
    ASSERT_TRUE(io::File::storeBytes(path, JsonDoc(root).serialize(0)).success());

    ByteArray data;
    ASSERT_TRUE(io::File::loadBytes(path, data).success());
    std::string err;
    const JsonDoc doc = JsonDoc::parse(data, &err);
    ASSERT_TRUE(err.empty()) << err;
    const JsonArray back(doc.rootObject().lookup("tracks"));
    ASSERT_EQ(back.size(), 100u);
    const JsonObject track(back.item(7));
    EXPECT_EQ(track.lookup("name").asString(), String(u"Track \u00e9 7"));
    EXPECT_EQ(track.lookup("gain").asDouble(), -1.75);
    EXPECT_FALSE(track.lookup("muted").asBool());
    EXPECT_EQ(doc.serialize(0), JsonDoc(root).serialize(0));
}
