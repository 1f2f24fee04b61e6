#pragma once

#include "MemoryStream.h"
#include "TranslatableString.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include <wx/arrstr.h>
#include <wx/ffile.h>
#include <wx/string.h>

//! How engine objects write themselves. The base class turns the calls into indented XML text
//! and sends it to Write; an implementation may override any operation and write another form.
class XMLWriter
{
public:
    XMLWriter();
    virtual ~XMLWriter();

    virtual void StartTag(const wxString& name);
    virtual void EndTag(const wxString& name);

    // Attributes follow StartTag directly.
    virtual void WriteAttr(const wxString& name, const wxString& value);
    //! Null counts as empty.
    virtual void WriteAttr(const wxString& name, const wxChar* value);
    //! UTF-8; without it a narrow literal would be taken for a bool.
    void WriteAttr(const wxString& name, const char* value) { WriteAttr(name, wxString::FromUTF8(value)); }
    virtual void WriteAttr(const wxString& name, int value);
    virtual void WriteAttr(const wxString& name, bool value);
    virtual void WriteAttr(const wxString& name, long value);
    virtual void WriteAttr(const wxString& name, long long value);
    virtual void WriteAttr(const wxString& name, size_t value);
    //! digits -1: as many as needed, at least one.
    virtual void WriteAttr(const wxString& name, float value, int digits = -1);
    virtual void WriteAttr(const wxString& name, double value, int digits = -1);

    //! Escaped text content; closes an open start tag first.
    virtual void WriteData(const wxString& value);
    //! Text that is already XML.
    virtual void WriteSubTree(const wxString& value);
    virtual void Write(const wxString& data) = 0;

    //! Escapes markup characters, drops characters XML cannot hold and writes other unprintable
    //! ones as numeric references.
    static wxString EscapeText(const wxString& text);

protected:
    bool mInTag = false;
    int mDepth = 0;
    //! Innermost first.
    wxArrayString mTagstack;
    //! Innermost first, with one entry for the document level.
    std::vector<int> mHasKids;
};

//! Writes a file safely: a temporary file next to the target, named after it with a unique suffix
//! ("doc.xml.a1B2c3"), is synced and renamed over it only on commit, and the folder synced after; a
//! failed or missing commit leaves the target as it was.
class XMLFileWriter final : private wxFFile, public XMLWriter
{
public:
    //! Throws FileException carrying `caption` when the temporary or backup file cannot be made.
    XMLFileWriter(const wxString& outputPath, const TranslatableString& caption, bool keepBackup = false);
    ~XMLFileWriter() override;

    void Commit();
    //! Ends every open element and closes the temporary file.
    void PreCommit();
    //! Puts the temporary file in place of the target. Throws FileException: Write when the file cannot
    //! be synced (the target is untouched), Rename when the rename fails (likewise), Write naming the
    //! target when the folder cannot be synced after the rename (the new file is in place).
    void PostCommit();

    void Write(const wxString& data) override;

private:
    void CloseFile();

    const wxString mOutputPath;
    wxString mTempPath;
    const TranslatableString mCaption;
    wxString mBackupName;
    const bool mKeepBackup;
    wxFFile mBackupFile;
    bool mCommitted = false;
};

//! Collects the document in itself.
class XMLStringWriter final : public wxString, public XMLWriter
{
public:
    explicit XMLStringWriter(size_t initialSize = 0);
    ~XMLStringWriter() override;

    void Write(const wxString& data) override;
};

//! Compact UTF-8 XML straight into a memory stream, for XML only a program reads back: no line
//! breaks, no indentation, shortest exact numbers.
class XMLMemoryWriter final
{
public:
    void StartTag(std::string_view name);
    void EndTag(std::string_view name);

    void WriteAttr(std::string_view name, std::string_view value);
    //! Without it a narrow literal would be taken for a bool.
    void WriteAttr(std::string_view name, const char* value) { WriteAttr(name, std::string_view(value)); }
    void WriteAttr(std::string_view name, const wxString& value);
    void WriteAttr(std::string_view name, int value);
    void WriteAttr(std::string_view name, bool value);
    void WriteAttr(std::string_view name, long value);
    void WriteAttr(std::string_view name, long long value);
    void WriteAttr(std::string_view name, float value, int digits = -1);
    void WriteAttr(std::string_view name, double value, int digits = -1);

    void WriteData(std::string_view value);
    void Write(std::string_view value);

    //! Moves the finished document out.
    MemoryStream ConsumeStream();

private:
    void WriteEscaped(std::string_view value);
    void CloseStartTag();

    MemoryStream mStream;
    bool mInTag = false;
};
