#include "xmlstreamreader.h"

#include <cstring>

#include <QByteArray>

#include <pugixml.hpp>

#include "brio/logger/log.h"

#include "framework/global/io/iodevice.h"
#include "framework/global/types/utfcodec.h"

using namespace loom;

namespace {
// comments, CDATA, escapes, end-of-line normalisation, attribute whitespace conversion, declaration, DOCTYPE
constexpr unsigned int ParseOptions = pugi::parse_comments | pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol
    | pugi::parse_wconv_attribute | pugi::parse_declaration | pugi::parse_doctype;
static_assert(ParseOptions == 886);

// A text may grow by at most this many code units through entity substitution. Declared entities can
// refer to each other, so without a bound a few hundred bytes of DOCTYPE could expand a text without end.
constexpr size_t MaxEntityGrowth = size_t(1) << 20;

const char* const EntityLimitMessage = "entity expansion limit exceeded";

XmlStreamReader::TokenType tokenOf(pugi::xml_node_type type)
{
    switch (type) {
    case pugi::node_document:
        return XmlStreamReader::EndDocument;
    case pugi::node_element:
        return XmlStreamReader::StartElement;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return XmlStreamReader::Characters;
    case pugi::node_comment:
        return XmlStreamReader::Comment;
    case pugi::node_declaration:
        return XmlStreamReader::StartDocument;
    case pugi::node_doctype:
        return XmlStreamReader::DTD;
    default:
        return XmlStreamReader::Unknown;
    }
}

bool isTextNode(const pugi::xml_node& node)
{
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_comment;
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
} // namespace

struct XmlStreamReader::Xml
{
    pugi::xml_document doc;
    pugi::xml_node node;
    pugi::xml_parse_result result;
    String customError;

    pugi::xml_attribute startAttribute(TokenType token, const char* name) const
    {
        if (token != StartElement || node.type() != pugi::node_element || !name) {
            return pugi::xml_attribute();
        }
        return node.attribute(name);
    }
};

XmlStreamReader::XmlStreamReader()
    : m_xml(std::make_unique<Xml>())
{ }

XmlStreamReader::XmlStreamReader(io::IODevice& device)
    : m_xml(std::make_unique<Xml>())
{
    setData(device.readAll());
}

XmlStreamReader::XmlStreamReader(const ByteArray& data)
    : m_xml(std::make_unique<Xml>())
{
    setData(data);
}

XmlStreamReader::XmlStreamReader(const QByteArray& data)
    : m_xml(std::make_unique<Xml>())
{
    setData(ByteArray::fromRawData(data.constData(), static_cast<size_t>(data.size())));
}

XmlStreamReader::~XmlStreamReader() = default;

void XmlStreamReader::setData(const ByteArray& data)
{
    m_xml->doc.reset();
    m_xml->node = pugi::xml_node();
    m_xml->customError = String();
    m_token = Invalid;

    if (data.size() <= 3) {
        m_xml->result.status = pugi::status_no_document_element;
        raiseError(String("empty document"));
        LOGE() << "empty document";
        return;
    }

    ByteArray utf8;
    switch (UtfCodec::detectEncoding(data)) {
    case UtfCodec::UTF_8:
        utf8 = data;
        break;
    case UtfCodec::UTF_16LE:
        utf8 = String::fromUtf16LE(data).toUtf8();
        break;
    case UtfCodec::UTF_16BE:
        utf8 = String::fromUtf16BE(data).toUtf8();
        break;
    default:
        m_xml->result.status = pugi::status_internal_error;
        raiseError(String("unknown encoding"));
        LOGE() << "unknown encoding";
        return;
    }

    m_xml->result = m_xml->doc.load_buffer(utf8.constData(), utf8.size(), ParseOptions, pugi::encoding_auto);
    if (m_xml->result) {
        m_token = NoToken;
    } else {
        LOGE() << m_xml->result.description();
    }
}

XmlStreamReader::TokenType XmlStreamReader::readNext()
{
    if (m_token == Invalid) {
        return m_token;
    }
    Xml& xml = *m_xml;
    if (!xml.result || m_token == EndDocument) {
        xml.node = pugi::xml_node();
        m_token = Invalid;
        return m_token;
    }

    auto goTo = [this, &xml](const pugi::xml_node& node) {
        xml.node = node;
        m_token = tokenOf(node.type());
        if (m_token == DTD) {
            tryParseEntity();
        }
        return m_token;
    };

    if (!xml.node) {
        // A DOCTYPE as the very first node gives its token, but its entities are not collected.
        xml.node = xml.doc.first_child();
        m_token = xml.node ? tokenOf(xml.node.type()) : EndDocument;
        return m_token;
    }

    if (m_token == StartElement) {
        if (const pugi::xml_node child = xml.node.first_child()) {
            return goTo(child);
        }
        const pugi::xml_node next = xml.node.next_sibling();
        if (!next || next.type() == pugi::node_element || isTextNode(next)) {
            m_token = EndElement;
            return m_token;
        }
    }

    if (const pugi::xml_node next = xml.node.next_sibling()) {
        return goTo(next);
    }

    if (const pugi::xml_node parent = xml.node.parent()) {
        xml.node = parent;
        m_token = parent.type() == pugi::node_element ? EndElement : tokenOf(parent.type());
        return m_token;
    }

    xml.node = pugi::xml_node();
    m_token = EndDocument;
    return m_token;
}

String XmlStreamReader::tokenString() const
{
    static const char* const names[] = { "NoToken", "Invalid", "StartDocument", "EndDocument", "StartElement",
        "EndElement", "Characters", "Comment", "DTD", "Unknown" };
    if (m_token < NoToken || m_token > Unknown) {
        return String();
    }
    return String(names[m_token]);
}

bool XmlStreamReader::nextStartElement()
{
    while (true) {
        readNext();
        if (m_token == Invalid || m_token == EndElement) {
            return false;
        }
        if (m_token == StartElement) {
            return true;
        }
    }
}

void XmlStreamReader::skipElement()
{
    int depth = 1;
    while (readNext() != Invalid) {
        if (m_token == EndElement) {
            if (depth == 1) {
                return;
            }
            --depth;
        } else if (m_token == StartElement) {
            ++depth;
        }
    }
}

AsciiStringView XmlStreamReader::elementName() const
{
    const pugi::xml_node& node = m_xml->node;
    if (node.type() != pugi::node_element) {
        return AsciiStringView();
    }
    return AsciiStringView(node.name());
}

bool XmlStreamReader::hasAttribute(const char* name) const
{
    return !m_xml->startAttribute(m_token, name).empty();
}

String XmlStreamReader::attribute(const char* name) const
{
    return attribute(name, String());
}

String XmlStreamReader::attribute(const char* name, const String& def) const
{
    const pugi::xml_attribute attr = m_xml->startAttribute(m_token, name);
    return attr ? String(attr.value()) : def;
}

AsciiStringView XmlStreamReader::asciiAttribute(const char* name) const
{
    return asciiAttribute(name, AsciiStringView());
}

AsciiStringView XmlStreamReader::asciiAttribute(const char* name, const AsciiStringView& def) const
{
    const pugi::xml_attribute attr = m_xml->startAttribute(m_token, name);
    return attr ? AsciiStringView(attr.value()) : def;
}

int XmlStreamReader::intAttribute(const char* name) const
{
    return intAttribute(name, 0);
}

int XmlStreamReader::intAttribute(const char* name, int def) const
{
    const pugi::xml_attribute attr = m_xml->startAttribute(m_token, name);
    return attr ? AsciiStringView(attr.value()).toInt(nullptr, 10) : def;
}

double XmlStreamReader::doubleAttribute(const char* name) const
{
    return doubleAttribute(name, 0.0);
}

double XmlStreamReader::doubleAttribute(const char* name, double def) const
{
    const pugi::xml_attribute attr = m_xml->startAttribute(m_token, name);
    return attr ? AsciiStringView(attr.value()).toDouble() : def;
}

std::vector<XmlStreamReader::Attribute> XmlStreamReader::attributes() const
{
    std::vector<Attribute> result;
    const pugi::xml_node& node = m_xml->node;
    if (m_token != StartElement || node.type() != pugi::node_element) {
        return result;
    }
    for (const pugi::xml_attribute& attr : node.attributes()) {
        result.push_back(Attribute { AsciiStringView(attr.name()), String(attr.value()) });
    }
    return result;
}

bool XmlStreamReader::hasNoChildren() const
{
    return m_xml->node && !m_xml->node.first_child();
}

String XmlStreamReader::text() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!isTextNode(node)) {
        return String();
    }
    return substituteEntities(String(node.value()));
}

AsciiStringView XmlStreamReader::asciiText() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!isTextNode(node)) {
        return AsciiStringView();
    }
    return AsciiStringView(node.value());
}

template<typename Visit>
void XmlStreamReader::readTextChunks(Visit visit)
{
    if (m_token != StartElement) {
        return;
    }
    // Stops at the first end tag; a reader past its end (Invalid) stops too, rather than spinning.
    while (readNext() != EndElement && !atEnd()) {
        if (m_token == Characters) {
            visit();
        }
    }
}

String XmlStreamReader::readText()
{
    // Text split by CDATA sections (or comments) arrives in several chunks; the element's text is all of them.
    String result;
    readTextChunks([this, &result] { result.append(text()); });
    return result;
}

AsciiStringView XmlStreamReader::readAsciiText()
{
    AsciiStringView first;
    size_t chunks = 0;
    m_joinedText.clear();
    readTextChunks([this, &first, &chunks] {
        const AsciiStringView chunk = asciiText();
        if (chunks++ == 0) {
            first = chunk;
            return;
        }
        if (chunks == 2) {
            m_joinedText.assign(first.ascii(), first.size());
        }
        m_joinedText.append(chunk.ascii(), chunk.size());
    });
    if (chunks > 1) {
        return AsciiStringView(m_joinedText.data(), m_joinedText.size());
    }
    return first;
}

int XmlStreamReader::readInt(bool* ok, int base)
{
    return readAsciiText().toInt(ok, base);
}

double XmlStreamReader::readDouble(bool* ok)
{
    return readAsciiText().toDouble(ok);
}

String XmlStreamReader::innerXml() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!node) {
        return String();
    }
    StringWriter writer;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) {
            child.print(writer, "", pugi::format_raw);
        }
    }
    return String::fromStdString(writer.out);
}

int64_t XmlStreamReader::byteOffset() const
{
    if (!m_xml->node) {
        return 0;
    }
    return static_cast<int64_t>(m_xml->node.offset_debug());
}

XmlStreamReader::Error XmlStreamReader::error() const
{
    if (!m_xml->customError.isEmpty()) {
        return RaisedError;
    }
    if (!m_xml->result) {
        return ParseError;
    }
    return NoError;
}

String XmlStreamReader::errorString() const
{
    if (!m_xml->customError.isEmpty()) {
        return m_xml->customError;
    }
    return String(m_xml->result.description());
}

void XmlStreamReader::raiseError(const String& message)
{
    m_xml->customError = message;
}

void XmlStreamReader::tryParseEntity()
{
    const std::string_view text(m_xml->node.value());
    if (text.empty()) {
        return;
    }
    auto skipWhitespace = [&text](size_t pos) {
        while (pos < text.size() && isWhitespace(text[pos])) {
            ++pos;
        }
        return pos;
    };

    size_t from = 0;
    while (true) {
        const size_t keyword = text.find("ENTITY", from);
        if (keyword == std::string_view::npos) {
            return;
        }
        const size_t afterKeyword = keyword + 6;
        size_t pos = skipWhitespace(afterKeyword);
        if (pos < text.size() && text[pos] == '%') {
            pos = skipWhitespace(pos + 1);
        }
        const size_t nameStart = pos;
        while (pos < text.size() && !std::strchr(" \t\n\r\"'>", text[pos]) && text[pos] != '\0') {
            ++pos;
        }
        std::string_view name = text.substr(nameStart, pos - nameStart);

        const size_t open = text.find_first_of("\"'", pos);
        if (open == std::string_view::npos) {
            from = afterKeyword;
            continue;
        }
        const size_t close = text.find(text[open], open + 1);
        if (close == std::string_view::npos) {
            from = afterKeyword;
            continue;
        }

        if (!name.empty() && name.front() == '%') {
            name.remove_prefix(1);
        }
        const String trimmed = String::fromUtf8(name.data(), name.size()).trimmed();
        if (trimmed.isEmpty()) {
            LOGW() << "Ignoring malformed ENTITY: " << std::string(text);
        } else {
            const std::string_view value = text.substr(open + 1, close - open - 1);
            String key(u"&");
            key.append(trimmed).append(Char(u';'));
            m_entities[key] = String::fromUtf8(value.data(), value.size());
        }
        from = close + 1;
    }
}

String XmlStreamReader::substituteEntities(const String& text) const
{
    if (m_entities.empty() || !text.contains(Char(u'&'))) {
        return text;
    }
    std::u16string result = text.constStr();
    const size_t limit = result.size() + MaxEntityGrowth;
    for (const auto& [key, value] : m_entities) {
        const std::u16string& from = key.constStr();
        const std::u16string& to = value.constStr();
        size_t pos = result.find(from);
        if (pos == std::u16string::npos) {
            continue;
        }
        // Counted first, so that an expansion past the limit is refused before it takes any memory.
        size_t count = 0;
        for (size_t p = pos; p != std::u16string::npos; p = result.find(from, p + from.size())) {
            ++count;
        }
        if (to.size() > from.size() && (to.size() - from.size()) > (limit - result.size()) / count) {
            LOGE() << EntityLimitMessage;
            m_xml->customError = String(EntityLimitMessage);
            break;
        }
        std::u16string replaced;
        replaced.reserve(result.size() + count * to.size());
        size_t last = 0;
        for (; pos != std::u16string::npos; pos = result.find(from, last)) {
            replaced.append(result, last, pos - last);
            replaced.append(to);
            last = pos + from.size();
        }
        replaced.append(result, last, std::u16string::npos);
        result.swap(replaced);
    }
    return String(result.data(), result.size());
}
