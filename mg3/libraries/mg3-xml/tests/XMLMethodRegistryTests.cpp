#include "XMLMethodRegistry.h"
#include "XMLTagHandler.h"
#include "XMLWriter.h"

#include <gtest/gtest.h>

namespace {
struct Rates
{
    double rate = 0;
    int channels = 0;
};
struct Snapping
{
    bool on = false;
};

//! A host whose element gathers what other units contribute.
struct Host
{
    Rates rates;
    Snapping snapping;
    std::string childSeen;
};

struct ChildHandler : XMLTagHandler
{
    Host* host = nullptr;
    bool HandleXMLTag(const std::string_view& tag, const AttributesList&) override
    {
        host->childSeen = std::string(tag);
        return true;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return nullptr; }
};
ChildHandler firstChildHandler, secondChildHandler;

using Registry = XMLMethodRegistry<Host>;

// Contributions as units would register them during static initialisation.
const Registry::ObjectReaderEntry firstReader { "timesig", [](Host& host) -> XMLTagHandler* {
                                                   firstChildHandler.host = &host;
                                                   return &firstChildHandler;
                                               } };
const Registry::ObjectReaderEntry replacingReader { "timesig", [](Host& host) -> XMLTagHandler* {
                                                       secondChildHandler.host = &host;
                                                       return &secondChildHandler;
                                                   } };
const Registry::AttributeReaderEntries<Rates> rateReaders { [](Host& host) -> Rates& { return host.rates; },
    { { "rate", [](Rates& r, const XMLAttributeValueView& v) { v.GetDouble(r.rate); } },
        { "channels", [](Rates& r, const XMLAttributeValueView& v) { v.GetInt(r.channels); } } } };
const Registry::AttributeReaderEntries<Snapping> snapReaders { [](Host& host) -> Snapping& { return host.snapping; },
    { { "snap", [](Snapping& s, const XMLAttributeValueView& v) { v.GetBool(s.on); } } } };
const Registry::AttributeWriterEntry rateWriter { [](const Host& host, XMLWriter& writer) {
    writer.WriteAttr("rate", host.rates.rate);
} };
const Registry::ObjectWriterEntry childWriter { [](const Host&, XMLWriter& writer) {
    writer.StartTag("timesig");
    writer.EndTag("timesig");
} };

//! A host type nobody contributes to.
struct Lonely
{
};
} // namespace

TEST(XMLMethodRegistry, ChildReadersAreFoundByTagAndTheLaterRegistrationWins)
{
    Host host;
    auto& registry = Registry::Get();
    EXPECT_EQ(registry.CallObjectAccessor("timesig", host), &secondChildHandler);
    EXPECT_EQ(registry.CallObjectAccessor("unknown", host), nullptr);
}

TEST(XMLMethodRegistry, AttributesReachThePartOfTheirOwnEntry)
{
    Host host;
    auto& registry = Registry::Get();
    EXPECT_TRUE(registry.CallAttributeHandler("rate", host, XMLAttributeValueView(std::string_view("48000"))));
    EXPECT_TRUE(registry.CallAttributeHandler("channels", host, XMLAttributeValueView(2)));
    EXPECT_TRUE(registry.CallAttributeHandler("snap", host, XMLAttributeValueView(std::string_view("1"))));
    EXPECT_FALSE(registry.CallAttributeHandler("other", host, XMLAttributeValueView(1)));
    EXPECT_EQ(host.rates.rate, 48000);
    EXPECT_EQ(host.rates.channels, 2);
    EXPECT_TRUE(host.snapping.on);
}

TEST(XMLMethodRegistry, AttributeRegisteredBeforeAnyAccessorIsNotHandled)
{
    XMLMethodRegistryBase registry;
    registry.RegisterAttributeReader("early", [](void*, const XMLAttributeValueView&) { FAIL(); });
    int host = 0;
    EXPECT_FALSE(registry.CallAttributeHandler("early", &host, XMLAttributeValueView(1)));
}

TEST(XMLMethodRegistry, WritersAddAttributesThenChildrenInRegistrationOrder)
{
    Host host;
    host.rates.rate = 44100;
    XMLStringWriter writer;
    writer.StartTag("project");
    writer.WriteAttr("version", 3);
    Registry::Get().CallWriters(host, writer);
    writer.EndTag("project");
    EXPECT_EQ(writer, "<project version=\"3\" rate=\"44100.0\">\n\t<timesig/>\n</project>\n");

    XMLStringWriter lonely;
    lonely.StartTag("lonely");
    lonely.WriteAttr("own", 1);
    XMLMethodRegistry<Lonely>::Get().CallWriters(Lonely {}, lonely);
    lonely.EndTag("lonely");
    EXPECT_EQ(lonely, "<lonely own=\"1\"/>\n");
}
