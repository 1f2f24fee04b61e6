// Label files other programs read and write: ffmpeg converts the subtitles Marigold writes and
// Marigold reads the SubRip ffmpeg writes.
#include "LabelTrack.h"

#include "IniSettings.h"
#include "RecordingBasicUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/textfile.h>

namespace {

struct Cue
{
    double t0, t1;
    const char* title;
    //! As read back: line breaks become spaces
    const char* readTitle;
};

const Cue Cues[] = {
    { 0.5, 1.25, "Hello", "Hello" },
    { 2, 2, "A point & an ampersand", "A point & an ampersand" },
    { 3.001, 7.999, "Two\n\nlines", "Two lines" },
    { 61.5, 3725.5, "Caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC", "Caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC" },
    { 90000, 90001.5, "Past a day", "Past a day" },
};

class FfmpegLabelFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        list = TrackList::Create(nullptr);
        track = list->Add(std::make_shared<LabelTrack>());
        for (const auto& cue : Cues)
            track->AddLabel(SelectedRegion(cue.t0, cue.t1), wxString::FromUTF8(cue.title));
    }

    std::string Write(LabelFileFormat format, const std::string& name)
    {
        const auto path = folder / name;
        wxTextFile file;
        EXPECT_TRUE(file.Create(wxString::FromUTF8(path)));
        track->WriteToTextFile(file, format);
        EXPECT_TRUE(file.Write(wxTextFileType_Unix));
        return path;
    }

    void Convert(const std::string& from, const std::string& to)
    {
        const auto command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + from + "' '" + to + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void ExpectAllCues(const std::string& path)
    {
        wxTextFile file;
        ASSERT_TRUE(file.Open(wxString::FromUTF8(path)));
        auto read = list->Add(std::make_shared<LabelTrack>());
        read->ReadFromTextFile(file, LabelFileFormat::SubRip);
        EXPECT_TRUE(ui.messageBoxes.empty());
        ASSERT_EQ(read->GetNumLabels(), static_cast<int>(std::size(Cues)));
        for (size_t i = 0; i < std::size(Cues); ++i) {
            const auto* label = read->GetLabel(static_cast<int>(i));
            EXPECT_NEAR(label->GetT0(), Cues[i].t0, 0.0005) << i;
            EXPECT_NEAR(label->GetT1(), Cues[i].t1, 0.0005) << i;
            EXPECT_EQ(label->title.utf8_string(), Cues[i].readTitle) << i;
        }
    }

    testsupport::InstalledIniSettings settings;
    testsupport::RecordingBasicUI ui;
    testsupport::TempFolder folder;
    std::shared_ptr<TrackList> list;
    std::shared_ptr<LabelTrack> track;
};

TEST_F(FfmpegLabelFiles, SubRipSurvivesFfmpeg)
{
    const auto written = Write(LabelFileFormat::SubRip, "labels.srt");
    const auto converted = folder / "converted.srt";
    Convert(written, converted);
    ExpectAllCues(converted);
}

TEST_F(FfmpegLabelFiles, WebVTTSurvivesFfmpeg)
{
    const auto written = Write(LabelFileFormat::WebVTT, "labels.vtt");
    const auto converted = folder / "converted.srt";
    Convert(written, converted);
    ExpectAllCues(converted);
}

} // namespace
