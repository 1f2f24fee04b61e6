#pragma once

/*! The wave track: a channel group of one (mono) or two (stereo) channels whose audio lives in
 clips, each clip holding one sequence per channel of the track.

 Guarantees:
 - Clips are kept in insertion order; queries that need time order sort a copy.
 - Edits that remove or add audio replace clips by edited copies and change the clip list only
   after every copy is made: an edit that throws part-way leaves the track as it was.
 - A message is published each time a clip enters the clip list, synchronously.
 - Main thread for edits and XML. Playback reads gain, pan and rate without a lock (each one
   32-bit field); a track is appended to by one thread at a time. */

#include "ClientData.h"
#include "Observer.h"
#include "SampleTrack.h"
#include "WaveClip.h"
#include "XMLMethodRegistry.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MarigoldProject;
class ProjectRate;
class WaveTrack;
class WaveClipChannel;
class TimeWarper;

//! Published when a clip enters a track's clip list
struct WaveTrackMessage
{
    enum Type : int {
        New = 0,
        Deserialized = 1,
        Inserted = 2,
    };
    WaveClipHolder pClip;
    Type type;
};

//! The settings a wave track keeps for all its channels
struct WaveTrackData final : ClientData::Cloneable<>
{
    std::unique_ptr<ClientData::Cloneable<>> Clone() const override;
    static WaveTrackData& Get(ChannelGroup& group);
    static const WaveTrackData& Get(const ChannelGroup& group);

    float gain { 1.0f };
    float pan { 0.0f };
    int rate { 44100 };
    double origin { 0.0 };
    sampleFormat format { floatSample };
};

//! One channel of a wave track; owns nothing and answers through its track
class WaveChannel final : public ::Channel, public WideSampleSequence
{
public:
    explicit WaveChannel(WaveTrack& owner);
    ~WaveChannel() override;

    WaveTrack& GetTrack() { return mOwner; }
    const WaveTrack& GetTrack() const { return mOwner; }

    AudioGraph::ChannelType GetChannelType() const override;
    size_t NChannels() const override { return 1; }
    float GetChannelGain(int channel) const override;
    bool ReadSamples(size_t iChannel, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
        sampleCount start, size_t len, bool backwards, fillFormat fill = fillZero, bool mayThrow = true,
        sampleCount* pNumWithinClips = nullptr) const override;
    double GetStartTime() const override;
    double GetEndTime() const override;
    double GetRate() const override;
    sampleFormat GetWidestFormat() const override;
    bool HasTrivialGainEnvelope() const override;
    void GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const override;

    //! The clip channels of this channel, one per clip, in clip-list order
    std::vector<std::shared_ptr<WaveClipChannel>> Intervals() const;
    //! Null past the end
    std::shared_ptr<WaveClipChannel> GetInterval(size_t iInterval) const;

    //! False when a covered clip is stretched or pitch-shifted; then nothing is written
    bool SetSamples(constSamplePtr buffer, sampleFormat format, sampleCount start, size_t len,
        sampleFormat effectiveFormat = floatSample);
    std::vector<SampleView> GetSampleView(double t0, double t1, bool mayThrow = true) const;

    bool Append(constSamplePtr buffer, sampleFormat format, size_t len, unsigned int stride = 1,
        sampleFormat effectiveFormat = floatSample);
    bool AppendSamples(constSamplePtr buffer, sampleFormat format, size_t len);

protected:
    ChannelGroup& OwningGroup() override;

private:
    WaveTrack& mOwner;
};

class WaveTrack final : public WritableSampleTrack, public Observer::Publisher<WaveTrackMessage>
{
    struct CreateToken
    {
        explicit CreateToken() = default;
    };

public:
    using Holder = std::shared_ptr<WaveTrack>;
    using ProgressCallback = std::function<void(sampleCount)>;
    //! Told the fraction done, from 0 to 1
    using FractionProgress = std::function<void(double)>;

    static const TrackTypeInfo& ClassTypeInfo();
    static const TrackTypeInfo& StaticTypeInfo() { return ClassTypeInfo(); }

    //! A mono track with every attachment built, outside any project factory
    static Holder Create(const SampleBlockFactoryPtr& factory, sampleFormat format, double rate);

    WaveTrack(CreateToken, const SampleBlockFactoryPtr& factory, sampleFormat format, double rate);
    ~WaveTrack() override;

    // Type information and channels
    const TrackTypeInfo& GetTypeInfo() const override;
    void CreateRight();
    size_t ChannelCount() const override { return mRightChannel ? 2 : 1; }
    size_t NChannels() const override { return ChannelCount(); }
    std::shared_ptr<::Channel> ChannelAt(size_t index) const override;
    std::shared_ptr<WaveChannel> GetChannel(size_t index) const;
    size_t IntervalCount() const override { return mClips.size(); }
    std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t index) const override;
    AudioGraph::ChannelType GetChannelType() const override;

    // Copies and channel layout
    //! Same settings and attachments, no clips, origin 0; the given factory, else this track's
    Holder EmptyCopy(size_t nChannels, const SampleBlockFactoryPtr& factory = {}) const;
    //! How an empty copy holds the real-time effect states of its source
    enum class EffectStates : int {
        //! Shared with the source: the effects fill tracks so
        Shared = 0,
        //! Copies of its own, which change apart from the source's
        Copied = 1,
    };
    //! Same channels, settings and attachments, no clips; the given factory, else this track's
    Holder EmptyCopy(const SampleBlockFactoryPtr& factory, EffectStates mode) const;
    Track::Holder EmptyCopy() const override;
    void Init(const WaveTrack& other);
    Holder DuplicateWithOtherTempo(double newTempo) const;
    Holder MakePendingCopy() const;
    //! Two new mono tracks added to this track's list for a stereo track; else this track
    std::vector<Holder> SplitChannels();
    void DiscardRightChannel();
    void SwapChannels();
    void EraseChannelAttachments(size_t index);
    void MergeChannelAttachments(WaveTrack&& other);

    // Clip list
    //! False when an empty clip (not a placeholder) is refused
    bool InsertClip(WaveClipHolder clip, bool newClip, bool allowEmpty = false);
    const WaveClipHolders& GetClips() const { return mClips; }
    bool HasNoClips() const { return mClips.empty(); }
    WaveClipHolder GetClip(size_t index);
    WaveClipConstHolder GetClip(size_t index) const;
    size_t GetClipIndex(const WaveClip* clip) const;
    WaveClipHolder GetClipAtTime(double t) const;
    bool SplitsAnyClipAt(double t) const;
    bool IsEmpty(double t0, double t1) const;
    bool HasClipNamed(const wxString& name) const;
    //! Clips by play start; equal starts keep no particular order
    WaveClipHolders SortedClipArray() const;
    WaveClipHolders GetSortedClips() const { return SortedClipArray(); }
    WaveClipHolder GetSortedClip(size_t index) const;
    //! Of the clips holding t, the last by play start
    WaveClipHolder GetLatestClipAtTime(double t) const;
    WaveClipHolders GetClipsIntersecting(double t0, double t1) const;
    bool HasNoOverlappingClips() const;
    //! Whether the moving clips can shift by amount without overlapping the others; with
    //! allowed, the largest shift towards amount that fits (0 when none)
    bool CanOffsetClips(const std::vector<WaveClip*>& movingClips, double amount, double* allowedAmount = nullptr) const;
    //! Whether the candidate fits after adjusting the slide by at most the tolerance
    bool CanInsertClip(const WaveClip& candidate, double& slideBy, double tolerance) const;
    WaveClipHolder GetAdjacentClip(const WaveClip& clip, PlaybackDirection direction) const;
    void RemoveClip(const WaveClipHolder& clip);
    void RemoveClip(size_t index);
    void ReplaceClip(const WaveClipHolder& oldClip, const WaveClipHolder& newClip);
    wxString MakeNewClipName() const;
    wxString MakeClipCopyName(const wxString& originalName) const;

    // Rate, format, gain, pan, position
    double GetRate() const override;
    void DoSetRate(double rate);
    void SetRate(double rate);
    void Resample(int rate, const ProgressCallback& progress = {});
    sampleFormat GetSampleFormat() const override;
    void ConvertToSampleFormat(sampleFormat format, const ProgressCallback& progress = {});
    sampleFormat GetWidestFormat() const override;
    bool HasTrivialGainEnvelope() const override;
    float GetGain() const;
    void SetGain(float gain);
    float GetPan() const;
    void SetPan(float pan);
    float GetChannelGain(int channel) const override;
    void MoveTo(double t) override;
    void ShiftBy(double t0, double delta) override;
    double GetOrigin() const;
    static double ProjectNyquistFrequency(const MarigoldProject& project);

    // Clip creation, append and flush
    WaveClipHolder DoCreateClip(double offset, const wxString& name) const;
    WaveClipHolder CreateClip(
        double offset, const wxString& name = {}, const WaveClip* toCopy = nullptr, bool copyCutlines = true);
    WaveClipHolder CopyClip(const WaveClip& toCopy, bool copyCutlines);
    WaveClipHolder NewestOrNewClip();
    WaveClipHolder RightmostOrNewClip();
    WaveClipHolder GetLeftmostClip() const;
    WaveClipHolder GetRightmostClip() const;
    bool Append(size_t iChannel, constSamplePtr buffer, sampleFormat format, size_t len, unsigned int stride = 1,
        sampleFormat effectiveFormat = floatSample) override;
    void Flush() override;
    size_t GetMaxBlockSize() const;
    //! The largest block of the newest clip; a track without clips gets an empty one
    size_t GetIdealBlockSize();
    size_t GetBestBlockSize(sampleCount t) const;
    const SampleBlockFactoryPtr& GetSampleBlockFactory() const { return mpFactory; }

    //! Whether a clip intersecting [t0, t1] is stretched or pitch-shifted
    bool HasPitchOrSpeed(double t0, double t1) const;

    // Rendering pitch and speed
    /*! The clip itself when it is neither stretched nor pitch-shifted, else a new plain clip of
     what it plays, at the same place, with a new id and no cut lines. The clip is widened while it
     renders and given back its play region however the rendering ends. */
    static WaveClipHolder GetRenderedCopy(const WaveClipHolder& clip, const FractionProgress& progress,
        const SampleBlockFactoryPtr& factory, sampleFormat format);
    //! Renders every clip, then replaces each by its rendering under the same name
    void ApplyPitchAndSpeedOnIntervals(const WaveClipHolders& clips, const FractionProgress& progress);
    //! Renders the stretched or pitch-shifted audio of the range (the whole track without one),
    //! splitting clips at its ends; a failure leaves the track as it was
    void ApplyPitchAndSpeed(std::optional<std::pair<double, double>> range, const FractionProgress& progress);

    // Copying and clearing
    Track::Holder Copy(double t0, double t1, bool forClipboard = true) const override;
    Track::Holder Clone(bool backup) const override;
    Track::Holder Cut(double t0, double t1) override;
    void Clear(double t0, double t1) override;
    void Clear(double t0, double t1, bool moveClips);
    Holder Cut(double t0, double t1, bool moveClips);
    void SplitDelete(double t0, double t1);
    Track::Holder SplitCut(double t0, double t1);
    void ClearAndAddCutLine(double t0, double t1);
    void HandleClear(double t0, double t1, bool addCutLines, bool split, bool moveClips, bool clearByTrimming);
    void Trim(double t0, double t1);
    std::pair<WaveClipHolder, WaveClipHolder> SplitAt(double t);
    void Split(double t0, double t1);
    void InsertSilence(double t, double len) override;

    //! Cuts out every run of digital silence of at least 0.01 s inside [t0, t1], all channels
    //! together, leaving the audio on either side in place as separate clips
    void Disjoin(double t0, double t1);

    // Joining and merging
    //! Joins the clips meeting [t0, t1] into one, gaps as silence, with one rebuilt envelope.
    //! Clips differing in pitch or speed are left alone unless rendered.
    //! With renderPitchAndSpeed such clips are rendered first and then joined; a failure leaves
    //! the track as it was
    void Join(double t0, double t1, const FractionProgress& progress = {}, bool renderPitchAndSpeed = false);
    //! Appends clip i2 to clip i1 (clip-list indices); false, changing nothing, when either is
    //! missing or they differ in pitch or speed
    bool MergeClips(size_t i1, size_t i2);

    // Pasting
    Track::Holder MakePasteTarget(MarigoldProject& project, TrackList& list) const override;
    void Paste(double t0, const Track& src) override;
    void Paste(double t0, const WaveTrack& src, bool moveClips);
    //! The source brought to this track's tempo first
    void PasteWaveTrack(double t0, const WaveTrack& src, bool merge, bool moveClips);
    void PasteWaveTrackAtSameTempo(double t0, const WaveTrack& other, bool merge, bool moveClips);
    //! Replaces [t0, t1] by the source; preserve restores split lines, names and cut lines, merge
    //! joins the pasted audio to the clips it touches. Throws leaving the track as it was.
    void ClearAndPaste(double t0, double t1, const WaveTrack& src, bool preserve = true, bool merge = true,
        const TimeWarper* effectWarper = nullptr, bool clearByTrimming = false);
    void ClearAndPasteAtSameTempo(double t0, double t1, const WaveTrack& src, bool preserve, bool merge,
        const TimeWarper* effectWarper, bool clearByTrimming);
    void Silence(double t0, double t1) override;
    //! Zeroes [t0, t1] in every clip, rendering the stretched clips of the range first; a failure
    //! leaves the track as it was
    void Silence(double t0, double t1, const FractionProgress& progress);

    // Reading
    bool ReadSamples(size_t iChannel, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
        sampleCount start, size_t len, bool backwards, fillFormat fill = fillZero, bool mayThrow = true,
        sampleCount* pNumWithinClips = nullptr) const override;
    void GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const override;
    sampleCount GetVisibleSampleCount() const;
    double GetStartTime() const override;
    double GetEndTime() const override;
    const ChannelGroup* GetChannelGroup() const override { return this; }
    bool GetSolo() const override { return PlayableTrack::GetSolo(); }
    bool GetMute() const override { return PlayableTrack::GetMute(); }

    // Channel writing
    bool SetFloats(const float* const* buffers, sampleCount start, size_t len,
        sampleFormat effectiveFormat = floatSample);
    void RepairChannels() override;
    long long GetTrackId() const override { return GetId(); }

    // Channel layout and consistency on load
    bool LinkConsistencyFix(bool doFix = true) override;
    //! Joins the next track of the list into this one as right channel, clip by clip
    void ZipClips(bool mustAlign = true);
    Holder MonoToStereo();
    //! False when cancelled; the track is then as it was
    bool MixDownToMono(const std::function<void(double)>& progress, const std::function<bool()>& cancelled);
    bool MatchClipsToChannelCount(const std::function<void(double)>& progress, const std::function<bool()>& cancelled);
    std::optional<TranslatableString> GetOpeningError() const override;

    // The project document
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    void HandleXMLEndTag(const std::string_view& tag) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;
    void WriteXML(XMLWriter& writer) const override;
    void SetLegacyFormat(sampleFormat format) { mLegacyFormat = format; }
    sampleFormat GetLegacyFormat() const { return mLegacyFormat; }
    int GetLegacyRate() const { return mLegacyRate; }
    //! The consistency fix applies the pending values, then calls this
    void ClearLegacyRate() { mLegacyRate = 0; }
    bool LegacyRatesAgree() const;
    bool LegacyFormatsAgree() const;

private:
    //! Runs an edit that changes clips in place; when it throws, the clip list and the samples and
    //! trims of every clip are put back
    void AllOrNothing(const std::function<void()>& edit);
    //! Joins these clips of equal pitch and speed, in clip-list order
    void JoinClips(const WaveClipHolders& clips);
    //! The core insertion rule; with backup no clip is refused for being empty
    bool InsertClip(WaveClipHolders& clips, WaveClipHolder clip, bool newClip, bool backup, bool allowEmpty);
    bool ReadOneChannel(size_t iChannel, samplePtr buffer, sampleFormat format, sampleCount start, size_t len,
        bool backwards, fillFormat fill, bool mayThrow, sampleCount* pNumWithinClips) const;
    void DoSetGain(float gain);
    void DoSetPan(float pan);
    void WriteOneXML(size_t iChannel, size_t nChannels, XMLWriter& writer) const;
    //! The tracks of this track's legacy group: the leader and those linked to it
    std::vector<const WaveTrack*> LegacyGroup() const;
    void ApplyLegacyValues();
    //! A one-channel clip at the rate and format read from the file
    WaveClipHolder NewLegacyClip() const;

    friend class WaveChannel;
    friend class WaveTrackFactory;

    WaveChannel mLeftChannel;
    std::optional<WaveChannel> mRightChannel;
    WaveClipHolders mClips;
    int mLegacyRate { 0 };
    sampleFormat mLegacyFormat { sampleFormat(0) };
    SampleBlockFactoryPtr mpFactory;
    double mLegacyProjectOffset { 0.0 };
};

//! The per-project maker of wave tracks
class WaveTrackFactory final : public ClientData::Base
{
public:
    static WaveTrackFactory& Get(MarigoldProject& project);
    static const WaveTrackFactory& Get(const MarigoldProject& project);

    WaveTrackFactory(const ProjectRate& rate, const SampleBlockFactoryPtr& factory);
    WaveTrackFactory(const WaveTrackFactory&) = delete;
    WaveTrackFactory& operator=(const WaveTrackFactory&) = delete;

    const SampleBlockFactoryPtr& GetSampleBlockFactory() const { return mpFactory; }

    WaveTrack::Holder CreateMono(sampleFormat format, double rate) const;
    WaveTrack::Holder CreateMono() const;
    //! Two channels give one stereo track, any other count that many mono tracks
    std::shared_ptr<TrackList> Create(size_t nChannels, sampleFormat format, double rate) const;
    std::shared_ptr<TrackList> Create(size_t nChannels = 1) const;
    WaveTrack::Holder CreateTrack(size_t nChannels, sampleFormat format, double rate) const;
    WaveTrack::Holder CreateTrack(size_t nChannels = 1) const;
    //! The prototype's empty copy over this factory's blocks
    WaveTrack::Holder Create(size_t nChannels, const WaveTrack& proto) const;

private:
    WaveTrack::Holder DoCreate(size_t nChannels, sampleFormat format, double rate) const;

    const ProjectRate& mRate;
    SampleBlockFactoryPtr mpFactory;
};

//! The name of a new audio track, from "/GUI/TrackNames/DefaultTrackName"
wxString GetDefaultAudioTrackName();
