#include "TestProjectContent.h"

#include "XMLMethodRegistry.h"
#include "XMLTagHandler.h"
#include "XMLWriter.h"

#include <map>
#include <memory>

namespace {

const AttachedProjectObjects::RegisteredFactory contentKey { [](MarigoldProject&) {
    return std::make_shared<TestContent>();
} };

class ContentReader final : public XMLTagHandler
{
public:
    explicit ContentReader(MarigoldProject& project)
        : mProject { project }
    { }
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        auto& content = TestContent::Get(mProject);
        if (tag == "testcontent") {
            content.blocks.clear();
            for (const auto& [name, value] : attrs)
                if (name == "label")
                    content.label = value.ToString();
            return true;
        }
        if (tag == "waveblock") {
            content.blocks.push_back(SampleBlockFactory::Make(mProject)->CreateFromXML(floatSample, attrs));
            return true;
        }
        return false;
    }
    XMLTagHandler* HandleXMLChild(const std::string_view&) override { return this; }

private:
    MarigoldProject& mProject;
};

std::map<MarigoldProject*, std::unique_ptr<ContentReader>>& Readers()
{
    static std::map<MarigoldProject*, std::unique_ptr<ContentReader>> readers;
    return readers;
}

const XMLMethodRegistry<MarigoldProject>::ObjectReaderEntry readerEntry { "testcontent",
    [](MarigoldProject& project) -> XMLTagHandler* {
        auto& reader = Readers()[&project];
        reader = std::make_unique<ContentReader>(project);
        return reader.get();
    } };

const XMLMethodRegistry<MarigoldProject>::ObjectWriterEntry writerEntry { [](const MarigoldProject& project,
                                                                              XMLWriter& writer) {
    auto& content = TestContent::Get(const_cast<MarigoldProject&>(project));
    writer.StartTag("testcontent");
    writer.WriteAttr("label", wxString::FromUTF8(content.label));
    for (const auto& block : content.blocks) {
        writer.StartTag("waveblock");
        block->WriteXML(writer);
        writer.EndTag("waveblock");
    }
    writer.EndTag("testcontent");
} };

//! Undo states hold the blocks, as track snapshots do
struct ContentSnapshot final : UndoStateExtension
{
    explicit ContentSnapshot(const TestContent& content)
        : label { content.label }
        , blocks { content.blocks }
    { }
    void RestoreInto(MarigoldProject& project) override
    {
        auto& content = TestContent::Get(project);
        content.label = label;
        content.blocks = blocks;
    }
    std::string label;
    std::vector<SampleBlockPtr> blocks;
};

const UndoStateExtensionRegistry::Entry snapshotEntry { typeid(ContentSnapshot),
    [](MarigoldProject& project) { return std::make_shared<ContentSnapshot>(TestContent::Get(project)); } };

} // namespace

TestContent& TestContent::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<TestContent>(contentKey);
}

FlatContent Flatten(MarigoldProject& project)
{
    auto& content = TestContent::Get(project);
    FlatContent flat { content.label, {} };
    for (const auto& block : content.blocks)
        flat.blocks.push_back(*block->GetFloatView(true));
    return flat;
}

SampleBlockPtr MakeBlock(MarigoldProject& project, const std::vector<float>& samples)
{
    return SampleBlockFactory::Make(project)->Create(
        reinterpret_cast<constSamplePtr>(samples.data()), samples.size(), floatSample);
}
