// The "waveclip" element of the project document.
#include "WaveClip.h"

#include "Envelope.h"
#include "XMLWriter.h"

#include <cmath>
#include <utility>

void WaveClip::WriteXML(size_t ii, XMLWriter& xmlFile) const
{
    // An emptied clip still carries its cut lines; only a clip with neither is left out
    if (GetTotalSamples() == 0 && mCutLines.empty())
        return;
    xmlFile.StartTag(wxT("waveclip"));
    xmlFile.WriteAttr(wxT("offset"), mSequenceOffset, 8);
    xmlFile.WriteAttr(wxT("trimLeft"), mTrimLeft, 8);
    xmlFile.WriteAttr(wxT("trimRight"), mTrimRight, 8);
    xmlFile.WriteAttr(wxT("centShift"), mCentShift);
    xmlFile.WriteAttr(wxT("pitchAndSpeedPreset"), static_cast<long long>(mPitchAndSpeedPreset));
    xmlFile.WriteAttr(wxT("clipStretchRatio"), mClipStretchRatio, 8);
    xmlFile.WriteAttr(wxT("clipStretchToMatchTempo"), mStretchToMatchProjectTempo);
    xmlFile.WriteAttr(wxT("name"), mName);
    xmlFile.WriteAttr(wxT("groupId"), mGroupId);
    xmlFile.WriteAttr(wxT("colorindex"), mColorIndex);
    xmlFile.WriteAttr(wxT("isSelected"), mIsSelected);
    if (mClipTempo)
        xmlFile.WriteAttr(wxT("clipTempo"), *mClipTempo, 8);
    if (mRawAudioTempo)
        xmlFile.WriteAttr(wxT("rawAudioTempo"), *mRawAudioTempo, 8);
    const_cast<WaveClip&>(*this).ForEachListener(
        [&](WaveClipListener& listener) { listener.WriteXMLAttributes(xmlFile); });

    mSequences[ii]->WriteXML(xmlFile);
    mEnvelope->WriteXML(xmlFile);
    // A damaged document can give a cut line fewer channels than its clip
    for (const auto& clip : mCutLines)
        if (ii < clip->ChannelCount())
            clip->WriteXML(ii, xmlFile);
    xmlFile.EndTag(wxT("waveclip"));
}

bool WaveClip::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag != "waveclip")
        return false;
    mReplaceFirstSequence = true;
    for (const auto& attribute : attrs) {
        // Named references rather than a structured binding: lambdas below capture them
        const auto& attr = attribute.first;
        const auto& value = attribute.second;
        double dblValue;
        long long longValue;
        bool boolValue;
        if (attr == "offset") {
            if (!value.GetDouble(dblValue))
                return false;
            SetSequenceStartTime(dblValue);
        } else if (attr == "trimLeft") {
            if (!value.GetDouble(dblValue))
                return false;
            SetTrimLeft(dblValue);
        } else if (attr == "trimRight") {
            if (!value.GetDouble(dblValue))
                return false;
            SetTrimRight(dblValue);
        } else if (attr == "centShift") {
            if (!value.GetDouble(dblValue) || !std::isfinite(dblValue) || std::abs(dblValue) > 2147483647.0)
                return false;
            mCentShift = int(dblValue);
        } else if (attr == "pitchAndSpeedPreset") {
            if (!value.GetLongLong(longValue))
                return false;
            mPitchAndSpeedPreset = PitchAndSpeedPreset(int(longValue));
        } else if (attr == "clipStretchRatio") {
            // Every time conversion divides by the ratio: only a positive number can be taken
            if (!value.GetDouble(dblValue) || !(dblValue > 0) || !std::isfinite(dblValue))
                return false;
            mClipStretchRatio = dblValue;
        } else if (attr == "clipStretchToMatchTempo") {
            if (!value.GetBool(boolValue))
                return false;
            mStretchToMatchProjectTempo = boolValue;
        } else if (attr == "name") {
            if (value.IsStringView())
                mName = value.ToWString();
        } else if (attr == "groupId") {
            if (!value.GetLongLong(longValue))
                return false;
            mGroupId = longValue;
        } else if (attr == "colorindex") {
            if (value.GetLongLong(longValue))
                SetColorIndex(int(longValue));
        } else if (attr == "isSelected" && value.GetBool(boolValue)) {
            SetSelected(boolValue);
        } else if (attr == "rawAudioTempo") {
            if (!value.GetDouble(dblValue))
                return false;
            if (dblValue == 0)
                mRawAudioTempo.reset();
            else
                mRawAudioTempo = dblValue;
        } else if (attr == "clipTempo") {
            if (!value.GetDouble(dblValue))
                return false;
            mClipTempo = dblValue;
        } else {
            bool claimed = false;
            ForEachListener([&](WaveClipListener& listener) {
                if (!claimed)
                    claimed = listener.HandleXMLAttribute(attr, value);
            });
        }
    }
    return true;
}

void WaveClip::HandleXMLEndTag(const std::string_view& tag)
{
    // The first "sequence" child already took the place of the constructor's sequence (so that a
    // document ending early leaves no extra channel); a clip read without any keeps it
    mReplaceFirstSequence = false;
    mSequences.shrink_to_fit();
    if (tag == "waveclip")
        UpdateEnvelopeTrackLen();
}

XMLTagHandler* WaveClip::HandleXMLChild(const std::string_view& tag)
{
    const auto& first = mSequences[0];
    if (tag == "sequence") {
        auto sequence = std::make_shared<Sequence>(first->GetFactory(), first->GetSampleFormats());
        if (std::exchange(mReplaceFirstSequence, false))
            mSequences[0] = std::move(sequence);
        else
            mSequences.push_back(std::move(sequence));
        return mSequences.back().get();
    }
    if (tag == "envelope")
        return mEnvelope.get();
    if (tag == "waveclip") {
        auto cutLine = std::make_shared<WaveClip>(1, first->GetFactory(), first->GetSampleFormats().Stored(), mRate);
        cutLine->SetId(NewId());
        mCutLines.push_back(cutLine);
        return cutLine.get();
    }
    return nullptr;
}
