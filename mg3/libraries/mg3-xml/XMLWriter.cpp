#include "XMLWriter.h"

#include "CodeConversions.h"
#include "DecimalChars.h"
#include "DurableSave.h"
#include "FileException.h"
#include "InconsistencyException.h"
#include "NumberDisplay.h"

#include <cerrno>
#include <cstdio>
#include <cwctype>

#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>

namespace {
// The has-children entry of an element whose start tag was closed by text content: its end tag
// then follows the text directly, so no indentation creeps into the content.
constexpr int hasTextContent = 2;

wxString tabs(int count)
{
    return count > 0 ? wxString('\t', size_t(count)) : wxString();
}

template<typename Integer>
wxString decimal(Integer value)
{
    char buffer[21];
    FormatCharsResult result;
    if constexpr (std::is_signed_v<Integer>) {
        result = FormatDecimalChars(buffer, buffer + sizeof buffer, int64_t(value));
    } else {
        result = FormatDecimalChars(buffer, buffer + sizeof buffer, uint64_t(value));
    }
    return wxString::FromAscii(buffer, size_t(result.position - buffer));
}
} // namespace

XMLWriter::XMLWriter()
    : mHasKids { 0 }
{ }

XMLWriter::~XMLWriter() = default;

void XMLWriter::StartTag(const wxString& name)
{
    wxString text;
    if (mInTag) {
        text = ">\n";
        mInTag = false;
    }
    text += tabs(mDepth);
    text += '<';
    text += name;
    Write(text);

    mTagstack.Insert(name, 0);
    mHasKids[0] = 1;
    mHasKids.insert(mHasKids.begin(), 0);
    ++mDepth;
    mInTag = true;
}

void XMLWriter::EndTag(const wxString& name)
{
    if (mTagstack.empty() || mTagstack[0] != name) {
        // A wrong name writes nothing; the open start tag stays open so the document can still
        // be completed well-formed.
        --mDepth;
        return;
    }
    if (mInTag) {
        Write("/>\n");
    } else {
        const int indentation = mHasKids[0] == hasTextContent ? 0 : mDepth - 1;
        Write(tabs(indentation) + "</" + name + ">\n");
    }
    mTagstack.RemoveAt(0);
    mHasKids.erase(mHasKids.begin());
    --mDepth;
    mInTag = false;
}

void XMLWriter::WriteAttr(const wxString& name, const wxString& value)
{
    Write(" " + name + "=\"" + EscapeText(value) + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, const wxChar* value)
{
    WriteAttr(name, value ? wxString(value) : wxString());
}

void XMLWriter::WriteAttr(const wxString& name, int value)
{
    Write(" " + name + "=\"" + decimal(value) + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, bool value)
{
    Write(" " + name + "=\"" + (value ? "1" : "0") + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, long value)
{
    Write(" " + name + "=\"" + decimal(value) + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, long long value)
{
    Write(" " + name + "=\"" + decimal(value) + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, size_t value)
{
    // Unsigned, so sizes above 2^63 read back.
    Write(" " + name + "=\"" + decimal(value) + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, float value, int digits)
{
    Write(" " + name + "=\"" + NumberDisplay::Format(value, digits) + "\"");
}

void XMLWriter::WriteAttr(const wxString& name, double value, int digits)
{
    Write(" " + name + "=\"" + NumberDisplay::Format(value, digits) + "\"");
}

void XMLWriter::WriteData(const wxString& value)
{
    // Text inside an open start tag would make the element unreadable: close the tag first.
    if (mInTag) {
        Write(">");
        mInTag = false;
        mHasKids[0] = hasTextContent;
    }
    const int indentation = mHasKids[0] == hasTextContent ? 0 : mDepth;
    Write(tabs(indentation) + EscapeText(value));
}

void XMLWriter::WriteSubTree(const wxString& value)
{
    if (mInTag) {
        Write(">\n");
        mInTag = false;
        mHasKids[0] = 1;
    }
    Write(value);
}

wxString XMLWriter::EscapeText(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    for (const wxUniChar c : text) {
        const auto code = static_cast<wchar_t>(c.GetValue());
        switch (code) {
        case '"':
            result += "&quot;";
            continue;
        case '&':
            result += "&amp;";
            continue;
        case '\'':
            result += "&apos;";
            continue;
        case '<':
            result += "&lt;";
            continue;
        case '>':
            result += "&gt;";
            continue;
        default:
            break;
        }
        if (std::iswprint(wint_t(code))) {
            result += c;
            continue;
        }
        // Characters an XML document cannot hold at all.
        const bool forbiddenControl = code < 32 && code != '\t' && code != '\n' && code != '\r';
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (forbiddenControl || surrogate || code == 0xFFFE || code == 0xFFFF) {
            continue;
        }
        result += wxString::Format("&#x%04x;", unsigned(code));
    }
    return result;
}

XMLFileWriter::XMLFileWriter(const wxString& outputPath, const TranslatableString& caption, bool keepBackup)
    : mOutputPath(outputPath)
    , mCaption(caption)
    , mKeepBackup(keepBackup)
{
    // Named after the whole output name, so that a left-over temporary file tells what it was for.
    const std::string temporary = DurableSave::CreateTemporaryFor(std::string(outputPath.mb_str(wxConvFile)));
    mTempPath = wxString(temporary.c_str(), wxConvFile);
    if (mTempPath.empty() || !wxFFile::Open(mTempPath, "wb")) {
        if (!mTempPath.empty()) {
            wxRemoveFile(mTempPath);
        }
        throw FileException(FileException::Cause::Write, outputPath, mCaption);
    }

    if (mKeepBackup) {
        const wxFileName output(outputPath);
        const wxString extension = output.GetExt().empty() ? wxString() : "." + output.GetExt();
        int index = 0;
        do {
            ++index;
            mBackupName = output.GetPath() + wxFILE_SEP_PATH + output.GetName() + "_bak" + wxString::Format("%d", index)
                + extension;
        } while (wxFileExists(mBackupName));
        // Creating the file reserves its name.
        if (!mBackupFile.Open(mBackupName, "wb")) {
            wxFFile::Close();
            wxRemoveFile(mTempPath);
            throw FileException(FileException::Cause::Write, mBackupName, mCaption);
        }
    }
}

XMLFileWriter::~XMLFileWriter()
{
    if (!mCommitted) {
        try {
            if (wxFFile::IsOpened()) {
                CloseFile();
            }
            if (wxFileExists(mTempPath)) {
                wxRemoveFile(mTempPath);
            }
            if (mKeepBackup && !mBackupName.empty()) {
                // Only the name was reserved, or a second link to the untouched target made.
                mBackupFile.Close();
                if (wxFileExists(mBackupName)) {
                    wxRemoveFile(mBackupName);
                }
            }
        } catch (const MarigoldException&) {
            MarigoldException::EnqueueAction(
                std::current_exception(), [](MarigoldException* exception) { exception->ReportDeferred(); });
        } catch (...) { }
    }
    if (mBackupFile.IsOpened()) {
        mBackupFile.Close();
    }
    if (wxFFile::IsOpened()) {
        wxFFile::Close();
    }
}

void XMLFileWriter::Commit()
{
    PreCommit();
    PostCommit();
}

void XMLFileWriter::PreCommit()
{
    while (!mTagstack.empty()) {
        EndTag(mTagstack[0]);
    }
    CloseFile();
}

void XMLFileWriter::PostCommit()
{
    if (mKeepBackup) {
        if (mBackupFile.IsOpened() && !mBackupFile.Close()) {
            throw FileException(FileException::Cause::Write, mBackupName, mCaption);
        }
        if (wxFileExists(mOutputPath)) {
            // The previous file gets a second name instead of being moved away, so the target
            // exists at every moment; a copy serves where links are not possible.
            const wxCharBuffer output = mOutputPath.fn_str();
            const wxCharBuffer backup = mBackupName.fn_str();
            if (::unlink(backup) != 0 && errno != ENOENT) {
                throw FileException(FileException::Cause::Write, mBackupName, mCaption);
            }
            if (::link(output, backup) != 0 && !wxCopyFile(mOutputPath, mBackupName, true)) {
                throw FileException(FileException::Cause::Write, mBackupName, mCaption);
            }
        } else if (wxFileExists(mBackupName)) {
            // A first save has nothing to keep.
            wxRemoveFile(mBackupName);
        }
    }
    // Replaces the target atomically and durably: until the rename, a failure leaves the previous file.
    switch (
        DurableSave::Replace(std::string(mTempPath.mb_str(wxConvFile)), std::string(mOutputPath.mb_str(wxConvFile)))) {
    case DurableSave::Outcome::Done:
        break;
    case DurableSave::Outcome::SyncFailed:
        throw FileException(FileException::Cause::Write, mTempPath, mCaption);
    case DurableSave::Outcome::RenameFailed:
        throw FileException(FileException::Cause::Rename, mTempPath, mCaption, mOutputPath);
    case DurableSave::Outcome::FolderSyncFailed:
        // The new file is in place (and the backup, if any, is kept), but the save may not last.
        mCommitted = true;
        throw FileException(FileException::Cause::Write, mOutputPath, mCaption);
    }
    mCommitted = true;
}

void XMLFileWriter::CloseFile()
{
    if (!wxFFile::IsOpened()) {
        return;
    }
    if (!wxFFile::Flush()) {
        wxFFile::Close();
        throw FileException(FileException::Cause::Write, mTempPath, mCaption);
    }
    if (!wxFFile::Close()) {
        throw FileException(FileException::Cause::Write, mTempPath, mCaption);
    }
}

void XMLFileWriter::Write(const wxString& data)
{
    const std::string utf8 = Utf8FromWxString(data);
    if (wxFFile::Write(utf8.data(), utf8.size()) != utf8.size() || wxFFile::Error()) {
        wxFFile::Close();
        throw FileException(FileException::Cause::Write, mTempPath, mCaption);
    }
}

XMLStringWriter::XMLStringWriter(size_t initialSize)
{
    if (initialSize) {
        reserve(initialSize);
    }
}

XMLStringWriter::~XMLStringWriter() = default;

void XMLStringWriter::Write(const wxString& data)
{
    append(data);
}

void XMLMemoryWriter::CloseStartTag()
{
    if (mInTag) {
        mStream.AppendByte('>');
        mInTag = false;
    }
}

void XMLMemoryWriter::StartTag(std::string_view name)
{
    CloseStartTag();
    mStream.AppendByte('<');
    mStream.AppendData(name.data(), name.size());
    mInTag = true;
}

void XMLMemoryWriter::EndTag(std::string_view name)
{
    if (mInTag) {
        mStream.AppendData("/>", 2);
        mInTag = false;
        return;
    }
    mStream.AppendData("</", 2);
    mStream.AppendData(name.data(), name.size());
    mStream.AppendByte('>');
}

void XMLMemoryWriter::WriteAttr(std::string_view name, std::string_view value)
{
    mStream.AppendByte(' ');
    mStream.AppendData(name.data(), name.size());
    mStream.AppendData("=\"", 2);
    WriteEscaped(value);
    mStream.AppendByte('"');
}

void XMLMemoryWriter::WriteAttr(std::string_view name, const wxString& value)
{
    WriteAttr(name, std::string_view(Utf8FromWxString(value)));
}

void XMLMemoryWriter::WriteAttr(std::string_view name, int value)
{
    WriteAttr(name, static_cast<long long>(value));
}

void XMLMemoryWriter::WriteAttr(std::string_view name, bool value)
{
    WriteAttr(name, static_cast<long long>(value ? 1 : 0));
}

void XMLMemoryWriter::WriteAttr(std::string_view name, long value)
{
    WriteAttr(name, static_cast<long long>(value));
}

void XMLMemoryWriter::WriteAttr(std::string_view name, long long value)
{
    char buffer[21];
    const auto result = FormatDecimalChars(buffer, buffer + sizeof buffer, int64_t(value));
    if (result.error != 0) {
        throw InconsistencyException("", "mg3/libraries/mg3-xml/XMLWriter", 500);
    }
    WriteAttr(name, std::string_view(buffer, size_t(result.position - buffer)));
}

void XMLMemoryWriter::WriteAttr(std::string_view name, float value, int digits)
{
    char buffer[17];
    const auto result = FormatDecimalChars(buffer, buffer + sizeof buffer, digits, value);
    if (result.error != 0) {
        throw InconsistencyException("", "mg3/libraries/mg3-xml/XMLWriter", 524);
    }
    WriteAttr(name, std::string_view(buffer, size_t(result.position - buffer)));
}

void XMLMemoryWriter::WriteAttr(std::string_view name, double value, int digits)
{
    char buffer[25];
    const auto result = FormatDecimalChars(buffer, buffer + sizeof buffer, digits, value);
    if (result.error != 0) {
        throw InconsistencyException("", "mg3/libraries/mg3-xml/XMLWriter", 542);
    }
    WriteAttr(name, std::string_view(buffer, size_t(result.position - buffer)));
}

void XMLMemoryWriter::WriteData(std::string_view value)
{
    CloseStartTag();
    WriteEscaped(value);
}

void XMLMemoryWriter::Write(std::string_view value)
{
    CloseStartTag();
    mStream.AppendData(value.data(), value.size());
}

MemoryStream XMLMemoryWriter::ConsumeStream()
{
    return std::move(mStream);
}

void XMLMemoryWriter::WriteEscaped(std::string_view value)
{
    // Plain bytes go out in runs; multi-byte UTF-8 sequences pass unchanged.
    size_t runStart = 0;
    auto flush = [&](size_t end) {
        if (end > runStart) {
            mStream.AppendData(value.data() + runStart, end - runStart);
        }
    };
    for (size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        const char* replacement = nullptr;
        switch (byte) {
        case '"':
            replacement = "&quot;";
            break;
        case '&':
            replacement = "&amp;";
            break;
        case '\'':
            replacement = "&apos;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        default:
            if (byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r') {
                continue;
            }
            // Other control bytes cannot appear in XML: dropped.
            flush(i);
            runStart = i + 1;
            continue;
        }
        flush(i);
        mStream.AppendData(replacement, std::char_traits<char>::length(replacement));
        runStart = i + 1;
    }
    flush(value.size());
}
