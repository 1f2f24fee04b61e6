#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/string.h"

class QByteArray;

namespace loom {
namespace io {
class IODevice;
}

// Reads an XML document as a sequence of tokens. The whole text is parsed once into a tree by setData;
// readNext() then walks the tree in document order. Entities declared in a DOCTYPE that follows the XML
// declaration are substituted in text.
class XmlStreamReader
{
public:
    enum TokenType : int32_t {
        NoToken = 0,
        Invalid,
        StartDocument,
        EndDocument,
        StartElement,
        EndElement,
        Characters,
        Comment,
        DTD,
        Unknown,
    };

    enum Error {
        NoError = 0,
        RaisedError = 2,
        ParseError = 3,
    };

    struct Attribute
    {
        AsciiStringView name;
        String value;
    };

    XmlStreamReader();
    explicit XmlStreamReader(io::IODevice& device);
    explicit XmlStreamReader(const ByteArray& data);
    // The bytes are parsed without a copy first; they must outlive the call only.
    explicit XmlStreamReader(const QByteArray& data);
    virtual ~XmlStreamReader();

    XmlStreamReader(const XmlStreamReader&) = delete;
    XmlStreamReader& operator=(const XmlStreamReader&) = delete;

    void setData(const ByteArray& data);

    TokenType readNext();
    TokenType tokenType() const { return m_token; }
    String tokenString() const;
    bool atEnd() const { return m_token == Invalid || m_token == EndDocument; }

    // Steps to the next child element of the current element: false at its end.
    bool nextStartElement();
    void skipElement();

    AsciiStringView elementName() const;

    bool hasAttribute(const char* name) const;
    String attribute(const char* name) const;
    String attribute(const char* name, const String& def) const;
    AsciiStringView asciiAttribute(const char* name) const;
    AsciiStringView asciiAttribute(const char* name, const AsciiStringView& def) const;
    int intAttribute(const char* name) const;
    int intAttribute(const char* name, int def) const;
    double doubleAttribute(const char* name) const;
    double doubleAttribute(const char* name, double def) const;
    std::vector<Attribute> attributes() const;

    bool hasNoChildren() const;

    // Text, CDATA or comment node: its text with the declared entities substituted.
    String text() const;
    AsciiStringView asciiText() const;

    // At a start element: the text of the element up to the first end tag, all its text and CDATA
    // chunks joined. The ASCII view stays valid until the next read.
    String readText();
    AsciiStringView readAsciiText();
    int readInt(bool* ok = nullptr, int base = 10);
    double readDouble(bool* ok = nullptr);

    String innerXml() const;

    int64_t byteOffset() const;
    int64_t columnNumber() const { return 0; }

    Error error() const;
    bool isError() const { return error() != NoError; }
    String errorString() const;
    void raiseError(const String& message);

private:
    struct Xml;

    void tryParseEntity();
    String substituteEntities(const String& text) const;
    template<typename Visit>
    void readTextChunks(Visit visit);

    std::unique_ptr<Xml> m_xml;
    TokenType m_token = NoToken;
    std::map<String, String> m_entities;
    std::string m_joinedText;
};
} // namespace loom
