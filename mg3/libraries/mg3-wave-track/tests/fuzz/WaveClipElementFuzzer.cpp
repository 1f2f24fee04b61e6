// Any bytes as a "waveclip" element, read into a clip whose factory holds a few stored blocks
// (ids 1 to 4). Whatever the reader accepts or refuses, the clip must stay usable: its invariant
// holds after the guard of the next edit, and cutting, expanding and writing it again never crash.
// Refusals, repairs and the engine's own exceptions are all fine.

#include "MemorySampleBlockFactory.h"

#include "InconsistencyException.h"
#include "WaveClip.h"
#include "XMLFileReader.h"
#include "XMLWriter.h"

#include <wx/log.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false);
    wxSetAssertHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto factory = MemorySampleBlockFactory::Make();
    std::vector<SampleBlockPtr> stored;
    std::vector<float> samples(3000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 200) / 200.0f - 0.5f;
    for (size_t length : { 100u, 1500u, 3000u, 7u })
        stored.push_back(factory->Create(reinterpret_cast<constSamplePtr>(samples.data()), length, floatSample));

    auto clip = std::make_shared<WaveClip>(1, factory, floatSample, 44100);
    XMLFileReader reader;
    try {
        reader.ParseString(clip.get(), wxString::FromUTF8(reinterpret_cast<const char*>(data), size));
    } catch (const InconsistencyException&) {
        // A "waveblock" naming no block
    }
    try {
        const double start = clip->GetPlayStartTime(), end = clip->GetPlayEndTime();
        if (std::isfinite(start) && std::isfinite(end) && end - start < 1e6) {
            const double middle = (start + end) / 2;
            clip->ClearAndAddCutLine(middle, middle + (end - start) / 4);
            clip->ExpandCutLine(middle);
            clip->InsertSilence(middle, 0.001);
        }
        XMLStringWriter writer;
        for (size_t ii = 0; ii < clip->ChannelCount(); ++ii)
            clip->WriteXML(ii, writer);
    } catch (const InconsistencyException&) {
    }
    return 0;
}
