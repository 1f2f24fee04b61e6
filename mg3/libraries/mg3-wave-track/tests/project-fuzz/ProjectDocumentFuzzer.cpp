// Any bytes as a project document, read through the registered readers of the project element
// (wave and label tracks, tags; a time track element is skipped when its reader is not linked) and the load-time link fix, then written again, read back
// through the tracks' own reads and edited. Refusals and the engine's own exceptions are fine;
// crashes, sanitizer findings and hangs are not.

#include "MemorySampleBlockFactory.h"
#include "ProjectDocument.h"

#include "InconsistencyException.h"
#include "LabelTrack.h"
#include "MarigoldProject.h"
#include "WaveTrack.h"
#include "XMLWriter.h"

#include <wx/log.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::shared_ptr<MemorySampleBlockFactory> blocks;
std::string documentPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false);
    wxSetAssertHandler(nullptr);
    blocks = MemorySampleBlockFactory::Make();
    // A few stored blocks (ids 1 to 3) for "waveblock" elements to name
    std::vector<float> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 100) / 100.0f - 0.5f;
    static std::vector<SampleBlockPtr> kept;
    for (size_t length : { 10u, 1000u, 2000u })
        kept.push_back(blocks->Create(reinterpret_cast<constSamplePtr>(samples.data()), length, floatSample));
    SampleBlockFactory::InstallFactoryMaker([](MarigoldProject&) { return blocks; });
    documentPath = "/tmp/mg3-project-fuzz-" + std::to_string(getpid()) + ".xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(documentPath, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    auto project = MarigoldProject::Make();
    try {
        testsupport::LoadProjectDocument(*project, documentPath);
    } catch (const InconsistencyException&) {
        // A "waveblock" naming no stored block
    }
    auto& list = TrackList::Get(*project);
    std::vector<std::shared_ptr<Track>> tracks;
    for (auto track : list.Any())
        tracks.push_back(track->shared_from_this());
    for (const auto& track : tracks)
        if (track->GetOwner())
            track->LinkConsistencyFix(true);
    try {
        XMLStringWriter writer;
        for (auto track : list.Any())
            track->WriteXML(writer);
        for (auto track : list.Any<WaveTrack>()) {
            track->GetOpeningError();
            const double start = track->GetStartTime(), end = track->GetEndTime();
            if (!(std::isfinite(start) && std::isfinite(end) && end - start < 100 && start > -100))
                continue;
            std::vector<float> left(256), right(256);
            float* buffers[] = { left.data(), right.data() };
            track->GetFloats(0, track->ChannelCount(), buffers, track->TimeToLongSamples(start), 256, false, fillZero,
                false);
            std::vector<double> gains(256);
            track->GetEnvelopeValues(gains.data(), gains.size(), start, true);
            const double middle = (start + end) / 2;
            track->Copy(start, middle);
            track->Clear(middle, middle + (end - start) / 4);
        }
    } catch (const InconsistencyException&) {
    } catch (const SimulatedStorageFailure&) {
    }
    std::remove(documentPath.c_str());
    return 0;
}
