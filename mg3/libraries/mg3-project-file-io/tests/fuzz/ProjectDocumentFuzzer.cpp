// Feeds arbitrary bytes, as a stored dict and doc would arrive, to the project document decoder.
#include "ProjectSerializer.h"

#include "../MemoryReader.h"
#include "XMLTagHandler.h"

#include <wx/log.h>

#include <cstdint>
#include <string>

namespace {

//! Accepts every element, touches every value the decoder hands out
class AcceptingHandler final : public XMLTagHandler
{
public:
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        mSeen += tag.size();
        for (const auto& [name, value] : attrs)
            mSeen += name.size() + value.ToString().size();
        return tag != "refused";
    }
    void HandleXMLEndTag(const std::string_view& tag) override { mSeen += tag.size(); }
    void HandleXMLContent(const std::string_view& content) override { mSeen += content.size(); }
    void HandleXMLRawData(const std::string_view&, const void* data, size_t length) override
    {
        if (length)
            mSeen += static_cast<const unsigned char*>(data)[length - 1];
    }
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override { return tag == "skipped" ? nullptr : this; }

private:
    size_t mSeen { 0 };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    AcceptingHandler handler;
    MemoryReader reader { std::string { reinterpret_cast<const char*>(data), size }, 64 };
    ProjectSerializer::Decode(reader, &handler);
    return 0;
}
