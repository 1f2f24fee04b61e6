#include "XMLTagHandler.h"

XMLTagHandler::~XMLTagHandler() = default;

void XMLTagHandler::HandleXMLEndTag(const std::string_view&)
{ }

void XMLTagHandler::HandleXMLContent(const std::string_view&)
{ }

void XMLTagHandler::HandleXMLRawData(const std::string_view&, const void*, size_t)
{ }

void XMLTagHandler::ReadXMLEndTag(const char* tag)
{
    HandleXMLEndTag(std::string_view(tag));
}

void XMLTagHandler::ReadXMLContent(const char* s, int len)
{
    HandleXMLContent(std::string_view(s, size_t(len)));
}

XMLTagHandler* XMLTagHandler::ReadXMLChild(const char* tag)
{
    return HandleXMLChild(std::string_view(tag));
}
