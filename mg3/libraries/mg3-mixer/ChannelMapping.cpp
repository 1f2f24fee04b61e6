#include "ChannelMapping.h"

#include <algorithm>

ChannelMapping::ChannelMapping(unsigned numInputChannels, unsigned maxOutputChannels)
    : mNumInputChannels(numInputChannels)
    , mNumOutputChannels(std::min(numInputChannels, maxOutputChannels))
    , mMaxOutputChannels(maxOutputChannels)
    , mMap(numInputChannels, Row(maxOutputChannels, false))
{
    for (unsigned i = 0; i < mNumOutputChannels; ++i)
        mMap[i][i] = true;
}

ChannelMapping::ChannelMapping(const ChannelMapping& other)
    : mNumInputChannels(other.mNumInputChannels)
    , mNumOutputChannels(other.mNumOutputChannels)
    , mMaxOutputChannels(other.mMaxOutputChannels)
    , mMap(other.mNumInputChannels, Row(other.mMaxOutputChannels, false))
{
    CopyFlags(other);
}

ChannelMapping& ChannelMapping::operator=(const ChannelMapping& other)
{
    if (this != &other) {
        mNumInputChannels = other.mNumInputChannels;
        mNumOutputChannels = other.mNumOutputChannels;
        mMaxOutputChannels = other.mMaxOutputChannels;
        mMap.assign(mNumInputChannels, Row(mMaxOutputChannels, false));
        CopyFlags(other);
    }
    return *this;
}

ChannelMapping::ChannelMapping(const ChannelMapping& other, const std::vector<bool>& selected)
    : mNumInputChannels(0)
    , mNumOutputChannels(other.mNumOutputChannels)
    , mMaxOutputChannels(other.mMaxOutputChannels)
{
    const size_t n = std::min<size_t>(selected.size(), other.mNumInputChannels);
    for (size_t i = 0; i < n; ++i) {
        if (!selected[i])
            continue;
        Row row(mMaxOutputChannels, false);
        std::copy_n(other.mMap[i].begin(), mNumOutputChannels, row.begin());
        mMap.push_back(std::move(row));
    }
    mNumInputChannels = static_cast<unsigned>(mMap.size());
}

void ChannelMapping::CopyFlags(const ChannelMapping& other)
{
    for (unsigned i = 0; i < mNumInputChannels; ++i)
        std::copy_n(other.mMap[i].begin(), mNumOutputChannels, mMap[i].begin());
}

bool ChannelMapping::SetNumChannels(unsigned newNumOutputChannels)
{
    if (newNumOutputChannels == mNumOutputChannels)
        return true;
    if (newNumOutputChannels > mMaxOutputChannels)
        return false;
    const auto [from, to] = std::minmax(newNumOutputChannels, mNumOutputChannels);
    for (auto& row : mMap)
        std::fill(row.begin() + from, row.begin() + to, false);
    mNumOutputChannels = newNumOutputChannels;
    return true;
}

bool ChannelMapping::Get(unsigned i, unsigned j) const
{
    return i < mNumInputChannels && j < mMaxOutputChannels && mMap[i][j];
}

void ChannelMapping::Set(unsigned i, unsigned j, bool value)
{
    if (i < mNumInputChannels && j < mMaxOutputChannels)
        mMap[i][j] = value;
}
