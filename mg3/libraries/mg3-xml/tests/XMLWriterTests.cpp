#include "XMLFileReader.h"
#include "XMLWriter.h"

#include "FailingSaveCalls.h"
#include "FileException.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

using namespace xmltest;
using Events = std::vector<std::string>;

namespace {
const TranslatableString caption("files", "Error Saving Equalization Curves");

std::string text(const XMLStringWriter& writer)
{
    return writer.ToStdString(wxConvUTF8);
}
} // namespace

TEST(XMLStringWriter, IndentsChildrenAndClosesEmptyElements)
{
    XMLStringWriter writer;
    writer.StartTag("a");
    writer.WriteAttr("x", 1);
    writer.StartTag("b");
    writer.EndTag("b");
    writer.StartTag("c");
    writer.StartTag("d");
    writer.EndTag("d");
    writer.EndTag("c");
    writer.EndTag("a");
    EXPECT_EQ(text(writer), "<a x=\"1\">\n\t<b/>\n\t<c>\n\t\t<d/>\n\t</c>\n</a>\n");
}

TEST(XMLStringWriter, EndTagNotMatchingTheInnermostWritesNothing)
{
    XMLStringWriter writer;
    writer.StartTag("a");
    writer.StartTag("b");
    writer.EndTag("a"); // wrong name: nothing written, the start tag stays open
    writer.EndTag("b");
    EXPECT_EQ(text(writer), "<a>\n\t<b/>\n");
}

TEST(XMLStringWriter, AttributeForms)
{
    XMLStringWriter writer;
    writer.StartTag("e");
    writer.WriteAttr("s", wxString("a<b & \"c\" 'd'"));
    writer.WriteAttr("w", L"wide");
    writer.WriteAttr("null", static_cast<const wxChar*>(nullptr));
    writer.WriteAttr("n", "narrow");
    writer.WriteAttr("i", -7);
    writer.WriteAttr("t", true);
    writer.WriteAttr("l", -9000000000L);
    writer.WriteAttr("ll", -9000000000LL);
    writer.WriteAttr("z", size_t(1) << 63);
    writer.WriteAttr("zmax", ~size_t(0));
    writer.WriteAttr("h", 0.5, 2);
    writer.WriteAttr("g", 0.5);
    writer.WriteAttr("two", 2.0);
    writer.WriteAttr("f", 0.1f);
    writer.WriteAttr("tab", wxString("a\tb"));
    writer.EndTag("e");
    EXPECT_EQ(text(writer),
        "<e s=\"a&lt;b &amp; &quot;c&quot; &apos;d&apos;\" w=\"wide\" null=\"\" n=\"narrow\" i=\"-7\" t=\"1\""
        " l=\"-9000000000\" ll=\"-9000000000\" z=\"9223372036854775808\" zmax=\"18446744073709551615\""
        " h=\"0.50\" g=\"0.5\" two=\"2.0\" f=\"0.1\" tab=\"a&#x0009;b\"/>\n");
}

TEST(XMLStringWriter, SizesAboveTwoToTheSixtyThirdReadBack)
{
    XMLStringWriter writer;
    writer.StartTag("e");
    writer.WriteAttr("size", size_t(1) << 63);
    writer.EndTag("e");

    struct SizeReader : XMLTagHandler
    {
        size_t size = 0;
        bool read = false;
        bool HandleXMLTag(const std::string_view&, const AttributesList& attrs) override
        {
            read = attrs.at(0).second.GetSizeT(size);
            return true;
        }
        XMLTagHandler* HandleXMLChild(const std::string_view&) override { return nullptr; }
    } handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&handler, writer));
    EXPECT_TRUE(handler.read);
    EXPECT_EQ(handler.size, size_t(1) << 63);
}

TEST(XMLStringWriter, EscapeTextDropsOrReferencesWhatXmlCannotHoldLiterally)
{
    EXPECT_EQ(XMLWriter::EscapeText("a<b & c"), "a&lt;b &amp; c");
    EXPECT_EQ(XMLWriter::EscapeText(wxString(L"x\u0001y")), "xy");
    EXPECT_EQ(XMLWriter::EscapeText(wxString(L"\ufffe\uffff.")), ".");
    EXPECT_EQ(XMLWriter::EscapeText("\t\n\r"), "&#x0009;&#x000a;&#x000d;");
    wxString surrogate = "a";
    surrogate += wxUniChar(0xD800);
    EXPECT_EQ(XMLWriter::EscapeText(surrogate), "a");
}

TEST(XMLStringWriter, DataInsideAnOpenStartTagKeepsTheDocumentWellFormed)
{
    XMLStringWriter writer;
    writer.StartTag("doc");
    writer.StartTag("p");
    writer.WriteData("x<y");
    writer.EndTag("p");
    writer.EndTag("doc");
    EXPECT_EQ(text(writer), "<doc>\n\t<p>x&lt;y</p>\n</doc>\n");

    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&handler, writer)) << reader.GetErrorText().untranslated().toStdString();
    EXPECT_EQ(handler.merged(), (Events { "<doc", "'\n\t'", "<p", "'x<y'", "/p", "'\n'", "/doc" }));
}

TEST(XMLStringWriter, SubTreeClosesTheStartTag)
{
    XMLStringWriter writer(100);
    writer.StartTag("a");
    writer.WriteSubTree("\t<raw/>\n");
    writer.EndTag("a");
    EXPECT_EQ(text(writer), "<a>\n\t<raw/>\n</a>\n");
}

TEST(XMLFileWriter, CommitReplacesTheTargetAndLeavesNothingElse)
{
    // Printable non-ASCII characters are written as they are in a UTF-8 locale.
    const std::string previousLocale = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    TempDir dir;
    const fs::path target = dir.path / "curves.xml";
    writeFile(target, "old");
    {
        XMLFileWriter writer(target.string(), caption);
        writer.StartTag("curves");
        writer.StartTag("curve");
        writer.WriteAttr("name", wxString(L"B\u00e4ss"));
        writer.Commit(); // ends the open elements
    }
    EXPECT_EQ(readFile(target), "<curves>\n\t<curve name=\"B\xc3\xa4ss\"/>\n</curves>\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string> { "curves.xml" }));

    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.Parse(&handler, target.string()));
    EXPECT_EQ(handler.merged().at(2), "<curve name=B\xc3\xa4ss");
    std::setlocale(LC_CTYPE, previousLocale.c_str());
}

TEST(XMLStringWriter, UnprintableInTheLocaleBecomesAReferenceThatReadsBack)
{
    const std::string previousLocale = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    XMLStringWriter writer;
    writer.StartTag("e");
    writer.WriteAttr("n", wxString(L"B\u00e4ss"));
    writer.EndTag("e");
    std::setlocale(LC_CTYPE, previousLocale.c_str());
    EXPECT_EQ(text(writer), "<e n=\"B&#x00e4;ss\"/>\n");

    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseString(&handler, writer));
    EXPECT_EQ(handler.merged(), (Events { "<e n=B\xc3\xa4ss", "/e" }));
}

TEST(XMLFileWriter, WithoutCommitTheTargetIsUntouchedAndNoTemporaryRemains)
{
    TempDir dir;
    const fs::path target = dir.path / "doc.xml";
    writeFile(target, "old");
    {
        XMLFileWriter writer(target.string(), caption, true);
        writer.StartTag("new");
        const std::vector<std::string> names = dir.names();
        ASSERT_EQ(names.size(), 3u) << "target, temporary file and reserved backup";
        // The temporary file carries the whole target name, extension included, and a unique suffix.
        EXPECT_EQ(names[1].substr(0, 8), "doc.xml.");
        EXPECT_EQ(names[1].size(), 14u);
        EXPECT_EQ(names[2], "doc_bak1.xml");
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(dir.names(), (std::vector<std::string> { "doc.xml" }));
}

TEST(XMLFileWriter, BackupKeepsEachPreviousVersionAndTheFirstSaveWorks)
{
    TempDir dir;
    const fs::path target = dir.path / "doc.xml";
    auto save = [&](const char* tag) {
        XMLFileWriter writer(target.string(), caption, true);
        writer.StartTag(tag);
        writer.Commit();
    };
    save("first");
    EXPECT_EQ(readFile(target), "<first/>\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string> { "doc.xml" })) << "nothing to back up yet";

    save("second");
    EXPECT_EQ(readFile(target), "<second/>\n");
    EXPECT_EQ(readFile(dir.path / "doc_bak1.xml"), "<first/>\n");

    save("third");
    EXPECT_EQ(readFile(target), "<third/>\n");
    EXPECT_EQ(readFile(dir.path / "doc_bak1.xml"), "<first/>\n");
    EXPECT_EQ(readFile(dir.path / "doc_bak2.xml"), "<second/>\n");
}

TEST(XMLFileWriter, VanishedTemporaryFileKeepsThePreviousFile)
{
    TempDir dir;
    const fs::path target = dir.path / "doc.xml";
    writeFile(target, "previous");
    XMLFileWriter writer(target.string(), caption);
    writer.StartTag("new");
    writer.PreCommit();
    // Something removes the finished temporary file before it is synced and renamed.
    for (const auto& name : dir.names()) {
        if (name != "doc.xml") {
            fs::remove(dir.path / name);
        }
    }
    try {
        writer.PostCommit();
        FAIL() << "the temporary file is gone";
    } catch (const FileException& e) {
        EXPECT_EQ(e.GetCause(), FileException::Cause::Write);
        EXPECT_TRUE(e.FileName().GetFullName().StartsWith("doc.xml."));
    }
    EXPECT_EQ(readFile(target), "previous");
}

// Each step of the replacement failing in turn: until the rename the previous file stays, and no
// temporary file is left behind either way.
TEST(XMLFileWriter, FailedSyncOrRenameKeepsThePreviousFile)
{
    using Step = testsupport::FailingSaveCalls::Step;
    struct Case
    {
        const char* name;
        Step step;
        FileException::Cause cause;
        const char* named;
        const char* left;
    };
    const Case cases[] = {
        { "file sync", Step::FileSync, FileException::Cause::Write, "temporary", "previous" },
        { "rename", Step::Rename, FileException::Cause::Rename, "temporary", "previous" },
        // The rename happened: the new file is in place, but the save is reported as not durable.
        { "folder sync", Step::FolderSync, FileException::Cause::Write, "doc.xml", "<new/>\n" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path target = dir.path / "doc.xml";
        writeFile(target, "previous");
        {
            testsupport::FailingSaveCalls failing(c.step);
            XMLFileWriter writer(target.string(), caption);
            writer.StartTag("new");
            try {
                writer.Commit();
                ADD_FAILURE() << c.name << ": the commit cannot succeed";
            } catch (const FileException& e) {
                EXPECT_EQ(e.GetCause(), c.cause) << c.name;
                if (c.cause == FileException::Cause::Rename) {
                    EXPECT_EQ(e.RenameTarget().GetFullPath(), wxString(target.string()));
                    EXPECT_TRUE(e.MessageText().untranslated().contains("failed to rename"))
                        << e.MessageText().untranslated().toStdString();
                }
                const wxString named = e.FileName().GetFullName();
                if (std::string(c.named) == "temporary") {
                    EXPECT_TRUE(named.StartsWith("doc.xml.")) << c.name << ": " << named;
                } else {
                    EXPECT_EQ(named, wxString(c.named)) << c.name;
                }
            }
            EXPECT_EQ(failing.Syncs(), c.step == Step::FolderSync ? 2 : 1) << c.name;
        }
        EXPECT_EQ(readFile(target), c.left) << c.name;
        EXPECT_EQ(dir.names(), (std::vector<std::string> { "doc.xml" })) << c.name;
    }

    // Without failures both the file and its folder are synced.
    TempDir dir;
    testsupport::FailingSaveCalls counting(testsupport::FailingSaveCalls::Step::None);
    XMLFileWriter writer((dir.path / "doc.xml").string(), caption);
    writer.StartTag("new");
    writer.Commit();
    EXPECT_EQ(counting.Syncs(), 2);
}

TEST(XMLFileWriter, UnwritableFolderFailsAtConstructionNamingTheTarget)
{
    TempDir dir;
    const fs::path locked = dir.path / "locked";
    fs::create_directory(locked);
    fs::permissions(locked,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    const std::string target = (locked / "doc.xml").string();

    // Root may write anywhere: the attempt runs in a child without privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        try {
            XMLFileWriter writer(target, caption);
            ::_exit(1);
        } catch (const FileException& e) {
            const bool named = e.FileName().GetFullPath() == wxString(target);
            ::_exit(e.GetCause() == FileException::Cause::Write && named ? 0 : 2);
        } catch (...) {
            ::_exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST(XMLMemoryWriter, CompactDocument)
{
    XMLMemoryWriter writer;
    writer.StartTag("a");
    writer.WriteAttr("x", 1);
    writer.StartTag("b");
    writer.EndTag("b");
    writer.EndTag("a");
    writer.StartTag("p");
    writer.WriteData("x<y");
    writer.EndTag("p");
    writer.StartTag("n");
    writer.WriteAttr("d", 0.1);
    writer.WriteAttr("f", 1.1f);
    writer.WriteAttr("fixed", 1.5003, 2);
    writer.WriteAttr("t", true);
    writer.WriteAttr("l", -5L);
    writer.WriteAttr("ll", std::numeric_limits<long long>::min());
    writer.WriteAttr("s", "tab\there \"q\" \x01 \xc3\xa9");
    writer.WriteAttr("w", wxString(L"\u00e9&"));
    writer.EndTag("n");
    writer.Write("<raw/>");

    MemoryStream stream = writer.ConsumeStream();
    const std::string document(static_cast<const char*>(stream.GetData()), stream.GetSize());
    EXPECT_EQ(document,
        "<a x=\"1\"><b/></a><p>x&lt;y</p><n d=\"0.1\" f=\"1.1\" fixed=\"1.50\" t=\"1\" l=\"-5\""
        " ll=\"-9223372036854775808\" s=\"tab\there &quot;q&quot;  \xc3\xa9\" w=\"\xc3\xa9&amp;\"/>"
        "<raw/>");
}

TEST(XMLMemoryWriter, OutputReadsBackThroughTheMemoryStreamReader)
{
    XMLMemoryWriter writer;
    writer.StartTag("root");
    writer.WriteAttr("v", 2.5);
    writer.StartTag("child");
    writer.WriteData("a & b");
    writer.EndTag("child");
    writer.EndTag("root");
    const MemoryStream stream = writer.ConsumeStream();

    RecordingHandler handler;
    XMLFileReader reader;
    ASSERT_TRUE(reader.ParseMemoryStream(&handler, stream));
    EXPECT_EQ(handler.merged(), (Events { "<root v=2.5", "<child", "'a & b'", "/child", "/root" }));
}
