#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class PlaybackSchedule;
struct PlaybackSlice;

//! Track times reached by the audio thread, one per 480 frames, handed to the main thread
/*!
 Guarantees:
 - One producer (the audio thread: Producer) and one consumer (the main thread: Consumer); neither
   waits for the other. When the producer outruns the consumer it moves on to a fresh or recycled
   node of twice the size instead of overwriting records the consumer may still read.
 - Init, Clear and Prime run while neither side is active.
 - The producer allocates only when it outruns the consumer; if that allocation fails the record
   is skipped and the next one tries again.
 */
class PlaybackTimeQueue
{
public:
    static constexpr size_t framesPerRecord = 480;

    PlaybackTimeQueue();
    ~PlaybackTimeQueue();
    PlaybackTimeQueue(const PlaybackTimeQueue&) = delete;
    PlaybackTimeQueue& operator=(const PlaybackTimeQueue&) = delete;

    //! One node of the given number of records replaces all nodes
    void Init(size_t records);
    void Clear();
    //! Both sides restart from this time
    void Prime(double time);

    //! Audio thread: covers the slice, writing a record per 480 frames
    void Producer(PlaybackSchedule& schedule, PlaybackSlice slice);
    //! Main thread: the track time heard after a further count of played frames
    double Consumer(size_t frames, double rate);

    double GetLastTime() const { return mLastTime; }
    void SetLastTime(double time) { mLastTime = time; }

private:
    struct Node
    {
        std::vector<double> records;
        std::atomic<int> head { 0 };
        std::atomic<int> tail { 0 };
        std::atomic<Node*> next { nullptr };
        std::atomic<bool> active { false };
        size_t consumed { 0 };
        size_t produced { 0 };
    };

    //! Producer side: false when a full node found no successor
    void WriteRecord(Node*& node, int& tail, int head, double time);

    double mLastTime {};
    Node* mConsumerNode {};
    Node* mProducerNode {};
    std::vector<std::unique_ptr<Node>> mNodes;
};
