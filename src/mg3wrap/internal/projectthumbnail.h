#pragma once

#include <cstdint>
#include <vector>

#include "ClientData.h"
#include "XMLTagHandler.h"

class MarigoldProject;

namespace mg::mg3 {
// The project's thumbnail image (opaque bytes), kept on the engine project and saved in the binary
// project document only, as the element "thumbnail" with the raw attribute "data". Main thread.
class ProjectThumbnail final : public ClientData::Base, public XMLTagHandler
{
public:
    static ProjectThumbnail& Get(MarigoldProject& project);

    void setData(std::vector<uint8_t> data) { m_data = std::move(data); }
    const std::vector<uint8_t>& data() const { return m_data; }
    bool hasData() const { return !m_data.empty(); }

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    void HandleXMLRawData(const std::string_view& name, const void* data, size_t length) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

private:
    std::vector<uint8_t> m_data;
};
} // namespace mg::mg3
