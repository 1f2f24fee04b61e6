#pragma once

/*! One clip of a wave track: a stretch of audio with one `Sequence` per channel, a gain envelope,
 trims that hide audio at either end, a rate, stretching and pitch state, a name, group, colour,
 selection, and cut lines (clips holding audio that a cut removed, restorable in place).

 Guarantees:
 - Every editing operation keeps the strong invariant: equal channel lengths, equal formats and
   factory, cut lines with the clip's channel count. An operation that throws leaves the samples
   and trims as they were (the transaction), and cut lines and envelope change only after every
   sample deletion has succeeded. Cut lines survive every layout change.
 - Edits run on the main thread. While recording, `AppendToChannels` runs on the thread that
   drains recorded input; callers keep editing and recording apart. `NewId` may be called on any
   thread.
 - The clip's listeners are told of every change of its audio (`WaveClipListener::MarkChanged`);
   stretching and pitch changes are published as events instead. */

#include "Channel.h"
#include "ClientData.h"
#include "ClipInterface.h"
#include "Observer.h"
#include "Sequence.h"
#include "XMLTagHandler.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Envelope;
class WaveClip;
class WaveClipChannel;
class XMLWriter;

using WaveClipHolder = std::shared_ptr<WaveClip>;
using WaveClipConstHolder = std::shared_ptr<const WaveClip>;
using WaveClipHolders = std::vector<WaveClipHolder>;

struct CentShiftChange
{
    int newValue = 0;
};

struct PitchAndSpeedPresetChange
{
    PitchAndSpeedPreset newValue = PitchAndSpeedPreset::Default;
};

struct StretchRatioChange
{
    double newValue = 1.0;
};

struct WaveClipDtorCalled
{
};

/*! An object attached to a clip that keeps data derived from it (waveform and spectrum caches).
 `MarkChanged` can be called on the recording thread while painting reads the listener on the
 main thread: implementations make that call safe (for example by setting an atomic flag). */
class WaveClipListener : public ClientData::Cloneable<WaveClipListener>
{
public:
    ~WaveClipListener() override;

    //! The clip's audio, layout or position changed
    virtual void MarkChanged() noexcept = 0;
    //! The clip was resampled: drop everything derived
    virtual void Invalidate() = 0;
    virtual void WriteXMLAttributes(XMLWriter& writer) const;
    //! An attribute the clip does not know; true claims it
    virtual bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView);
    //! Takes over the other clip's listener of the same kind as the second channel
    virtual void MakeStereo(WaveClipListener&& other, bool aligned);
    virtual void SwapChannels();
    //! Drops what is kept for that channel
    virtual void Erase(size_t index);
};

using WaveClipListeners
    = ClientData::Site<WaveClip, WaveClipListener, ClientData::CloneCopy, ClientData::UniquePtr>;

class WaveClip final : public ClipInterface,
                       public WideChannelGroupInterval,
                       public XMLTagHandler,
                       public WaveClipListeners,
                       public Observer::Publisher<CentShiftChange>,
                       public Observer::Publisher<PitchAndSpeedPresetChange>,
                       public Observer::Publisher<StretchRatioChange>,
                       public Observer::Publisher<WaveClipDtorCalled>
{
public:
    using Attachments = WaveClipListeners;
    using ProgressCallback = std::function<void(sampleCount)>;

    /*! Registers a kind of listener: every clip then has a slot for it, filled when its owner
     first asks (Attachments::Get). Registrations are made during static initialisation. */
    class ListenerRegistration
    {
    public:
        explicit ListenerRegistration(Attachments::DataFactory factory);
        ~ListenerRegistration();
        ListenerRegistration(const ListenerRegistration&) = delete;
        ListenerRegistration& operator=(const ListenerRegistration&) = delete;
        const Attachments::RegisteredFactory& Key() const { return mKey; }

    private:
        Attachments::RegisteredFactory mKey;
    };

    //! A new clip with one empty sequence per channel
    WaveClip(size_t width, const SampleBlockFactoryPtr& factory, sampleFormat format, int rate);
    //! A copy; with emptyCopy it has no sequences (the caller adds them)
    WaveClip(const WaveClip& orig, const SampleBlockFactoryPtr& factory, bool copyCutlines, bool emptyCopy);
    //! A copy whose trims hide everything outside t0..t1 (the hidden audio stays)
    WaveClip(const WaveClip& orig, const SampleBlockFactoryPtr& factory, bool copyCutlines, double t0, double t1);
    WaveClip(const WaveClip&) = delete;
    WaveClip& operator=(const WaveClip&) = delete;
    ~WaveClip() override;

    // Identity and plain properties
    //! Any thread: recording creates clips on the audio thread
    static long long NewId();
    long long GetId() const { return mId; }
    void SetId(long long id) { mId = id; }
    long long GetVersion() const { return mVersion; }
    const wxString& GetName() const { return mName; }
    void SetName(const wxString& name) { mName = name; }
    long long GetGroupId() const { return mGroupId; }
    void SetGroupId(long long id) { mGroupId = id; }
    int GetColorIndex() const { return mColorIndex; }
    void SetColorIndex(int index) { mColorIndex = index; }
    bool GetSelected() const { return mIsSelected; }
    void SetSelected(bool selected) { mIsSelected = selected; }
    bool GetIsPlaceholder() const { return mIsPlaceholder; }
    void SetIsPlaceholder(bool value) { mIsPlaceholder = value; }

    // Pitch and stretching
    bool SetCentShift(int cents);
    int GetCentShift() const override { return mCentShift; }
    [[nodiscard]] Observer::Subscription SubscribeToCentShiftChange(std::function<void(int)> cb) const override;
    void SetPitchAndSpeedPreset(PitchAndSpeedPreset preset);
    PitchAndSpeedPreset GetPitchAndSpeedPreset() const override { return mPitchAndSpeedPreset; }
    [[nodiscard]] Observer::Subscription SubscribeToPitchAndSpeedPresetChange(
        std::function<void(PitchAndSpeedPreset)> cb) const override;
    void SetRawAudioTempo(double tempo) { mRawAudioTempo = tempo; }
    void SetClipTempo(double tempo) { mClipTempo = tempo; }
    std::optional<double> GetRawAudioTempo() const { return mRawAudioTempo; }
    std::optional<double> GetClipTempo() const { return mClipTempo; }
    std::optional<double> GetProjectTempo() const { return mProjectTempo; }
    double GetClipStretchRatio() const { return mClipStretchRatio; }
    bool GetStretchToMatchProjectTempo() const { return mStretchToMatchProjectTempo; }
    void SetStretchToMatchProjectTempo(bool value);
    void OnProjectTempoChange(const std::optional<double>& oldTempo, double newTempo);
    void StretchLeftTo(double to);
    void StretchRightTo(double to);
    void StretchBy(double ratio);
    bool StretchRatioEquals(double value) const;
    bool HasPitchOrSpeed() const;
    bool HasEqualPitchAndSpeed(const WaveClip& other) const;

    // Time geometry (ClipTimes)
    sampleCount GetVisibleSampleCount() const override;
    int GetRate() const override { return mRate; }
    double GetPlayStartTime() const override;
    double GetPlayEndTime() const override;
    sampleCount TimeToSamples(double time) const override;
    double GetStretchRatio() const override;

    // ClipInterface
    SampleView GetSampleView(size_t ii, sampleCount start, size_t length, bool mayThrow = true) const override;
    size_t ChannelCount() const override { return mSequences.size(); }

    // WideChannelGroupInterval
    double Start() const override { return GetPlayStartTime(); }
    double End() const override { return GetPlayEndTime(); }
    //! Null for an index beyond the channels
    std::shared_ptr<ChannelInterval> ChannelAt(size_t index) const override;
    std::shared_ptr<WaveClipChannel> GetChannel(size_t index) const;

    double SnapToRate(double t) const;
    double SamplesToTime(sampleCount s) const;
    sampleCount GetNumSamples() const;
    sampleCount GetTotalSamples() const { return sampleCount(ChannelCount()) * GetNumSamples(); }
    size_t GetAppendBufferLen(size_t ii) const;
    constSamplePtr GetAppendBuffer(size_t ii) const;
    size_t GetMaxAppendBufferLen() const;
    Sequence* GetSequence(size_t ii) { return mSequences[ii].get(); }
    const Sequence* GetSequence(size_t ii) const { return mSequences[ii].get(); }
    const BlockArray* GetSequenceBlockArray(size_t ii) const;
    Envelope& GetEnvelope() { return *mEnvelope; }
    const Envelope& GetEnvelope() const { return *mEnvelope; }
    void SetEnvelope(std::unique_ptr<Envelope> p);
    const SampleBlockFactoryPtr& GetFactory() const;
    SampleFormats GetSampleFormats() const;
    size_t GetBestBlockSize(sampleCount t) const;
    size_t GetMaxBlockSize() const;
    size_t CountBlocks() const;
    double GetSequenceStartTime() const { return mSequenceOffset; }
    void SetSequenceStartTime(double startTime);
    double GetSequenceEndTime() const;
    sampleCount GetSequenceStartSample() const;
    void SetPlayStartTime(double time);
    void ShiftBy(double delta) noexcept;
    double GetPlayDuration() const { return GetPlayEndTime() - GetPlayStartTime(); }
    double GetPlayEndTimeExcludingAppendBuffer() const;
    sampleCount GetPlayStartSample() const;
    sampleCount GetPlayEndSample() const;
    bool IsEmpty() const;
    sampleCount TimeToSequenceSamples(double t) const;
    sampleCount CountSamples(double t0, double t1) const;
    bool TouchesNextClip(const WaveClip& next) const;
    void SetRate(int rate);
    void UpdateEnvelopeTrackLen();
    void MarkChanged() noexcept;
    void KeepOnClose();

    bool WithinPlayRegion(double t) const;
    bool StrictlyWithinPlayRegion(double t) const;
    bool BeforePlayRegion(double t) const;
    bool AtOrBeforePlayRegion(double t) const;
    bool AfterOrAtPlayRegion(double t) const;
    bool EntirelyWithinPlayRegion(double t0, double t1) const;
    bool PartlyWithinPlayRegion(double t0, double t1) const;
    bool CoversEntirePlayRegion(double t0, double t1) const;
    bool IntersectsPlayRegion(double t0, double t1) const;

    bool CheckInvariants() const;
    bool CheckStrongInvariants() const;
    bool RepairIfInconsistent();
    void PadChannelsToEqualLength();

    // Editing
    bool GetSamples(size_t ii, samplePtr buffer, sampleFormat format, sampleCount start, size_t len,
        bool mayThrow = true) const;
    bool GetSamplesAllChannels(
        samplePtr const* buffers, sampleFormat format, sampleCount start, size_t len, bool mayThrow = true) const;
    bool GetFloatAtTime(size_t ii, double t, float& value, bool mayThrow) const;
    SampleView GetSampleViewForTimes(size_t ii, double t0, double t1, bool mayThrow) const;
    std::pair<float, float> GetMinMax(size_t ii, double t0, double t1, bool mayThrow) const;
    float GetRMS(size_t ii, double t0, double t1, bool mayThrow) const;
    void SetSamples(size_t ii, constSamplePtr buffer, sampleFormat format, sampleCount start, size_t len,
        sampleFormat effectiveFormat);
    void SetFloatsFromTime(size_t ii, const float* buffer, size_t numFloats, sampleFormat effectiveFormat, double t);
    void SetSilence(sampleCount offset, sampleCount length);
    bool Append(constSamplePtr const* buffers, sampleFormat format, size_t len, unsigned int stride,
        sampleFormat effectiveFormat);
    //! The recording path: no guard, no transaction
    bool AppendToChannels(size_t iChannel, size_t nChannels, constSamplePtr const* buffers, sampleFormat format,
        size_t len, unsigned int stride, sampleFormat effectiveFormat);
    SampleBlockPtr AppendNewBlock(constSamplePtr buffer, sampleFormat format, size_t len, size_t ii = 0);
    void AppendSharedBlock(const SampleBlockPtr& pBlock);
    void Flush();

    class ClearSequenceFinisher;
    [[nodiscard]] ClearSequenceFinisher ClearSequence(double t0, double t1);
    void Clear(double t0, double t1);
    void ClearLeft(double t);
    void ClearRight(double t);
    void ClearAndAddCutLine(double t0, double t1);
    void AddCutLine(WaveClipHolder pClip);
    WaveClipHolders& GetCutLines() { return mCutLines; }
    const WaveClipHolders& GetCutLines() const { return mCutLines; }
    size_t NumCutLines() const { return mCutLines.size(); }
    bool FindCutLine(double cutLinePosition, double* cutLineStart = nullptr, double* cutLineEnd = nullptr) const;
    bool RemoveCutLine(double cutLinePosition);
    //! Puts a cut line's audio back; a cut line whose paste is refused stays
    void ExpandCutLine(double cutLinePosition);
    void OffsetCutLines(double t0, double len);
    bool Paste(double t0, const WaveClip& other);
    void InsertSilence(double t, double len, double* pEnvelopeValue = nullptr);
    void AppendSilence(double len, double envelopeValue);
    double GetTrimLeft() const { return mTrimLeft; }
    double GetTrimRight() const { return mTrimRight; }
    bool SetTrimLeft(double trim);
    bool SetTrimRight(double trim);
    void TrimLeft(double deltaTime);
    void TrimRight(double deltaTime);
    void TrimLeftTo(double to);
    void TrimRightTo(double to);
    void TrimQuarternotesFromRight(double quarters);
    void Resample(int rate, const ProgressCallback& progress = {});
    void ConvertToSampleFormat(sampleFormat format, const ProgressCallback& progress = {});
    std::vector<std::unique_ptr<Sequence>> GetEmptySequenceCopies() const;

    // Channel layout
    void MakeStereo(WaveClip&& other, bool mustAlign);
    void DuplicateChannelToStereo();
    std::shared_ptr<WaveClip> SplitChannels();
    void DiscardRightChannel();
    void SwapChannels();
    //! False when cancelled; the clip is then unchanged
    bool MixToMono(const std::function<void(double)>& progress, const std::function<bool()>& cancelled);
    void ShareSequencesOf(const WaveClip& other);

    // The project document
    void WriteXML(size_t ii, XMLWriter& xmlFile) const;
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    void HandleXMLEndTag(const std::string_view& tag) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

    //! A scope that puts back the sequences and trims when an operation throws
    class Transaction
    {
    public:
        explicit Transaction(WaveClip& clip);
        ~Transaction();
        void Commit() { committed = true; }

    private:
        WaveClip& clip;
        std::vector<std::shared_ptr<Sequence>> sequences;
        double mTrimLeft, mTrimRight;
        bool committed = false;
    };

    //! Pads unequal channels before an edit
    struct ConsistencyGuard
    {
        explicit ConsistencyGuard(WaveClip& clip) { clip.RepairIfInconsistent(); }
    };

    //! Completes a clear (cut lines and envelope) when committed and destroyed
    class ClearSequenceFinisher
    {
    public:
        ClearSequenceFinisher() = default;
        ClearSequenceFinisher(WaveClip* pClip, double t0, double t1, double clip_t0, double clip_t1)
            : pClip(pClip)
            , t0(t0)
            , t1(t1)
            , clip_t0(clip_t0)
            , clip_t1(clip_t1)
        { }
        ClearSequenceFinisher(ClearSequenceFinisher&& other) noexcept;
        ClearSequenceFinisher& operator=(ClearSequenceFinisher&& other) noexcept;
        ~ClearSequenceFinisher() noexcept;
        void Commit() { committed = true; }

    private:
        WaveClip* pClip = nullptr;
        double t0 {}, t1 {}, clip_t0 {}, clip_t1 {};
        bool committed = false;
    };

private:
    template<typename Message>
    Observer::Publisher<Message>& PublisherOf()
    {
        return *this;
    }
    void StretchCutLines(double ratioChange);
    void TransferSequence(WaveClip& origClip, WaveClip& newClip);
    void FixSplitCutlines(WaveClipHolders& myCutlines, WaveClipHolders& newCutlines);
    void RemoveAffectedCutLines(WaveClipHolders& cutLines, double t0, double t1, double shift) const;
    void MixCutLinesToMono();
    void JoinCutLines(WaveClipHolders&& otherCutLines);
    //! Present listeners, in slot order
    void ForEachListener(const std::function<void(WaveClipListener&)>& visit);
    //! The keys of the listener kinds, in registration (slot) order
    static std::vector<const Attachments::RegisteredFactory*>& ListenerKeys();

    long long mId;
    long long mVersion = 0;
    double mSequenceOffset = 0;
    double mTrimLeft = 0;
    double mTrimRight = 0;
    PitchAndSpeedPreset mPitchAndSpeedPreset = PitchAndSpeedPreset::Default;
    int mCentShift = 0;
    double mClipStretchRatio = 1.0;
    std::optional<double> mRawAudioTempo;
    std::optional<double> mClipTempo;
    std::optional<double> mProjectTempo;
    bool mStretchToMatchProjectTempo = true;
    int mRate;
    std::vector<std::shared_ptr<Sequence>> mSequences;
    std::unique_ptr<Envelope> mEnvelope;
    WaveClipHolders mCutLines;
    bool mIsPlaceholder = false;
    wxString mName;
    long long mGroupId = -1;
    int mColorIndex = 0;
    bool mIsSelected = false;
    //! While reading: the next "sequence" child takes the place of the constructor's empty one
    bool mReplaceFirstSequence = false;
};
