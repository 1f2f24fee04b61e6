#include "XMLFileReader.h"

#include "CodeConversions.h"
#include "MemoryStream.h"

#include <cstdio>
#include <limits>

#include <expat.h>

#include <wx/log.h>

XMLFileReader::XMLFileReader()
    : mParser(XML_ParserCreate(nullptr))
{
    XML_SetUserData(mParser, this);
    XML_SetElementHandler(mParser, startElement, endElement);
    XML_SetCharacterDataHandler(mParser, charHandler);
    mHandler.reserve(128);
}

XMLFileReader::~XMLFileReader()
{
    XML_ParserFree(mParser);
}

bool XMLFileReader::FeedParser(const char* buffer, size_t len, bool isFinal)
{
    // The parser takes an int length; larger pieces go in parts.
    constexpr size_t maxPiece = size_t(std::numeric_limits<int>::max()) / 2;
    while (len > maxPiece) {
        if (XML_Parse(mParser, buffer, int(maxPiece), 0) == XML_STATUS_ERROR) {
            return false;
        }
        buffer += maxPiece;
        len -= maxPiece;
    }
    return XML_Parse(mParser, buffer, int(len), isFinal ? 1 : 0) != XML_STATUS_ERROR;
}

void XMLFileReader::SetParseError()
{
    mLibraryErrorText = TranslatableString(nullptr, XML_ErrorString(XML_GetErrorCode(mParser)));
    mErrorText = TranslatableString("xml", "Error: %1 at line %2")
                     .AddTranslatableArg(mLibraryErrorText)
                     .AddULongArg(static_cast<unsigned long>(XML_GetCurrentLineNumber(mParser)));
}

bool XMLFileReader::ParseBuffer(XMLTagHandler* baseHandler, const char* buffer, size_t len, bool isFinal)
{
    mBaseHandler = baseHandler;
    if (FeedParser(buffer, len, isFinal)) {
        return true;
    }
    SetParseError();
    wxLogMessage("ParseString error: %s\n===begin===%s\n===end===", mErrorText.UntranslatedWxString(),
        buffer ? WxStringFromUtf8(std::string_view(buffer, len)) : wxString());
    return false;
}

bool XMLFileReader::Parse(XMLTagHandler* baseHandler, const wxString& fileName)
{
    FILE* file = std::fopen(fileName.fn_str(), "rb");
    if (!file) {
        mErrorText = TranslatableString("xml", "Could not open file: \u201c%1\u201d").AddWxStringArg(fileName);
        return false;
    }
    mBaseHandler = baseHandler;

    constexpr size_t bufferSize = 16384;
    bool done = false;
    while (!done) {
        // Read straight into the parser's own buffer, saving a copy of every piece.
        void* buffer = XML_GetBuffer(mParser, int(bufferSize));
        if (!buffer) {
            SetParseError();
            std::fclose(file);
            return false;
        }
        const size_t len = std::fread(buffer, 1, bufferSize, file);
        // A short read ends the document; a file of whole pieces ends with an empty final one.
        done = len < bufferSize;
        if (XML_ParseBuffer(mParser, int(len), done ? 1 : 0) == XML_STATUS_ERROR) {
            SetParseError();
            std::fclose(file);
            return false;
        }
    }
    std::fclose(file);

    if (mBaseHandler) {
        return true;
    }
    mErrorText = TranslatableString("xml", "Could not load file: \u201c%1\u201d").AddWxStringArg(fileName);
    return false;
}

bool XMLFileReader::ParseString(XMLTagHandler* baseHandler, const wxString& xmlString)
{
    mBaseHandler = baseHandler;
    const std::string utf8 = Utf8FromWxString(xmlString);
    if (!ParseBuffer(baseHandler, utf8.data(), utf8.size(), true)) {
        return false;
    }
    if (!mBaseHandler) {
        mErrorText = TranslatableString("xml", "Could not parse XML");
        return false;
    }
    return true;
}

bool XMLFileReader::ParseMemoryStream(XMLTagHandler* baseHandler, const MemoryStream& xmlStream)
{
    mBaseHandler = baseHandler;
    for (const auto& [data, size] : xmlStream) {
        if (!ParseBuffer(mBaseHandler, static_cast<const char*>(data), size, false)) {
            return false;
        }
    }
    if (!ParseBuffer(mBaseHandler, nullptr, 0, true)) {
        return false;
    }
    if (!mBaseHandler) {
        mErrorText = TranslatableString("xml", "Could not parse XML");
        return false;
    }
    return true;
}

void XMLFileReader::startElement(void* userData, const char* name, const char** atts)
{
    auto* reader = static_cast<XMLFileReader*>(userData);
    auto& handlers = reader->mHandler;
    const std::string_view tag(name);

    XMLTagHandler* handler = nullptr;
    if (handlers.empty()) {
        handler = reader->mBaseHandler;
    } else if (XMLTagHandler* parent = handlers.back().handler) {
        handler = parent->HandleXMLChild(tag);
    }
    handlers.push_back({ handler, tag.size() });
    if (!handler) {
        return;
    }

    auto& attributes = reader->mCurrentTagAttributes;
    attributes.clear();
    for (const char** pair = atts; pair[0]; pair += 2) {
        attributes.emplace_back(std::string_view(pair[0]), XMLAttributeValueView(std::string_view(pair[1])));
    }

    if (!handler->HandleXMLTag(tag, attributes)) {
        handlers.back().handler = nullptr;
        if (handlers.size() == 1) {
            reader->mBaseHandler = nullptr;
        }
    }
}

void XMLFileReader::endElement(void* userData, const char* name)
{
    auto* reader = static_cast<XMLFileReader*>(userData);
    auto& handlers = reader->mHandler;
    if (handlers.empty()) {
        return;
    }
    const OpenElement& element = handlers.back();
    if (element.handler) {
        element.handler->HandleXMLEndTag(std::string_view(name, element.nameLength));
    }
    handlers.pop_back();
}

void XMLFileReader::charHandler(void* userData, const char* s, int len)
{
    auto* reader = static_cast<XMLFileReader*>(userData);
    auto& handlers = reader->mHandler;
    if (!handlers.empty()) {
        if (XMLTagHandler* handler = handlers.back().handler) {
            handler->HandleXMLContent(std::string_view(s, size_t(len)));
        }
    }
}
