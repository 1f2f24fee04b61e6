#include <gtest/gtest.h>

#include "framework/global/serialization/xmldom.h"

#include "serialtestutils.h"

using namespace loom;
using namespace loom::serialization::test;

TEST(XmlDomTests, NavigatesElementsNodesAndAttributes)
{
    XmlDomDocument doc;
    EXPECT_FALSE(doc.hasError());
    EXPECT_EQ(doc.errorString(), String());
    EXPECT_TRUE(doc.rootElement().isNull());

    doc.setContent(bytes("<?xml version=\"1.0\"?><!-- head --><root><!-- c --><a k=\"1\" m=\"&#233;\">x</a>"
                         "text<b/><a/></root>"));
    EXPECT_FALSE(doc.hasError());
    const XmlDomElement root = doc.rootElement();
    EXPECT_EQ(root.nodeName(), String("root"));

    // Comments are not kept, so the first child is the first element.
    const XmlDomNode first = root.firstChild();
    EXPECT_EQ(first.nodeName(), String("a"));
    EXPECT_EQ(root.firstChildElement().nodeName(), String("a"));
    EXPECT_EQ(first.nextSibling().nodeName(), String("text")) << "a text node's name is its text";
    EXPECT_EQ(first.nextSiblingElement().nodeName(), String("b"));
    EXPECT_FALSE(first.nextSiblingElement("a").isNull());
    EXPECT_TRUE(first.nextSiblingElement("a").nextSiblingElement("a").isNull());
    EXPECT_TRUE(root.firstChildElement("x").isNull());
    EXPECT_EQ(root.firstChild().parentNode().nodeName(), String("root"));
    EXPECT_EQ(first.nextSiblingElement().previousSiblingElement().nodeName(), String("a"));
    EXPECT_TRUE(first.nextSibling().toElement().isNull());
    EXPECT_TRUE(root.hasChildNodes());

    const XmlDomElement a = first.toElement();
    XmlDomAttribute attr = a.firstAttribute();
    EXPECT_EQ(attr.attributeName(), String("k"));
    EXPECT_EQ(attr.value(), String("1"));
    attr = attr.nextAttribute();
    EXPECT_EQ(attr.value(), String(u"\u00e9"));
    EXPECT_TRUE(attr.nextAttribute().isNull());
    EXPECT_TRUE(a.attribute("absent").isNull());

    // Null handles give null and empty results all the way down.
    const XmlDomElement none = root.firstChildElement("x");
    EXPECT_TRUE(none.firstChild().firstChildElement().attribute("k").isNull());
    EXPECT_EQ(none.text(), String());
    EXPECT_EQ(none.nodeName(), String());
}

TEST(XmlDomTests, ElementTextJoinsTextAndCdata)
{
    XmlDomDocument doc;
    doc.setContent(bytes("<r>a<e>inner</e><![CDATA[b]]></r>"));
    EXPECT_EQ(doc.rootElement().text(), String("ab"));
}

TEST(XmlDomTests, HandlesOutliveTheirDocumentAndItsNextContent)
{
    XmlDomElement kept;
    {
        XmlDomDocument doc;
        doc.setContent(bytes("<old><child>1</child></old>"));
        kept = doc.rootElement().firstChildElement("child");
        doc.setContent(bytes("<new/>"));
        EXPECT_EQ(doc.rootElement().nodeName(), String("new"));
    }
    EXPECT_EQ(kept.text(), String("1"));
    EXPECT_EQ(kept.parentNode().nodeName(), String("old"));
}

TEST(XmlDomTests, MalformedDocumentIsReportedOnce)
{
    LogCapture log;
    XmlDomDocument doc;
    doc.setContent(bytes("<a><b></a>"));
    EXPECT_TRUE(doc.hasError());
    EXPECT_EQ(doc.errorString(), String("Start-end tags mismatch"));
    EXPECT_EQ(log.content(), "ERROR|Start-end tags mismatch\n");
}
