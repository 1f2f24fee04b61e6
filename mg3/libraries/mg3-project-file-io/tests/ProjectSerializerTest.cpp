#include "ProjectSerializer.h"

#include "MemoryReader.h"
#include "RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

std::string Bytes(const MemoryStream& stream)
{
    std::string bytes;
    for (auto [data, size] : stream)
        bytes.append(static_cast<const char*>(data), size);
    return bytes;
}

std::string Decoded(const std::string& bytes, bool* ok = nullptr, const std::string& refused = {})
{
    RecordingHandler handler { refused };
    MemoryReader reader { bytes };
    const bool result = ProjectSerializer::Decode(reader, &handler);
    if (ok)
        *ok = result;
    return handler.log;
}

std::string Wide(const char* ascii)
{
    std::string bytes;
    for (; *ascii; ++ascii)
        bytes += std::string { *ascii, 0, 0, 0 };
    return bytes;
}

// Hand-made streams: a dictionary in 1-, 2- or 4-byte characters and records after it
struct Stream
{
    std::string bytes;
    Stream& Byte(uint8_t b)
    {
        bytes += static_cast<char>(b);
        return *this;
    }
    template<typename T>
    Stream& Value(T v)
    {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Stream& Name(uint16_t id, const std::string& utf8)
    {
        return Byte(15).Value(id).Value(static_cast<uint16_t>(utf8.size())).Raw(utf8);
    }
    Stream& Raw(const std::string& raw)
    {
        bytes += raw;
        return *this;
    }
};

Stream Narrow()
{
    return Stream {}.Byte(0).Byte(1).Name(0, "e").Name(1, "a");
}

} // namespace

TEST(ProjectSerializer, TheFirstSerializerOfAProcessStartsTheDictionaryAndDefinesEachNameOnce)
{
    if (!ProjectSerializer::DictionaryBytes().IsEmpty())
        GTEST_SKIP() << "needs a process of its own";
    const std::string tagName = Wide("tag");
    const std::string nName = Wide("n");
    const std::string document { "\x01\x00\x00"
                                 "\x04\x01\x00\x05\x00\x00\x00"
                                 "\x02\x00\x00",
        13 };
    {
        ProjectSerializer serializer;
        serializer.StartTag("tag");
        serializer.WriteAttr("n", 5);
        serializer.EndTag("tag");
        EXPECT_EQ(Bytes(serializer.DocumentBytes()), document);
    }
    const std::string dictionary = std::string { "\x00\x04\x0F\x00\x00\x0C\x00", 7 } + tagName
        + std::string { "\x0F\x01\x00\x04\x00", 5 } + nName;
    EXPECT_EQ(Bytes(ProjectSerializer::DictionaryBytes()), dictionary);

    ProjectSerializer second;
    second.StartTag("tag");
    second.WriteAttr("n", 5);
    second.EndTag("tag");
    EXPECT_EQ(Bytes(second.DocumentBytes()), document);
    EXPECT_EQ(Bytes(ProjectSerializer::DictionaryBytes()), dictionary);
}

TEST(ProjectSerializer, EveryRecordReadsBackAsWritten)
{
    ProjectSerializer serializer;
    serializer.StartTag("project");
    serializer.WriteAttr("text", wxString::FromUTF8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    serializer.WriteAttr("empty", static_cast<const wxChar*>(nullptr));
    serializer.WriteAttr("int", -1);
    serializer.WriteAttr("bool", true);
    serializer.WriteAttr("long", -7L);
    // Beyond 32 bits: these must keep their high bits
    serializer.WriteAttr("biglong", 0x123456789AL);
    serializer.WriteAttr("longlong", std::numeric_limits<long long>::min());
    serializer.WriteAttr("size", size_t { 0xFFFFFFFF });
    serializer.WriteAttr("bigsize", size_t { 0x100000001 });
    serializer.WriteAttr("float", 0.5f, 3);
    serializer.WriteAttr("double", 0.25, 7);
    serializer.StartTag("child");
    serializer.WriteData("some text");
    serializer.WriteBinaryAttribute("thumb", "\x01\x02", 2);
    serializer.Write("<raw/>");
    serializer.EndTag("child");
    serializer.EndTag("project");

    bool ok = false;
    const auto log = Decoded(Bytes(ProjectSerializer::DictionaryBytes()) + Bytes(serializer.DocumentBytes()), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(log,
        "<project text='caf\xC3\xA9 \xF0\x9F\x98\x80' empty='' int=i-1 bool=i1 long=i-7 biglong=i78187493530 "
        "longlong=i-9223372036854775808 size=u4294967295 bigsize=i4294967297 float=f0.500000 double=d0.250000>\n"
        "<child>\n"
        "text some text\n"
        "raw thumb \x01\x02\n"
        "</child>\n"
        "</project>\n");
}

TEST(ProjectSerializer, RecordsOfOtherCharacterSizesAndOldFilesDecode)
{
    // An element start is delivered when the next start, end, text or binary record comes, with
    // every attribute read between; attributes with no element pending are dropped
    const auto narrow = Narrow()
                            .Byte(4)
                            .Value<uint16_t>(1)
                            .Value<int32_t>(3)
                            .Byte(1)
                            .Value<uint16_t>(0)
                            .Byte(6)
                            .Value<uint16_t>(1)
                            .Value<uint32_t>(0xFFFFFFFF)
                            .Byte(8)
                            .Value<uint16_t>(1)
                            .Value<uint32_t>(0xFFFFFFFF)
                            .Byte(5)
                            .Value<uint16_t>(1)
                            .Byte(1)
                            .Byte(17)
                            .Byte(200)
                            .Byte(3)
                            .Value<uint16_t>(1)
                            .Value<int32_t>(0)
                            .Byte(2)
                            .Value<uint16_t>(0);
    bool ok = false;
    EXPECT_EQ(Decoded(narrow.bytes, &ok), "<e a=i-1 a=u4294967295 a=i1 a=''>\n</e>\n");
    EXPECT_TRUE(ok);

    const auto ucs2 = Stream {}
                          .Byte(0)
                          .Byte(2)
                          .Name(0, std::string { "e\0", 2 })
                          .Byte(1)
                          .Value<uint16_t>(0)
                          .Byte(11)
                          .Value<int32_t>(4)
                          .Raw(std::string { "h\0i\0", 4 })
                          .Byte(2)
                          .Value<uint16_t>(0);
    EXPECT_EQ(Decoded(ucs2.bytes, &ok), "<e>\ntext hi\n</e>\n");
    EXPECT_TRUE(ok);

    // A last element start without its end still gets both calls, but the document was cut
    EXPECT_EQ(Decoded(Narrow().Byte(1).Value<uint16_t>(0).bytes, &ok), "<e>\n</e>\n");
    EXPECT_FALSE(ok);

    EXPECT_EQ(Decoded("", &ok), "");
    EXPECT_TRUE(ok);
}

TEST(ProjectSerializer, DamagedStreamsFailTheDecoding)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const auto open = [] { return Narrow().Byte(1).Value<uint16_t>(0); };
    const std::vector<Case> cases {
        { "unknown name id", Narrow().Byte(1).Value<uint16_t>(9).bytes },
        { "negative length", open().Byte(11).Value<int32_t>(-1).bytes },
        // Claims 2 GB: must fail at the end of the data, not allocate it first
        { "length beyond the data", open().Byte(16).Value<uint16_t>(1).Value<int32_t>(0x7fffffff).Raw("abc").bytes },
        { "pop without push", Narrow().Byte(14).bytes },
        { "end outside any element", Narrow().Byte(2).Value<uint16_t>(0).bytes },
        { "text outside any element", Narrow().Byte(11).Value<int32_t>(1).Raw("x").bytes },
        { "character size 3", Stream {}.Byte(0).Byte(3).bytes },
        { "surrogate in 2-byte text", Stream {}.Byte(0).Byte(2).Name(0, std::string { "\x00\xD8", 2 }).bytes },
        { "code point above U+10FFFF", Stream {}.Byte(0).Byte(4).Name(0, std::string { "\x00\x00\x11\x00", 4 }).bytes },
        { "odd byte count for 4-byte characters", Stream {}.Byte(0).Byte(4).Name(0, "abc").bytes },
        { "element left open", open().Byte(1).Value<uint16_t>(0).Byte(2).Value<uint16_t>(0).bytes },
        { "root refused",
            open().Byte(1).Value<uint16_t>(1).Byte(2).Value<uint16_t>(1).Byte(2).Value<uint16_t>(0).bytes },
    };
    for (const auto& c : cases) {
        bool ok = true;
        Decoded(c.bytes, &ok, "e");
        EXPECT_FALSE(ok) << c.what;
    }

    XMLTagHandler* none = nullptr;
    MemoryReader reader { Narrow().bytes };
    EXPECT_FALSE(ProjectSerializer::Decode(reader, none));
}

TEST(ProjectSerializer, ADocumentCutAnywhereFailsTheDecoding)
{
    ProjectSerializer serializer;
    serializer.StartTag("project");
    serializer.WriteAttr("version", "2.0.0");
    serializer.StartTag("wavetrack");
    serializer.WriteAttr("rate", 44100.0, 10);
    serializer.StartTag("waveblock");
    serializer.WriteAttr("blockid", 12345LL);
    serializer.EndTag("waveblock");
    serializer.EndTag("wavetrack");
    serializer.EndTag("project");
    const auto dictionary = Bytes(ProjectSerializer::DictionaryBytes());
    const auto document = Bytes(serializer.DocumentBytes());

    bool ok = false;
    Decoded(dictionary + document, &ok);
    ASSERT_TRUE(ok);
    for (size_t cut = 1; cut < document.size(); ++cut) {
        Decoded(dictionary + document.substr(0, cut), &ok);
        EXPECT_FALSE(ok) << "cut after " << cut << " of " << document.size() << " bytes";
    }
}
