#include "ProjectDocument.h"

#include "MarigoldProject.h"
#include "Track.h"
#include "TranslatableString.h"
#include "XMLFileReader.h"
#include "XMLMethodRegistry.h"
#include "XMLTagHandler.h"
#include "XMLWriter.h"

namespace testsupport {
namespace {
class ProjectElementReader final : public XMLTagHandler
{
public:
    ProjectElementReader(MarigoldProject& project, std::vector<std::string>* unhandled)
        : mProject(project)
        , mUnhandled(unhandled)
    { }

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        if (tag != "project")
            return false;
        for (const auto& [name, value] : attrs) {
            if (!XMLMethodRegistry<MarigoldProject>::Get().CallAttributeHandler(name, mProject, value) && mUnhandled)
                mUnhandled->emplace_back(name);
        }
        return true;
    }

    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override
    {
        auto handler = XMLMethodRegistry<MarigoldProject>::Get().CallObjectAccessor(tag, mProject);
        if (!handler && mUnhandled)
            mUnhandled->emplace_back(tag);
        return handler;
    }

private:
    MarigoldProject& mProject;
    std::vector<std::string>* mUnhandled;
};
} // namespace

void SaveProjectDocument(const MarigoldProject& project, const std::string& path)
{
    XMLFileWriter writer(wxString::FromUTF8(path), TranslatableString::Verbatim(wxT("Saving")));
    writer.StartTag(wxT("project"));
    XMLMethodRegistry<MarigoldProject>::Get().CallWriters(project, writer);
    // The project file writes its tracks after the registered children
    for (const auto track : TrackList::Get(project).Any())
        track->WriteXML(writer);
    writer.EndTag(wxT("project"));
    writer.Commit();
}

bool LoadProjectDocument(MarigoldProject& project, const std::string& path, std::vector<std::string>* unhandled)
{
    ProjectElementReader handler(project, unhandled);
    XMLFileReader reader;
    return reader.Parse(&handler, wxString::FromUTF8(path));
}

} // namespace testsupport
