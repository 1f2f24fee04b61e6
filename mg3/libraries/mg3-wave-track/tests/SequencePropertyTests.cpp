// Random edit scripts on a sequence, checked after every step against a flat vector of samples and
// the sequence's own consistency check. Storage failures are injected on some steps: the edit must
// then either complete or leave the sequence exactly as it was.
#include "MemorySampleBlockFactory.h"
#include "SequenceTestSupport.h"
#include "TestChecks.h"

#include "Dither.h"
#include "InconsistencyException.h"

#include <gtest/gtest.h>

#include <random>

namespace {
class SmallBlocks
{
public:
    explicit SmallBlocks(size_t bytes)
        : mPrevious(Sequence::GetMaxDiskBlockSize())
    {
        Sequence::SetMaxDiskBlockSize(bytes);
    }
    ~SmallBlocks() { Sequence::SetMaxDiskBlockSize(mPrevious); }

private:
    size_t mPrevious;
};

struct Model
{
    std::vector<float> samples;
    std::vector<float> pending; // in the append buffer
};

void RunScript(unsigned seed, int steps)
{
    SmallBlocks small(4096); // 1024 float samples, 2048 of 16-bit
    std::mt19937 random(seed);
    auto pick = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };

    auto factory = FailingSampleBlockFactory::Make();
    auto otherFactory = MemorySampleBlockFactory::Make();
    auto sequence = std::make_unique<Sequence>(factory, SampleFormats(int16Sample, floatSample));
    Model model;
    int next = 1;
    auto fresh = [&](size_t n) {
        auto v = GridRamp(n, next);
        next += int(n);
        return v;
    };

    auto makeSource = [&](size_t len, bool otherOne) {
        SampleBlockFactoryPtr source = otherOne ? SampleBlockFactoryPtr(otherFactory) : SampleBlockFactoryPtr(factory);
        auto src = std::make_unique<Sequence>(source, sequence->GetSampleFormats());
        const auto data = fresh(len);
        src->Append(AsSamples(data), floatSample, len, 1, int16Sample);
        src->Flush();
        return std::make_pair(std::move(src), data);
    };

    for (int step = 0; step < steps; ++step) {
        const long long n = sequence->GetNumSamples().as_long_long();
        ASSERT_EQ(n, (long long)model.samples.size());
        const auto before = model;
        const auto blocksBefore = sequence->GetBlockArray();
        const auto formatsBefore = sequence->GetSampleFormats();
        const int op = int(pick(0, 9));
        const bool inject = op != 0 && pick(0, 7) == 0;
        auto armFailure = [&] {
            if (inject)
                factory->FailCreateAfter(size_t(pick(1, 3)));
        };
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op);
        try {
            switch (op) {
            case 0: { // append, sometimes interleaved
                const size_t len = size_t(pick(1, 3000));
                const size_t stride = size_t(pick(1, 2));
                const auto data = fresh(len * stride);
                sequence->Append(AsSamples(data), floatSample, len, stride, int16Sample);
                for (size_t i = 0; i < len; ++i)
                    model.pending.push_back(data[i * stride]);
                // Whatever became blocks moved from the buffer into the samples
                const size_t moved = model.pending.size() - sequence->GetAppendBufferLen();
                model.samples.insert(model.samples.end(), model.pending.begin(), model.pending.begin() + moved);
                model.pending.erase(model.pending.begin(), model.pending.begin() + moved);
                break;
            }
            case 1:
                armFailure();
                sequence->Flush();
                model.samples.insert(model.samples.end(), model.pending.begin(), model.pending.end());
                model.pending.clear();
                break;
            case 2:
            case 9: { // paste a sequence of this factory or another one; op 9 pastes many blocks
                auto [src, data] = makeSource(size_t(op == 9 ? pick(5000, 12000) : pick(1, 3000)), pick(0, 1));
                const auto at = pick(0, n);
                armFailure();
                sequence->Paste(at, src.get());
                model.samples.insert(model.samples.begin() + at, data.begin(), data.end());
                break;
            }
            case 3:
            case 8: { // delete
                if (n == 0)
                    break;
                const auto start = pick(0, n - 1);
                const auto len = op == 8 ? n - start : pick(0, std::min<long long>(n - start, 2500));
                armFailure();
                sequence->Delete(start, len);
                model.samples.erase(model.samples.begin() + start, model.samples.begin() + start + len);
                break;
            }
            case 4: { // silence
                const auto at = pick(0, n);
                const auto len = pick(0, 2500);
                armFailure();
                sequence->InsertSilence(at, len);
                model.samples.insert(model.samples.begin() + at, size_t(len), 0.f);
                break;
            }
            case 5: { // set samples from a float or 16-bit buffer, or silence
                if (n == 0)
                    break;
                const auto start = pick(0, n - 1);
                const auto len = pick(1, std::min<long long>(n - start, 2500));
                const auto data = fresh(size_t(len));
                const int kind = int(pick(0, 2));
                std::vector<short> shorts(data.size());
                CopySamples(AsSamples(data), floatSample, reinterpret_cast<samplePtr>(shorts.data()), int16Sample,
                    data.size(), DitherType::none);
                armFailure();
                if (kind == 0)
                    sequence->SetSamples(AsSamples(data), floatSample, start, len, int16Sample);
                else if (kind == 1)
                    sequence->SetSamples(reinterpret_cast<constSamplePtr>(shorts.data()), int16Sample, start, len,
                        int16Sample);
                else
                    sequence->SetSilence(start, len);
                for (long long i = 0; i < len; ++i)
                    model.samples[size_t(start + i)] = kind == 2 ? 0.f : data[size_t(i)];
                break;
            }
            case 6: { // copy a range, check it, paste it back elsewhere
                if (n == 0)
                    break;
                const auto s0 = pick(0, n - 1);
                const auto s1 = pick(s0 + 1, n);
                const bool otherOne = pick(0, 1);
                armFailure();
                auto copy = sequence->Copy(otherOne ? SampleBlockFactoryPtr(otherFactory) : SampleBlockFactoryPtr(factory), s0, s1);
                ASSERT_TRUE(copy->ConsistencyCheck(wxT("copy"), false));
                const std::vector<float> slice(model.samples.begin() + s0, model.samples.begin() + s1);
                ASSERT_EQ(ReadAll(*copy), slice);
                if (!otherOne) {
                    const auto at = pick(0, n);
                    sequence->Paste(at, copy.get());
                    model.samples.insert(model.samples.begin() + at, slice.begin(), slice.end());
                }
                break;
            }
            case 7: { // format conversion; samples on the 16-bit grid convert exactly
                const sampleFormat formats[] = { int16Sample, int24Sample, floatSample };
                if (sequence->GetAppendBufferLen() > 0)
                    break; // the buffer holds samples of the stored format
                armFailure();
                sequence->ConvertToSampleFormat(formats[pick(0, 2)]);
                break;
            }
            }
        } catch (const SimulatedStorageFailure&) {
            ASSERT_TRUE(inject);
            model = before;
            ASSERT_EQ(sequence->GetSampleFormats(), formatsBefore);
            ASSERT_EQ(sequence->GetBlockArray().size(), blocksBefore.size());
            for (size_t i = 0; i < blocksBefore.size(); ++i)
                ASSERT_EQ(sequence->GetBlockArray()[i].sb, blocksBefore[i].sb);
        }
        factory->FailCreateAfter(0);
        ASSERT_TRUE(sequence->ConsistencyCheck(wxT("script"), false));
        ASSERT_EQ(sequence->GetAppendBufferLen(), model.pending.size());
        ASSERT_EQ(ReadAll(*sequence), model.samples);
        ASSERT_TRUE(sequence->GetBlockArray().empty() || sequence->GetBlockArray().back().sb->GetSampleCount() > 0);
    }
}
} // namespace

TEST(SequenceProperty, RandomEditScriptsMatchAFlatModel)
{
    for (unsigned seed = 1; seed <= 6; ++seed)
        RunScript(seed, 700);
}
