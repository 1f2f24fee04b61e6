#pragma once

#include "MemoryStream.h"
#include "XMLWriter.h"

#include <cstddef>

class BufferedStreamReader;
class XMLTagHandler;

/*! Writes the project document as compact binary records: element and attribute names become
 16-bit ids defined once per process in a shared dictionary, values keep their in-memory widths.

 The dictionary and the name table only grow and are shared by every serializer of the process;
 serializers are made, filled and read on one thread at a time (the main thread). Decode drives
 tag handlers as an XML parser would and keeps no state between calls. */
class ProjectSerializer final : public XMLWriter
{
public:
    explicit ProjectSerializer(size_t allocSize = 1024 * 1024);
    ~ProjectSerializer() override;

    void StartTag(const wxString& name) override;
    void EndTag(const wxString& name) override;

    void WriteAttr(const wxString& name, const wxString& value) override;
    void WriteAttr(const wxString& name, const wxChar* value) override;
    using XMLWriter::WriteAttr;
    void WriteAttr(const wxString& name, int value) override;
    void WriteAttr(const wxString& name, bool value) override;
    //! Values beyond 32 bits are written whole, as 64-bit records
    void WriteAttr(const wxString& name, long value) override;
    void WriteAttr(const wxString& name, long long value) override;
    //! Values beyond 32 bits are written whole, as 64-bit records
    void WriteAttr(const wxString& name, size_t value) override;
    void WriteAttr(const wxString& name, float value, int digits = -1) override;
    void WriteAttr(const wxString& name, double value, int digits = -1) override;

    void WriteData(const wxString& value) override;
    void WriteSubTree(const wxString& value) override;
    void Write(const wxString& data) override;

    void WriteBinaryAttribute(const wxString& name, const void* data, size_t count);

    //! What goes into the dict column: every name any serializer of the process has used
    static const MemoryStream& DictionaryBytes();
    //! What goes into the doc column
    const MemoryStream& DocumentBytes() const { return mBuffer; }

    /*! Reads dictionary and document records to the end of the reader. False for a null handler,
     a refused root element, or a damaged stream: an unknown name id, a record cut off by the end
     of the data, a negative length, an unknown character size, text that is not valid in its
     character size, or an end, text or binary record outside any element. */
    static bool Decode(BufferedStreamReader& reader, XMLTagHandler* handler);

private:
    void WriteName(const wxString& name);
    void WriteText(const wxString& text);

    MemoryStream mBuffer;
};
