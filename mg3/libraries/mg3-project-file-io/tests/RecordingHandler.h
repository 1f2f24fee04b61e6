#pragma once

#include "XMLTagHandler.h"

#include <string>

//! Writes every call it gets as one line, children handled by the same object
class RecordingHandler final : public XMLTagHandler
{
public:
    //! Elements of this name are refused
    explicit RecordingHandler(std::string refused = {})
        : mRefused { std::move(refused) }
    { }

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        log += "<" + std::string { tag };
        for (const auto& [name, value] : attrs)
            log += " " + std::string { name } + "=" + Describe(value);
        log += ">\n";
        return tag != mRefused;
    }
    void HandleXMLEndTag(const std::string_view& tag) override { log += "</" + std::string { tag } + ">\n"; }
    void HandleXMLContent(const std::string_view& content) override { log += "text " + std::string { content } + "\n"; }
    void HandleXMLRawData(const std::string_view& tag, const void* data, size_t length) override
    {
        log += "raw " + std::string { tag } + " " + std::string { static_cast<const char*>(data), length } + "\n";
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return this; }

    static std::string Describe(const XMLAttributeValueView& value)
    {
        switch (value.GetType()) {
        case XMLAttributeValueView::Type::SignedInteger:
            return "i" + value.ToString();
        case XMLAttributeValueView::Type::UnsignedInteger:
            return "u" + value.ToString();
        case XMLAttributeValueView::Type::Float:
            return "f" + value.ToString();
        case XMLAttributeValueView::Type::Double:
            return "d" + value.ToString();
        case XMLAttributeValueView::Type::StringView:
            return "'" + value.ToString() + "'";
        default:
            return "null";
        }
    }

    std::string log;

private:
    std::string mRefused;
};
