#include "SampleBlock.h"

#include "InconsistencyException.h"

SampleBlock::~SampleBlock() = default;

size_t SampleBlock::ReadSamples(
    samplePtr dest, sampleFormat destFormat, size_t offset, size_t count, bool mayThrow) const
{
    try {
        return DoReadSamples(dest, destFormat, offset, count);
    } catch (...) {
        if (mayThrow)
            throw;
        ClearSamples(dest, destFormat, 0, count);
        return 0;
    }
}

SampleStats SampleBlock::GetStats(size_t start, size_t count, bool mayThrow) const
{
    try {
        return DoGetStats(start, count);
    } catch (...) {
        if (mayThrow)
            throw;
        return {};
    }
}

SampleStats SampleBlock::GetStats(bool mayThrow) const
{
    try {
        return DoGetStats();
    } catch (...) {
        if (mayThrow)
            throw;
        return {};
    }
}

namespace {
SampleBlockFactory::FactoryMaker& InstalledMaker()
{
    static SampleBlockFactory::FactoryMaker maker;
    return maker;
}
} // namespace

SampleBlockFactory::~SampleBlockFactory() = default;

SampleBlockFactoryPtr SampleBlockFactory::Make(MarigoldProject& project)
{
    auto& maker = InstalledMaker();
    if (!maker)
        THROW_INCONSISTENCY_EXCEPTION;
    return maker(project);
}

SampleBlockFactory::FactoryMaker SampleBlockFactory::InstallFactoryMaker(FactoryMaker maker)
{
    auto previous = std::move(InstalledMaker());
    InstalledMaker() = std::move(maker);
    return previous;
}

SampleBlockPtr SampleBlockFactory::Announce(SampleBlockPtr block)
{
    if (!block)
        THROW_INCONSISTENCY_EXCEPTION;
    Publish({});
    return block;
}

SampleBlockPtr SampleBlockFactory::Create(constSamplePtr src, size_t numsamples, sampleFormat srcformat)
{
    return Announce(DoCreate(src, numsamples, srcformat));
}

SampleBlockPtr SampleBlockFactory::CreateSilent(size_t numsamples, sampleFormat srcformat)
{
    return Announce(DoCreateSilent(numsamples, srcformat));
}

SampleBlockPtr SampleBlockFactory::CreateFromXML(sampleFormat srcformat, const AttributesList& attrs)
{
    return Announce(DoCreateFromXML(srcformat, attrs));
}

SampleBlockPtr SampleBlockFactory::CreateFromId(sampleFormat srcformat, SampleBlockID id)
{
    return Announce(DoCreateFromId(srcformat, id));
}
