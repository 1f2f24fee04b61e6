#include "mg3wrap/internal/projectthumbnail.h"

#include "MarigoldProject.h"
#include "ProjectSerializer.h"
#include "XMLMethodRegistry.h"

using namespace mg::mg3;

namespace {
const char* THUMBNAIL_TAG = "thumbnail";

const AttachedProjectObjects::RegisteredFactory thumbnailKey { [](MarigoldProject&) {
    return std::make_shared<ProjectThumbnail>();
} };

const XMLMethodRegistry<MarigoldProject>::ObjectWriterEntry thumbnailWriter {
    [](const MarigoldProject& project, XMLWriter& writer) {
        const auto* thumbnail = project.AttachedObjects::Find<const ProjectThumbnail>(thumbnailKey);
        if (!thumbnail || !thumbnail->hasData()) {
            return;
        }
        // Raw bytes exist only in the binary document; a text document carries no thumbnail.
        auto* serializer = dynamic_cast<ProjectSerializer*>(&writer);
        if (!serializer) {
            return;
        }
        serializer->StartTag(THUMBNAIL_TAG);
        serializer->WriteBinaryAttribute("data", thumbnail->data().data(), thumbnail->data().size());
        serializer->EndTag(THUMBNAIL_TAG);
    }
};

const XMLMethodRegistry<MarigoldProject>::ObjectReaderEntry thumbnailReader {
    THUMBNAIL_TAG, [](MarigoldProject& project) -> XMLTagHandler* { return &ProjectThumbnail::Get(project); }
};
} // namespace

ProjectThumbnail& ProjectThumbnail::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<ProjectThumbnail>(thumbnailKey);
}

bool ProjectThumbnail::HandleXMLTag(const std::string_view& tag, const AttributesList&)
{
    return tag == THUMBNAIL_TAG;
}

void ProjectThumbnail::HandleXMLRawData(const std::string_view& name, const void* data, size_t length)
{
    if (name != "data") {
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_data.assign(bytes, bytes + length);
}

XMLTagHandler* ProjectThumbnail::HandleXMLChild(const std::string_view&)
{
    return nullptr;
}
