#pragma once

#include "TranslatableString.h"
#include "XMLTagHandler.h"

#include <cstddef>
#include <vector>

#include <wx/string.h>

class MemoryStream;
struct XML_ParserStruct;

//! Parses one XML document and hands its elements to a tree of tag handlers. The caller supplies
//! the root handler; each handler supplies its children's. The reader owns no handler.
class XMLFileReader final
{
public:
    XMLFileReader();
    ~XMLFileReader();
    XMLFileReader(const XMLFileReader&) = delete;
    XMLFileReader& operator=(const XMLFileReader&) = delete;

    bool Parse(XMLTagHandler* baseHandler, const wxString& fileName);
    bool ParseString(XMLTagHandler* baseHandler, const wxString& xmlString);
    bool ParseMemoryStream(XMLTagHandler* baseHandler, const MemoryStream& xmlStream);

    //! Feeds one piece of the document.
    bool ParseBuffer(XMLTagHandler* baseHandler, const char* buffer, size_t len, bool isFinal);

    //! For the user, after a false result.
    const TranslatableString& GetErrorText() const { return mErrorText; }
    //! The parser's own message for the last error, verbatim.
    const TranslatableString& GetLibraryErrorText() const { return mLibraryErrorText; }

private:
    static void startElement(void* userData, const char* name, const char** atts);
    static void endElement(void* userData, const char* name);
    static void charHandler(void* userData, const char* s, int len);

    bool FeedParser(const char* buffer, size_t len, bool isFinal);
    void SetParseError();

    struct OpenElement
    {
        //! Null for an element being ignored.
        XMLTagHandler* handler;
        //! The end tag repeats the start tag's name, so its length is measured once.
        size_t nameLength;
    };

    XML_ParserStruct* mParser;
    XMLTagHandler* mBaseHandler = nullptr;
    //! One entry per open element.
    std::vector<OpenElement> mHandler;
    TranslatableString mErrorText;
    TranslatableString mLibraryErrorText;
    //! Reused for every start tag, so it costs no allocation once grown.
    AttributesList mCurrentTagAttributes;
};
