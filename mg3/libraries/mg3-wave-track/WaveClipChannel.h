#pragma once

#include "WaveClip.h"

/*! The view of one channel of a clip: no data of its own, everything forwarded to the clip with
 the channel index. The clip must outlive the view. Spectrogram workers read clips through views
 while the main thread leaves the clip alone. */
class WaveClipChannel final : public ChannelInterval, public ClipTimes
{
public:
    WaveClipChannel(WaveClip& clip, size_t iChannel)
        : mClip(clip)
        , mChannelIndex(iChannel)
    { }
    ~WaveClipChannel() override;

    WaveClip& GetClip() { return mClip; }
    const WaveClip& GetClip() const { return mClip; }
    size_t GetChannelIndex() const { return mChannelIndex; }

    Envelope& GetEnvelope() { return mClip.GetEnvelope(); }
    const Envelope& GetEnvelope() const { return mClip.GetEnvelope(); }
    Sequence& GetSequence() { return *mClip.GetSequence(mChannelIndex); }
    const Sequence& GetSequence() const { return *mClip.GetSequence(mChannelIndex); }
    const BlockArray* GetSequenceBlockArray() const { return mClip.GetSequenceBlockArray(mChannelIndex); }
    constSamplePtr GetAppendBuffer() const { return mClip.GetAppendBuffer(mChannelIndex); }
    size_t GetAppendBufferLen() const { return mClip.GetAppendBufferLen(mChannelIndex); }

    SampleView GetSampleView(sampleCount start, size_t length, bool mayThrow) const
    {
        return mClip.GetSampleView(mChannelIndex, start, length, mayThrow);
    }
    SampleView GetSampleViewForTimes(double t0, double t1, bool mayThrow) const
    {
        return mClip.GetSampleViewForTimes(mChannelIndex, t0, t1, mayThrow);
    }
    bool GetSamples(samplePtr buffer, sampleFormat format, sampleCount start, size_t len, bool mayThrow = true) const
    {
        return mClip.GetSamples(mChannelIndex, buffer, format, start, len, mayThrow);
    }
    void SetSamples(constSamplePtr buffer, sampleFormat format, sampleCount start, size_t len,
        sampleFormat effectiveFormat)
    {
        mClip.SetSamples(mChannelIndex, buffer, format, start, len, effectiveFormat);
    }
    std::pair<float, float> GetMinMax(double t0, double t1, bool mayThrow) const
    {
        return mClip.GetMinMax(mChannelIndex, t0, t1, mayThrow);
    }
    float GetRMS(double t0, double t1, bool mayThrow) const { return mClip.GetRMS(mChannelIndex, t0, t1, mayThrow); }
    void WriteXML(XMLWriter& writer) const { mClip.WriteXML(mChannelIndex, writer); }

    double SamplesToTime(sampleCount s) const { return mClip.SamplesToTime(s); }
    bool HasPitchOrSpeed() const { return mClip.HasPitchOrSpeed(); }
    bool WithinPlayRegion(double t) const { return mClip.WithinPlayRegion(t); }
    bool IntersectsPlayRegion(double t0, double t1) const { return mClip.IntersectsPlayRegion(t0, t1); }
    double GetTrimLeft() const { return mClip.GetTrimLeft(); }
    double GetTrimRight() const { return mClip.GetTrimRight(); }
    sampleCount GetPlayStartSample() const { return mClip.GetPlayStartSample(); }
    sampleCount GetPlayEndSample() const { return mClip.GetPlayEndSample(); }
    double GetPlayEndTimeExcludingAppendBuffer() const { return mClip.GetPlayEndTimeExcludingAppendBuffer(); }
    double GetPlayDuration() const { return GetPlayEndTime() - GetPlayStartTime(); }

    sampleCount GetVisibleSampleCount() const override { return mClip.GetVisibleSampleCount(); }
    int GetRate() const override { return mClip.GetRate(); }
    double GetPlayStartTime() const override { return mClip.GetPlayStartTime(); }
    double GetPlayEndTime() const override { return mClip.GetPlayEndTime(); }
    sampleCount TimeToSamples(double time) const override { return mClip.TimeToSamples(time); }
    double GetStretchRatio() const override { return mClip.GetStretchRatio(); }

private:
    WaveClip& mClip;
    const size_t mChannelIndex;
};
