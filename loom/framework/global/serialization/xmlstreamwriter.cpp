#include "xmlstreamwriter.h"

#include <utf8.h>

#include "brio/logger/log.h"

#include "framework/global/serialization/textstream.h"

using namespace loom;

namespace {
void appendEscaped(char32_t c, std::string& out)
{
    switch (c) {
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '&':
        out += "&amp;";
        return;
    case '\t':
    case '\n':
    case '\r':
        out += static_cast<char>(c);
        return;
    default:
        break;
    }
    if (c < 0x20) {
        // Control characters cannot appear in XML 1.0 text at all.
        return;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    utf8::append(static_cast<uint32_t>(c), std::back_inserter(out));
}

std::string_view nameOf(const std::string& nameWithAttributes)
{
    const std::string_view text(nameWithAttributes);
    return text.substr(0, text.find(' '));
}

void checkName(std::string_view name)
{
    ASSERT_X(name.find(' ') == std::string_view::npos);
}
} // namespace

struct XmlStreamWriter::Impl
{
    std::vector<std::string> stack;
    TextStream stream;

    void indent()
    {
        for (size_t i = 0; i < stack.size(); ++i) {
            stream << "  ";
        }
    }

    void writeAttributes(XmlStreamWriter& writer, const Attributes& attributes)
    {
        for (const auto& [name, value] : attributes) {
            stream << ' ' << name << "=\"";
            writer.writeValue(value);
            stream << '"';
        }
    }
};

XmlStreamWriter::XmlStreamWriter()
    : m_impl(std::make_unique<Impl>())
{ }

XmlStreamWriter::XmlStreamWriter(io::IODevice* device)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->stream.setDevice(device);
}

XmlStreamWriter::~XmlStreamWriter()
{
    flush();
}

void XmlStreamWriter::setDevice(io::IODevice* device)
{
    m_impl->stream.setDevice(device);
}

bool XmlStreamWriter::flush()
{
    return m_impl->stream.flush();
}

void XmlStreamWriter::startDocument()
{
    m_impl->stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

void XmlStreamWriter::writeDoctype(const String& text)
{
    m_impl->stream << "<!DOCTYPE " << text << ">\n";
}

void XmlStreamWriter::comment(const String& text)
{
    m_impl->indent();
    m_impl->stream << "<!-- " << text << " -->\n";
}

void XmlStreamWriter::startElement(std::string_view name, const Attributes& attributes)
{
    checkName(name);
    m_impl->indent();
    m_impl->stream << '<' << name;
    m_impl->writeAttributes(*this, attributes);
    m_impl->stream << ">\n";
    m_impl->stack.emplace_back(name);
}

void XmlStreamWriter::startElement(const String& name, const Attributes& attributes)
{
    const ByteArray ascii = name.toAscii();
    startElement(std::string_view(ascii.constChar(), ascii.size()), attributes);
}

void XmlStreamWriter::startElement(const String& nameWithAttributes)
{
    const std::string text = nameWithAttributes.toStdString();
    m_impl->indent();
    m_impl->stream << '<' << std::string_view(text) << ">\n";
    m_impl->stack.emplace_back(nameOf(text));
}

void XmlStreamWriter::closeElement()
{
    IF_ASSERT_FAILED(!m_impl->stack.empty())
    {
        return;
    }
    // The end tag sits one level deeper than its start tag: the element is still counted as open here.
    m_impl->indent();
    m_impl->stream << "</" << std::string_view(m_impl->stack.back()) << ">\n";
    m_impl->stack.pop_back();
}

void XmlStreamWriter::element(std::string_view name, const Attributes& attributes)
{
    checkName(name);
    m_impl->indent();
    m_impl->stream << '<' << name;
    m_impl->writeAttributes(*this, attributes);
    m_impl->stream << "/>\n";
}

void XmlStreamWriter::element(std::string_view name, const Value& value)
{
    element(name, Attributes(), value);
}

void XmlStreamWriter::element(std::string_view name, const Attributes& attributes, const Value& value)
{
    checkName(name);
    m_impl->indent();
    m_impl->stream << '<' << name;
    m_impl->writeAttributes(*this, attributes);
    m_impl->stream << '>';
    writeValue(value);
    m_impl->stream << "</" << name << ">\n";
}

void XmlStreamWriter::element(const String& nameWithAttributes, const Value& value)
{
    const std::string text = nameWithAttributes.toStdString();
    m_impl->indent();
    if (std::holds_alternative<std::monostate>(value)) {
        m_impl->stream << '<' << std::string_view(text) << "/>\n";
        return;
    }
    m_impl->stream << '<' << std::string_view(text) << '>';
    writeValue(value);
    m_impl->stream << "</" << nameOf(text) << ">\n";
}

void XmlStreamWriter::element(const String& nameWithAttributes, const String& body)
{
    const std::string text = nameWithAttributes.toStdString();
    m_impl->indent();
    if (body.isEmpty()) {
        m_impl->stream << '<' << std::string_view(text) << "/>";
    } else {
        m_impl->stream << '<' << std::string_view(text) << '>' << body << "</" << nameOf(text) << '>';
    }
    m_impl->stream << '\n';
}

void XmlStreamWriter::writeValue(const Value& value)
{
    TextStream& stream = m_impl->stream;
    std::visit(
        [&stream](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return;
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
                stream << v;
            } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>) {
                stream << static_cast<int64_t>(v);
            } else if constexpr (std::is_same_v<T, unsigned long> || std::is_same_v<T, unsigned long long>) {
                stream << static_cast<uint64_t>(v);
            } else if constexpr (std::is_same_v<T, double>) {
                stream << v;
            } else if constexpr (std::is_same_v<T, const char*>) {
                if (v) {
                    stream << std::string_view(escapeString(v));
                }
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                stream << std::string_view(escapeString(v));
            } else if constexpr (std::is_same_v<T, String>) {
                stream << std::string_view(escapeString(v.toStdString()));
            }
        },
        value);
}

std::string XmlStreamWriter::escapeString(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    auto it = text.begin();
    const auto end = text.end();
    while (it != end) {
        const unsigned char byte = static_cast<unsigned char>(*it);
        if (byte < 0x80) {
            appendEscaped(byte, out);
            ++it;
            continue;
        }
        try {
            appendEscaped(static_cast<char32_t>(utf8::next(it, end)), out);
        } catch (const utf8::exception&) {
            // Not UTF-8 (a stray byte, a surrogate, a value past U+10FFFF): one replacement character for
            // the offending byte, and the text after it is still written.
            out += "\xEF\xBF\xBD";
            ++it;
        }
    }
    return out;
}

std::string XmlStreamWriter::escapeCodePoint(char32_t c)
{
    std::string out;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return "\xEF\xBF\xBD";
    }
    appendEscaped(c, out);
    return out;
}
