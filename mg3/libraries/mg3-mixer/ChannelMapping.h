#pragma once

#include <cstdint>
#include <vector>

//! How a mix applies the sequences' channel gains
enum class GainMode : std::int32_t {
    //! Every gain is 1; the caller applies gains itself
    Ignore = 0,
    //! Each output channel takes the gain of the same-numbered channel
    PerChannel = 1,
    //! As PerChannel, but a mono output of a wider sequence is scaled down by its channel count
    Downmix = 2,
};

/*! The user's routing of input channels (all sequences' channels, in mix order) onto output
 channels: one row of flags per input channel. Rows allocate maxOutputChannels flags so that the
 output count can grow up to that without reallocating. */
class ChannelMapping
{
public:
    //! The identity over min(numInputChannels, maxOutputChannels) outputs
    ChannelMapping(unsigned numInputChannels, unsigned maxOutputChannels);
    ChannelMapping(const ChannelMapping& other);
    ChannelMapping& operator=(const ChannelMapping& other);
    //! Only the rows whose bit is set, in order; rows past the end of selected are left out
    ChannelMapping(const ChannelMapping& other, const std::vector<bool>& selected);

    unsigned GetNumInputChannels() const { return mNumInputChannels; }
    unsigned GetNumOutputChannels() const { return mNumOutputChannels; }
    unsigned GetMaxOutputChannels() const { return mMaxOutputChannels; }

    //! false, changing nothing, above the most output channels; flags between the old and the new count are cleared
    bool SetNumChannels(unsigned newNumOutputChannels);

    //! Whether input channel i goes to output channel j; false outside the table
    bool Get(unsigned i, unsigned j) const;
    //! Ignored outside the table
    void Set(unsigned i, unsigned j, bool value);

    using Row = std::vector<bool>;
    const Row* Rows() const { return mMap.data(); }

private:
    void CopyFlags(const ChannelMapping& other);

    unsigned mNumInputChannels;
    unsigned mNumOutputChannels;
    unsigned mMaxOutputChannels;
    std::vector<Row> mMap;
};
