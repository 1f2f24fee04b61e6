#pragma once

#include "XMLAttributeValueView.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

//! Attribute names and values in document order; names are not checked for uniqueness.
using AttributesList = std::vector<std::pair<std::string_view, XMLAttributeValueView>>;

//! Implemented by every engine object that can be restored from a document. Names, values and
//! content are views valid only during the call.
class XMLTagHandler
{
public:
    virtual ~XMLTagHandler();

    //! The handler's own start tag; false refuses the element.
    virtual bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) = 0;
    //! The end of an element this handler accepted.
    virtual void HandleXMLEndTag(const std::string_view& tag);
    //! Character data, possibly in several pieces.
    virtual void HandleXMLContent(const std::string_view& content);
    //! A binary payload, from the binary project document only.
    virtual void HandleXMLRawData(const std::string_view& tag, const void* data, size_t length);
    //! The handler of a child element, owned by this handler's object graph; null ignores the
    //! child and its subtree.
    virtual XMLTagHandler* HandleXMLChild(const std::string_view& tag) = 0;

    // Entry points for the reader, with NUL-terminated UTF-8 strings.
    void ReadXMLEndTag(const char* tag);
    void ReadXMLContent(const char* s, int len);
    XMLTagHandler* ReadXMLChild(const char* tag);
};
