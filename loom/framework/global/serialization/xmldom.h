#pragma once

#include <memory>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/string.h"

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

namespace loom {
struct XmlDomImplData;
class XmlDomElement;

// A handle to a node of a parsed document. Handles share ownership of the document's data, so they stay
// valid after the XmlDomDocument that made them is gone. Every operation on a null node gives a null or
// empty result.
class XmlDomNode
{
public:
    XmlDomNode() = default;

    bool isNull() const { return m_node == nullptr; }
    // Element, document, declaration and DOCTYPE nodes: the name; text, CDATA and comment nodes: the text.
    String nodeName() const;
    bool hasChildNodes() const;

    XmlDomNode firstChild() const;
    XmlDomNode nextSibling() const;
    XmlDomNode previousSibling() const;
    XmlDomNode parentNode() const;

    // A null name: the first element; a name: the first node of that name, when it is an element.
    XmlDomElement firstChildElement(const char* name = nullptr) const;
    XmlDomElement nextSiblingElement(const char* name = nullptr) const;
    XmlDomElement previousSiblingElement(const char* name = nullptr) const;

    XmlDomElement toElement() const;

protected:
    friend class XmlDomDocument;
    XmlDomNode(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_node_struct* node);

    std::shared_ptr<XmlDomImplData> m_data;
    pugi::xml_node_struct* m_node = nullptr;
};

class XmlDomAttribute
{
public:
    XmlDomAttribute() = default;

    bool isNull() const { return m_attribute == nullptr; }
    String attributeName() const;
    String value() const;
    XmlDomAttribute nextAttribute() const;

private:
    friend class XmlDomElement;
    XmlDomAttribute(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_attribute_struct* attribute);

    std::shared_ptr<XmlDomImplData> m_data;
    pugi::xml_attribute_struct* m_attribute = nullptr;
};

class XmlDomElement : public XmlDomNode
{
public:
    XmlDomElement() = default;

    XmlDomAttribute firstAttribute() const;
    XmlDomAttribute attribute(const char* name) const;
    // The direct text and CDATA children joined in document order.
    String text() const;

private:
    friend class XmlDomNode;
    friend class XmlDomDocument;
    XmlDomElement(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_node_struct* node);
};

// A whole XML document loaded for random access. Comments, the declaration and the DOCTYPE are not kept,
// and no DTD entities are expanded.
class XmlDomDocument
{
public:
    XmlDomDocument();

    // Replaces the tree. Handles taken before keep the previous tree alive and go on reading it, rather
    // than pointing into freed nodes.
    void setContent(const ByteArray& data);
    XmlDomElement rootElement() const;

    bool hasError() const;
    String errorString() const;

private:
    std::shared_ptr<XmlDomImplData> m_data;
};
} // namespace loom
