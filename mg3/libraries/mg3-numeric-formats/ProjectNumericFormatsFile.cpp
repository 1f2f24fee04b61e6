#include "ProjectNumericFormats.h"

#include "MarigoldProject.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

// The three selection formats travel with the project file; the audio time format does not
namespace {
XMLMethodRegistry<MarigoldProject>::AttributeWriterEntry writer { [](const MarigoldProject& project,
                                                                      XMLWriter& xmlFile) {
    const auto& formats = ProjectNumericFormats::Get(project);
    xmlFile.WriteAttr(wxT("selectionformat"), formats.GetSelectionFormat().GET());
    xmlFile.WriteAttr(wxT("frequencyformat"), formats.GetFrequencySelectionFormatName().GET());
    xmlFile.WriteAttr(wxT("bandwidthformat"), formats.GetBandwidthSelectionFormatName().GET());
} };

XMLMethodRegistry<MarigoldProject>::AttributeReaderEntries<ProjectNumericFormats> readers {
    [](MarigoldProject& project) -> ProjectNumericFormats& { return ProjectNumericFormats::Get(project); },
    {
        { "selectionformat",
            [](ProjectNumericFormats& formats, const XMLAttributeValueView& value) {
                formats.SetSelectionFormat(value.ToWString());
            } },
        { "frequencyformat",
            [](ProjectNumericFormats& formats, const XMLAttributeValueView& value) {
                formats.SetFrequencySelectionFormatName(value.ToWString());
            } },
        { "bandwidthformat",
            [](ProjectNumericFormats& formats, const XMLAttributeValueView& value) {
                formats.SetBandwidthSelectionFormatName(value.ToWString());
            } },
    }
};
} // namespace
