#include "xmldom.h"

#include <cstring>

#include <pugixml.hpp>

#include "brio/logger/log.h"

namespace loom {
struct XmlDomImplData
{
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    bool loaded = false;
};
} // namespace loom

using namespace loom;

namespace {
pugi::xml_node nodeOf(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

bool isElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element;
}

// The first node that matches, starting at node and going on by step.
template<typename Step>
pugi::xml_node findElement(pugi::xml_node node, const char* name, Step step)
{
    if (name) {
        for (; node; node = step(node)) {
            if (std::strcmp(node.name(), name) == 0) {
                return isElement(node) ? node : pugi::xml_node();
            }
        }
        return pugi::xml_node();
    }
    for (; node; node = step(node)) {
        if (isElement(node)) {
            return node;
        }
    }
    return pugi::xml_node();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// XmlDomNode

XmlDomNode::XmlDomNode(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_node_struct* node)
    : m_data(node ? data : nullptr)
    , m_node(node)
{ }

String XmlDomNode::nodeName() const
{
    const pugi::xml_node node = nodeOf(m_node);
    switch (node.type()) {
    case pugi::node_null:
        return String();
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
        return String(node.value());
    default:
        return String(node.name());
    }
}

bool XmlDomNode::hasChildNodes() const
{
    return !nodeOf(m_node).first_child().empty();
}

XmlDomNode XmlDomNode::firstChild() const
{
    return XmlDomNode(m_data, nodeOf(m_node).first_child().internal_object());
}

XmlDomNode XmlDomNode::nextSibling() const
{
    return XmlDomNode(m_data, nodeOf(m_node).next_sibling().internal_object());
}

XmlDomNode XmlDomNode::previousSibling() const
{
    return XmlDomNode(m_data, nodeOf(m_node).previous_sibling().internal_object());
}

XmlDomNode XmlDomNode::parentNode() const
{
    return XmlDomNode(m_data, nodeOf(m_node).parent().internal_object());
}

XmlDomElement XmlDomNode::firstChildElement(const char* name) const
{
    const pugi::xml_node found
        = findElement(nodeOf(m_node).first_child(), name, [](const pugi::xml_node& n) { return n.next_sibling(); });
    return XmlDomElement(m_data, found.internal_object());
}

XmlDomElement XmlDomNode::nextSiblingElement(const char* name) const
{
    const pugi::xml_node found
        = findElement(nodeOf(m_node).next_sibling(), name, [](const pugi::xml_node& n) { return n.next_sibling(); });
    return XmlDomElement(m_data, found.internal_object());
}

XmlDomElement XmlDomNode::previousSiblingElement(const char* name) const
{
    const pugi::xml_node found = findElement(
        nodeOf(m_node).previous_sibling(), name, [](const pugi::xml_node& n) { return n.previous_sibling(); });
    return XmlDomElement(m_data, found.internal_object());
}

XmlDomElement XmlDomNode::toElement() const
{
    return XmlDomElement(m_data, isElement(nodeOf(m_node)) ? m_node : nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// XmlDomElement

XmlDomElement::XmlDomElement(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_node_struct* node)
    : XmlDomNode(data, node)
{ }

XmlDomAttribute XmlDomElement::firstAttribute() const
{
    const pugi::xml_node node = nodeOf(m_node);
    if (!isElement(node)) {
        return XmlDomAttribute();
    }
    return XmlDomAttribute(m_data, node.first_attribute().internal_object());
}

XmlDomAttribute XmlDomElement::attribute(const char* name) const
{
    const pugi::xml_node node = nodeOf(m_node);
    if (!isElement(node) || !name) {
        return XmlDomAttribute();
    }
    return XmlDomAttribute(m_data, node.attribute(name).internal_object());
}

String XmlDomElement::text() const
{
    const pugi::xml_node node = nodeOf(m_node);
    if (!isElement(node)) {
        return String();
    }
    std::string joined;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            joined += child.value();
        }
    }
    return String::fromStdString(joined);
}

// ---------------------------------------------------------------------------------------------------------------
// XmlDomAttribute

XmlDomAttribute::XmlDomAttribute(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_attribute_struct* attribute)
    : m_data(attribute ? data : nullptr)
    , m_attribute(attribute)
{ }

String XmlDomAttribute::attributeName() const
{
    return m_attribute ? String(pugi::xml_attribute(m_attribute).name()) : String();
}

String XmlDomAttribute::value() const
{
    return m_attribute ? String(pugi::xml_attribute(m_attribute).value()) : String();
}

XmlDomAttribute XmlDomAttribute::nextAttribute() const
{
    return XmlDomAttribute(m_data, pugi::xml_attribute(m_attribute).next_attribute().internal_object());
}

// ---------------------------------------------------------------------------------------------------------------
// XmlDomDocument

XmlDomDocument::XmlDomDocument()
    : m_data(std::make_shared<XmlDomImplData>())
{ }

void XmlDomDocument::setContent(const ByteArray& data)
{
    // Handles into the old tree keep the old data alive; this document moves on to fresh data.
    m_data = std::make_shared<XmlDomImplData>();
    m_data->result = m_data->doc.load_buffer(data.constData(), data.size(), pugi::parse_default, pugi::encoding_auto);
    m_data->loaded = true;
    if (!m_data->result) {
        LOGE() << m_data->result.description();
    }
}

XmlDomElement XmlDomDocument::rootElement() const
{
    const pugi::xml_node root
        = findElement(m_data->doc.first_child(), nullptr, [](const pugi::xml_node& n) { return n.next_sibling(); });
    return XmlDomElement(m_data, root.internal_object());
}

bool XmlDomDocument::hasError() const
{
    return m_data->loaded && !m_data->result;
}

String XmlDomDocument::errorString() const
{
    return m_data->loaded ? String(m_data->result.description()) : String();
}
