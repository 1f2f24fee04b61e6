#pragma once

#include "ClientData.h"
#include "NumericConverterFormats.h"
#include "NumericFormatID.h"
#include "Observer.h"

class MarigoldProject;

struct ProjectNumericFormatsEvent
{
    enum Type {
        SelectionFormatChanged = 0,
        AudioTimeFormatChanged = 1,
        FrequencyFormatChanged = 2,
        BandwidthFormatChanged = 3,
    } type;
    NumericFormatID oldValue;
    NumericFormatID newValue;
};

/*! The formats a project's selection, audio time, frequency and bandwidth displays use. They start
 from the preferences; all but the audio time format are kept in the project file. Every change is
 published to subscribers. Used on the main thread. */
class ProjectNumericFormats final : public ClientData::Base, public Observer::Publisher<ProjectNumericFormatsEvent>
{
public:
    //! The project's instance, made on first use
    static ProjectNumericFormats& Get(MarigoldProject& project);
    static const ProjectNumericFormats& Get(const MarigoldProject& project);

    explicit ProjectNumericFormats(const MarigoldProject& project);
    ~ProjectNumericFormats() override;

    ProjectNumericFormats(const ProjectNumericFormats&) = delete;
    ProjectNumericFormats& operator=(const ProjectNumericFormats&) = delete;

    NumericFormatID GetSelectionFormat() const { return mSelectionFormat; }
    NumericFormatID GetAudioTimeFormat() const { return mAudioTimeFormat; }
    NumericFormatID GetFrequencySelectionFormatName() const { return mFrequencySelectionFormatName; }
    NumericFormatID GetBandwidthSelectionFormatName() const { return mBandwidthSelectionFormatName; }

    //! A different value is stored and published; an equal one changes nothing
    void SetSelectionFormat(const NumericFormatID& format);
    void SetAudioTimeFormat(const NumericFormatID& format);
    void SetFrequencySelectionFormatName(const NumericFormatID& format);
    void SetBandwidthSelectionFormatName(const NumericFormatID& format);

    //! LookupFormat in the context of this project
    NumericFormatSymbol LookupFormat(const NumericConverterType& type, const NumericFormatID& id) const;

private:
    void Change(NumericFormatID& field, const NumericFormatID& value, ProjectNumericFormatsEvent::Type type);

    const MarigoldProject& mProject;

    NumericFormatID mSelectionFormat;
    NumericFormatID mFrequencySelectionFormatName;
    NumericFormatID mBandwidthSelectionFormatName;
    NumericFormatID mAudioTimeFormat;
};
