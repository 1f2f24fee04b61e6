// Any bytes as an XML document: walk it token by token, read element texts, load it as a DOM and walk
// that, and write what was read back out through the writer.

#include <cstddef>
#include <cstdint>

#include "framework/global/io/buffer.h"
#include "framework/global/serialization/xmldom.h"
#include "framework/global/serialization/xmlstreamreader.h"
#include "framework/global/serialization/xmlstreamwriter.h"

#include "quietlog.h"

using namespace loom;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return silenceLogger();
}

namespace {
void walkTokens(const ByteArray& input)
{
    ByteArray out;
    io::Buffer device(&out);
    device.open(io::IODevice::WriteOnly);
    XmlStreamWriter writer(&device);

    XmlStreamReader reader(input);
    while (!reader.atEnd() || reader.tokenType() == XmlStreamReader::NoToken) {
        switch (reader.readNext()) {
        case XmlStreamReader::StartElement: {
            const AsciiStringView name = reader.elementName();
            XmlStreamWriter::Attributes attributes;
            const auto read = reader.attributes();
            std::vector<std::string> values;
            values.reserve(read.size());
            for (const XmlStreamReader::Attribute& a : read) {
                values.push_back(a.value.toStdString());
                attributes.emplace_back(
                    std::string_view(a.name.ascii(), a.name.size()), std::string_view(values.back()));
            }
            writer.startElement(std::string_view(name.ascii(), name.size()), attributes);
            reader.intAttribute("id", 0);
            reader.doubleAttribute("x", 0.0);
            reader.hasNoChildren();
            break;
        }
        case XmlStreamReader::EndElement:
            writer.closeElement();
            break;
        case XmlStreamReader::Characters:
        case XmlStreamReader::Comment:
            writer.writeValue(reader.text());
            reader.asciiText();
            break;
        default:
            break;
        }
        reader.byteOffset();
    }
    writer.flush();
}

void readTexts(const ByteArray& input)
{
    XmlStreamReader reader(input);
    if (!reader.nextStartElement()) {
        return;
    }
    reader.innerXml();
    while (reader.nextStartElement()) {
        reader.readText();
        if (reader.tokenType() == XmlStreamReader::StartElement) {
            reader.skipElement();
        }
    }
    reader.errorString();
}

void walkDom(const ByteArray& input)
{
    XmlDomDocument doc;
    doc.setContent(input);
    XmlDomNode node = doc.rootElement();
    // Depth first without recursion: documents can nest as deep as their size allows.
    while (!node.isNull()) {
        node.nodeName();
        const XmlDomElement element = node.toElement();
        element.text();
        for (XmlDomAttribute a = element.firstAttribute(); !a.isNull(); a = a.nextAttribute()) {
            a.attributeName();
            a.value();
        }
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node.nextSibling().isNull()) {
            node = node.parentNode();
        }
        if (!node.isNull()) {
            node = node.nextSibling();
        }
    }
    doc.errorString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteArray input(data, size);
    walkTokens(input);
    readTexts(input);
    walkDom(input);
    return 0;
}
