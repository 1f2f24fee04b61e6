#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include <zlib.h>

#include "framework/global/io/buffer.h"
#include "framework/global/io/file.h"
#include "framework/global/io/filestream.h"
#include "framework/global/serialization/internal/zipcontainer.h"
#include "framework/global/serialization/zipoutput.h"
#include "framework/global/serialization/zipreader.h"

#include "serialtestutils.h"

using namespace loom;
using namespace loom::serialization::test;
namespace fs = std::filesystem;

namespace {
struct CommandResult
{
    int exitCode = -1;
    std::string output;
};

CommandResult run(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(gen() & 0xFF);
    }
    return out;
}

// Text that compresses like real documents do, neither trivially nor not at all.
std::string sampleText(size_t size, unsigned seed)
{
    static const char* const words[] = { "track", "clip", "gain", "label", "effect", "<tag>", "\xC3\xA9t\xC3\xA9",
        "0.25", "\n", "rate", "44100", "stereo" };
    std::mt19937 gen(seed);
    std::string out;
    while (out.size() < size) {
        out += words[gen() % 12];
        out += ' ';
    }
    out.resize(size);
    return out;
}

// An archive written to memory by the container itself.
ByteArray makeArchive(const std::vector<std::pair<std::string, std::string>>& entries,
    ZipContainer::CompressionPolicy policy = ZipContainer::Always)
{
    ByteArray out;
    io::Buffer device(&out);
    device.open(io::IODevice::WriteOnly);
    ZipContainer zip(&device);
    zip.setCompressionPolicy(policy);
    for (const auto& [name, content] : entries) {
        zip.putFile(name, bytes(content));
    }
    zip.close();
    return out;
}

uint16_t get16(const ByteArray& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

uint32_t get32(const ByteArray& data, size_t at)
{
    return get16(data, at) | (static_cast<uint32_t>(get16(data, at + 2)) << 16);
}

void put16(ByteArray& data, size_t at, uint16_t v)
{
    data[at] = static_cast<uint8_t>(v);
    data[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(ByteArray& data, size_t at, uint32_t v)
{
    put16(data, at, static_cast<uint16_t>(v));
    put16(data, at + 2, static_cast<uint16_t>(v >> 16));
}

// Where the first central header starts, from the end record at the very end.
size_t centralStart(const ByteArray& archive)
{
    return get32(archive, archive.size() - 22 + 16);
}

class ZipTests : public ::testing::Test
{
protected:
    void SetUp() override { registerFileSystem(); }
    TempDir tmp;
};
} // namespace

TEST_F(ZipTests, WrittenArchivesPassUnzipAndReadBack)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        { "readme.txt", "hello, archive\n" },
        { "data/noise.bin", randomBytes(150000, 1) },
        { "data/deep/text.xml", sampleText(300000, 2) },
        { "empty.txt", "" },
        { "na\xC3\xAFve.txt", "utf-8 name" },
    };
    const std::string path = tmp / "out.zip";
    {
        // A closed file device: the first entry opens it.
        io::File file(path);
        ZipOutput zip(&file);
        for (const auto& [name, content] : entries) {
            zip.putEntry(name, bytes(content));
        }
        EXPECT_FALSE(zip.failed());
        zip.close();
    }

    const CommandResult test = run("unzip -t " + path);
    EXPECT_EQ(test.exitCode, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
    const CommandResult extract = run("unzip -q -o " + path + " -d " + (tmp / "x"));
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    for (const auto& [name, content] : entries) {
        EXPECT_EQ(readFile(tmp / ("x/" + name)), content) << name;
    }

    ZipReader reader(path);
    const std::vector<ZipReader::EntryInfo> infos = reader.entries();
    ASSERT_EQ(infos.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(infos[i].path.toStdString(), entries[i].first);
        EXPECT_TRUE(infos[i].isFile);
        EXPECT_EQ(infos[i].size, entries[i].second.size());
        EXPECT_EQ(text(reader.entryBytes(entries[i].first)), entries[i].second);
    }
    EXPECT_FALSE(reader.failed());
    EXPECT_TRUE(reader.exists());
}

TEST_F(ZipTests, ArchivesOfTheZipProgramReadBackByteExact)
{
    const std::string src = tmp / "src";
    const std::map<std::string, std::string> files = {
        { "notes.txt", sampleText(20000, 3) },
        { "sub/noise.bin", randomBytes(250000, 4) },
        { "sub/stored.raw", sampleText(5000, 5) },
        { "sub/dir/empty", "" },
    };
    for (const auto& [name, content] : files) {
        writeFile(src + "/" + name, content);
    }
    fs::create_directories(src + "/emptydir");
    fs::create_symlink("notes.txt", src + "/link");

    // -y keeps the symbolic link as a link; -n stores .raw files; -z takes the archive comment from stdin.
    const std::string path = tmp / "made.zip";
    const CommandResult made = run("cd " + src + " && echo 'a comment' | zip -q -r -y -z -n .raw " + path + " .");
    ASSERT_EQ(made.exitCode, 0) << made.output;

    LogCapture log;
    ZipReader reader(path);
    std::map<std::string, ZipReader::EntryInfo> byPath;
    for (const ZipReader::EntryInfo& info : reader.entries()) {
        byPath[info.path.toStdString()] = info;
    }
    for (const auto& [name, content] : files) {
        ASSERT_TRUE(byPath.count(name)) << name;
        EXPECT_TRUE(byPath[name].isFile);
        EXPECT_EQ(text(reader.entryBytes(name)), content) << name;
    }
    EXPECT_TRUE(byPath["emptydir"].isDirectory);
    EXPECT_TRUE(byPath["sub"].isDirectory);
    EXPECT_TRUE(byPath["link"].isSymlink);
    EXPECT_EQ(text(reader.entryBytes("link")), "notes.txt");
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(log.content(), "");
}

TEST_F(ZipTests, EmptyArchives)
{
    ByteArray out;
    {
        io::Buffer device(&out);
        device.open(io::IODevice::WriteOnly);
        ZipOutput zip(&device);
        zip.close();
    }
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(get32(out, 0), 0x06054B50u);
    EXPECT_EQ(get16(out, 10), 0u);
    EXPECT_EQ(get32(out, 12), 0u);
    EXPECT_EQ(get32(out, 16), 0u);

    // Read back without complaint: an empty archive is an archive.
    LogCapture log;
    io::Buffer device(&out);
    ZipReader reader(&device);
    EXPECT_TRUE(reader.entries().empty());
    EXPECT_FALSE(reader.failed());
    EXPECT_TRUE(reader.exists());
    EXPECT_EQ(log.content(), "");

    // A writer over a closed device that gets no entry writes nothing at all.
    ByteArray nothing;
    io::Buffer closed(&nothing);
    {
        ZipOutput zip(&closed);
    }
    EXPECT_TRUE(nothing.isEmpty());
}

TEST_F(ZipTests, EntryLayout)
{
    ByteArray out;
    io::Buffer device(&out);
    device.open(io::IODevice::WriteOnly);
    ZipContainer zip(&device);
    zip.putDirectory("docs");
    zip.setCompressionPolicy(ZipContainer::Auto);
    zip.putFile("small", bytes(std::string(63, 'a')));
    zip.putFile("large", bytes(std::string(64, 'a')));
    zip.putFile("./a.txt", bytes("x"));
    zip.close();

    // docs/: deflated, empty, and its data the two bytes of an empty raw deflate stream.
    EXPECT_EQ(get16(out, 8), 8u);
    EXPECT_EQ(get32(out, 14), 0u);
    EXPECT_EQ(get32(out, 18), 2u);
    EXPECT_EQ(get32(out, 22), 0u);
    EXPECT_EQ(text(out).substr(30, 5), "docs/");
    EXPECT_EQ(text(out).substr(35, 2), std::string("\x03\x00", 2));
    // small: stored, 63 bytes both ways.
    const size_t small = 37;
    EXPECT_EQ(get16(out, small + 8), 0u);
    EXPECT_EQ(get32(out, small + 18), 63u);
    EXPECT_EQ(get32(out, small + 22), 63u);
    EXPECT_EQ(get16(out, small + 30 + 5 + 63 + 8), 8u) << "64 bytes are deflated";
    // The central header of docs/: made on UNIX, UTF-8 names, mode 040744.
    const size_t central = centralStart(out);
    EXPECT_EQ(get16(out, central + 4), 0x0300u);
    EXPECT_EQ(get16(out, central + 8), 0x0800u);
    EXPECT_EQ(get32(out, central + 38), 0x41E4u << 16);

    io::Buffer in(&out);
    ZipContainer back(&in);
    EXPECT_EQ(back.entryCount(), 4);
    const std::vector<ZipContainer::FileInfo> infos = back.entryInfos();
    EXPECT_EQ(infos[0].path, "docs");
    EXPECT_TRUE(infos[0].isDirectory);
    EXPECT_EQ(infos[3].path, "a.txt");
    EXPECT_TRUE(back.hasEntry("a.txt"));
    EXPECT_FALSE(back.hasEntry("./a.txt"));
    EXPECT_TRUE(back.fileData("docs").isEmpty());
    EXPECT_EQ(text(back.fileData("small")), std::string(63, 'a'));
    EXPECT_EQ(back.status(), ZipContainer::NoError);

    // Written now, in local time.
    const std::time_t now = std::time(nullptr);
    std::tm stamp = infos[1].modifiedTime;
    stamp.tm_isdst = -1;
    EXPECT_LT(std::abs(std::difftime(std::mktime(&stamp), now)), 120.0);
}

TEST_F(ZipTests, DamagedIndexes)
{
    const ByteArray archive = makeArchive({ { "a", "one" }, { "b", "two" } });

    struct Case
    {
        std::string name;
        ByteArray data;
        std::string message;
        size_t entries;
        // What could not be indexed whole is a failure, not an archive with fewer entries.
        bool failed;
    };
    ByteArray withComment = archive;
    put16(withComment, withComment.size() - 2, 10);
    withComment.append(bytes("0123456789"));
    ByteArray extraByte = withComment;
    extraByte.append(uint8_t('!'));
    ByteArray garbage = archive;
    garbage.append(bytes(std::string(65600, 'g')));
    ByteArray truncatedDirectory = archive;
    // The second central header now claims a name that runs past the end.
    put16(truncatedDirectory, centralStart(archive) + 46 + 1 + 28, 60000);
    ByteArray badSignature = archive;
    put32(badSignature, centralStart(archive) + 46 + 1, 0x12345678);

    const Case cases[] = {
        { "comment", withComment, "", 2, false },
        { "comment length off by one", extraByte, "Zip: failed to parse zip file.", 2, false },
        { "garbage after the end record", garbage, "Zip: EndOfDirectory not found", 0, true },
        { "not a zip", bytes("PK\x05\x07 something else"), "Zip: not a zip file!", 0, true },
        { "empty", ByteArray(), "Zip: not a zip file!", 0, true },
        { "name past the end", truncatedDirectory,
            "Zip: Failed to read filename from zip index, index may be incomplete", 1, true },
        { "bad central signature", badSignature, "Zip: invalid header signature, index may be incomplete", 1,
            true },
    };
    for (const Case& c : cases) {
        LogCapture log;
        ByteArray data = c.data;
        io::Buffer device(&data);
        ZipReader reader(&device);
        EXPECT_EQ(reader.entries().size(), c.entries) << c.name;
        EXPECT_EQ(reader.failed(), c.failed) << c.name;
        if (c.message.empty()) {
            EXPECT_EQ(log.content(), "") << c.name;
        } else {
            EXPECT_TRUE(log.contains("WARN|" + c.message)) << c.name << ": " << log.content();
        }
        if (c.entries > 0) {
            EXPECT_EQ(text(reader.entryBytes("a")), "one") << c.name;
        }
        EXPECT_EQ(data.size(), c.data.size()) << c.name;
    }
}

TEST_F(ZipTests, RefusedEntries)
{
    const ByteArray archive = makeArchive({ { "a", "one" }, { "b", "two" } });
    const size_t central = centralStart(archive);
    const size_t secondLocal = get32(archive, central + 46 + 1 + 42);

    struct Case
    {
        std::string name;
        std::function<void(ByteArray&)> damage;
        std::string message;
    };
    const Case cases[] = {
        { "newer version", [&](ByteArray& d) { put16(d, central + 6, 46); },
            "Zip: .ZIP specification version 46 implementation is needed to extract the data." },
        { "unknown method", [&](ByteArray& d) { put16(d, 8, 12); },
            "Zip: Unsupported compression method 12 is needed to extract the data." },
        { "encrypted", [&](ByteArray& d) { put16(d, central + 8, 0x0801); },
            "Zip: Unsupported encryption method is needed to extract the data." },
    };
    for (const Case& c : cases) {
        LogCapture log;
        ByteArray data = archive;
        c.damage(data);
        io::Buffer device(&data);
        ZipReader reader(&device);
        EXPECT_TRUE(reader.entryBytes("a").isEmpty()) << c.name;
        EXPECT_TRUE(log.contains("WARN|" + c.message)) << c.name << ": " << log.content();
        // The other entries are unaffected.
        EXPECT_EQ(text(reader.entryBytes("b")), "two") << c.name;
        EXPECT_FALSE(reader.failed()) << c.name;
    }
    EXPECT_GT(secondLocal, 0u);
}

// Damaged data is an error, never partial data handed out as if it were the entry.
TEST_F(ZipTests, DamagedDataIsReportedNotReturned)
{
    const std::string content = sampleText(100000, 7);
    const ByteArray archive = makeArchive({ { "a", content }, { "b", "two" } });
    const size_t central = centralStart(archive);
    const uint32_t compressed = get32(archive, central + 20);

    struct Case
    {
        std::string name;
        std::function<void(ByteArray&)> damage;
        std::string message;
    };
    const Case cases[] = {
        { "corrupt deflate data", [](ByteArray& d) { d[30 + 1 + 10] ^= 0xFF; }, "Zip: " },
        { "truncated deflate data", [&](ByteArray& d) { put32(d, central + 20, compressed / 2); },
            "Zip: Z_DATA_ERROR: Input data is corrupted" },
        { "wrong CRC-32", [&](ByteArray& d) { put32(d, central + 16, get32(d, central + 16) ^ 1); },
            "Zip: CRC-32 mismatch: a" },
        { "local header past the end", [&](ByteArray& d) { put32(d, central + 42, 0x7FFFFFF0); },
            "Zip: local header past the end of the archive: a" },
        { "data past the end", [&](ByteArray& d) { put32(d, central + 20, 0x7FFFFFF0); },
            "Zip: entry data past the end of the archive: a" },
        { "2 GiB or more", [&](ByteArray& d) { put32(d, central + 24, 0x90000000); }, "Zip: entry claims 2415919104" },
        { "more than deflate can give", [&](ByteArray& d) { put32(d, central + 24, compressed * 2000); },
            "Zip: entry claims" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        ByteArray data = archive;
        c.damage(data);
        const size_t size = data.size();
        io::Buffer device(&data);
        ZipReader reader(&device);
        EXPECT_TRUE(reader.entryBytes("a").isEmpty()) << c.name;
        EXPECT_TRUE(reader.failed()) << c.name;
        EXPECT_TRUE(log.contains("WARN|" + c.message)) << c.name << ": " << log.content();
        EXPECT_EQ(text(reader.entryBytes("b")), "two") << c.name;
        EXPECT_EQ(data.size(), size) << c.name << ": the archive must not grow";
    }

    // A recorded size smaller than the data is only a starting point: the whole entry comes back.
    ByteArray smaller = archive;
    put32(smaller, central + 24, 100);
    io::Buffer device(&smaller);
    ZipReader reader(&device);
    EXPECT_EQ(text(reader.entryBytes("a")), content);
    EXPECT_FALSE(reader.failed());
}

TEST_F(ZipTests, ZipBombsAreRefused)
{
    // 80 MiB of zeros deflate to about 80 KB: a ratio no user file needs.
    const std::string zeros(80u << 20, '\0');
    const ByteArray archive = makeArchive({ { "bomb", zeros }, { "ok", std::string(1 << 20, '\0') } });
    LogCapture log;
    ByteArray data = archive;
    io::Buffer device(&data);
    ZipReader reader(&device);
    EXPECT_TRUE(reader.entryBytes("bomb").isEmpty());
    EXPECT_TRUE(reader.failed());
    EXPECT_TRUE(log.contains("WARN|Zip: entry claims 83886080 bytes")) << log.content();
    // Small files of zeros, below the ratio floor, read as usual.
    EXPECT_EQ(reader.entryBytes("ok").size(), size_t(1) << 20);
}

// Only the ends of a stored name change; inner parts stay as they are, in the listing and for reading.
// Resolving them against a target folder is the extracting caller's work.
TEST_F(ZipTests, NamesLoseOnlyTheirLeadingAndTrailingParts)
{
    struct Case
    {
        std::string stored;
        std::string listed;
    };
    const Case cases[] = {
        { "./a/b/", "a/b" },
        { "/../x", "x" },
        { "../evil.txt", "evil.txt" },
        { "a/../b", "a/../b" },
        { "..a", "..a" },
        { "ok/../../../evil.txt", "ok/../../../evil.txt" },
        { "a\\b", "a\\b" },
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Case& c : cases) {
        entries.emplace_back(c.stored, "bytes of " + c.stored);
    }
    ByteArray archive = makeArchive(entries);
    io::Buffer device(&archive);
    ZipReader reader(&device);
    const std::vector<ZipReader::EntryInfo> infos = reader.entries();
    ASSERT_EQ(infos.size(), std::size(cases));
    for (size_t i = 0; i < infos.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(infos[i].path.toStdString(), c.listed) << c.stored;
        EXPECT_TRUE(infos[i].isFile) << c.stored;
        EXPECT_TRUE(reader.hasEntry(c.listed)) << c.stored;
        EXPECT_EQ(text(reader.entryBytes(c.listed)), "bytes of " + c.stored) << c.stored;
    }
    EXPECT_FALSE(reader.failed());

    // A link stored by the zip program is listed as a link, under its own name.
    const std::string src = tmp / "src";
    writeFile(src + "/inside.txt", "in");
    fs::create_symlink("../../../outside", src + "/escape");
    const std::string linkZip = tmp / "links.zip";
    ASSERT_EQ(run("cd " + src + " && zip -q -y " + linkZip + " inside.txt escape").exitCode, 0);
    ZipReader links(linkZip);
    std::map<std::string, ZipReader::EntryInfo> byPath;
    for (const ZipReader::EntryInfo& info : links.entries()) {
        byPath[info.path.toStdString()] = info;
    }
    ASSERT_EQ(byPath.size(), 2u);
    EXPECT_TRUE(byPath["escape"].isSymlink);
    EXPECT_FALSE(byPath["escape"].isFile);
    EXPECT_TRUE(byPath["inside.txt"].isFile);
}

TEST_F(ZipTests, StatusReportsOpenReadAndWriteFailures)
{
    LogCapture log;
    ZipReader missing(tmp / "missing.zip");
    EXPECT_FALSE(missing.failed()) << "nothing was asked yet";
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(missing.entries().empty());
    EXPECT_TRUE(missing.failed());

    ByteArray data = makeArchive({ { "a", "one" } });
    io::Buffer writeOnly(&data);
    writeOnly.open(io::IODevice::WriteOnly);
    ZipContainer notReadable(&writeOnly);
    EXPECT_EQ(notReadable.entryCount(), 0);
    EXPECT_EQ(notReadable.status(), ZipContainer::ReadError);

    io::FileStream full("/dev/full");
    ZipOutput output(&full);
    output.putEntry("a", bytes(std::string(10000, 'x')));
    EXPECT_TRUE(output.failed());
}
