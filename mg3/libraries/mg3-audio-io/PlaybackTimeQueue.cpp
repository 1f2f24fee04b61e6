#include "PlaybackTimeQueue.h"

#include <cmath>
#include <new>

#include "PlaybackSchedule.h"

PlaybackTimeQueue::PlaybackTimeQueue() = default;
PlaybackTimeQueue::~PlaybackTimeQueue() = default;

void PlaybackTimeQueue::Init(size_t records)
{
    auto node = std::make_unique<Node>();
    node->records.resize(std::max<size_t>(records, 2));
    node->active.store(true);
    mNodes.clear();
    mConsumerNode = mProducerNode = node.get();
    mNodes.push_back(std::move(node));
}

void PlaybackTimeQueue::Clear()
{
    mNodes.clear();
    mConsumerNode = mProducerNode = nullptr;
}

void PlaybackTimeQueue::Prime(double time)
{
    mLastTime = time;
    if (!mProducerNode)
        return;
    mConsumerNode = mProducerNode;
    auto& node = *mProducerNode;
    node.next.store(nullptr);
    node.head.store(0);
    node.tail.store(0);
    node.produced = 0;
    node.consumed = 0;
    node.records[0] = time;
}

void PlaybackTimeQueue::WriteRecord(Node*& node, int& tail, int head, double time)
{
    const int size = static_cast<int>(node->records.size());
    const int next = (tail + 1) % size;
    // One record always stays free between the producer and the record the consumer is in.
    if ((next + 1) % size != head) {
        node->records[next] = time;
        tail = next;
        node->produced = 0;
        return;
    }

    Node* fresh = nullptr;
    for (auto& candidate : mNodes) {
        if (candidate.get() == node)
            continue;
        if (!candidate->active.exchange(true)) {
            fresh = candidate.get();
            fresh->next.exchange(nullptr);
            fresh->head.exchange(0);
            fresh->tail.exchange(0);
            break;
        }
    }
    try {
        if (!fresh) {
            auto made = std::make_unique<Node>();
            made->active.store(true);
            mNodes.push_back(std::move(made));
            fresh = mNodes.back().get();
        }
        fresh->records.resize(2 * node->records.size());
    } catch (const std::bad_alloc&) {
        // Stay in the full node; the next record tries again.
        if (fresh)
            fresh->active.store(false);
        node->produced = 0;
        return;
    }
    fresh->records[0] = time;
    fresh->produced = 0;
    fresh->consumed = 0;
    // The consumer may follow the link once it has read up to the tail, so publish that first.
    node->tail.store(tail, std::memory_order_release);
    node->next.exchange(fresh);
    node = fresh;
    mProducerNode = fresh;
    tail = 0;
}

void PlaybackTimeQueue::Producer(PlaybackSchedule& schedule, PlaybackSlice slice)
{
    Node* node = mProducerNode;
    if (!node)
        return;
    auto& policy = schedule.GetPolicy();
    int tail = node->tail.load(std::memory_order_relaxed);
    int head = node->head.load(std::memory_order_acquire);
    size_t space = framesPerRecord - node->produced;
    double time = mLastTime;
    size_t remaining = slice.toProduce;

    auto advance = [&](size_t frames) {
        const auto [reached, recorded] = policy.AdvanceTrackTime(schedule, time, frames);
        time = std::isfinite(recorded) ? recorded : reached;
    };
    auto write = [&] {
        Node* before = node;
        WriteRecord(node, tail, head, time);
        if (node != before)
            head = 0;
    };

    bool wrote = false;
    while (remaining >= space) {
        advance(space);
        write();
        remaining -= space;
        space = framesPerRecord;
        wrote = true;
    }
    if (wrote)
        node->produced = 0;
    if (remaining > 0) {
        advance(remaining);
        node->produced += remaining;
        space -= remaining;
    }

    size_t silence = slice.frames - slice.toProduce;
    if (silence > 0 && silence >= space) {
        do {
            silence -= space;
            write();
            space = framesPerRecord;
        } while (silence >= framesPerRecord);
        node->produced = silence;
    } else
        node->produced += silence;

    mLastTime = time;
    node->tail.store(tail, std::memory_order_release);
}

double PlaybackTimeQueue::Consumer(size_t frames, double rate)
{
    Node* node = mConsumerNode;
    if (!node) {
        mLastTime += frames / rate;
        return mLastTime;
    }
    int head = node->head.load(std::memory_order_relaxed);
    int tail = node->tail.load(std::memory_order_acquire);
    size_t left = framesPerRecord - node->consumed;
    if (frames < left) {
        node->consumed += frames;
        return node->records[head];
    }
    while (true) {
        frames -= left;
        if (head == tail) {
            Node* next = node->next.load();
            if (!next)
                // Past the producer: keep the stored position, so a later call starts from it.
                return node->records[head];
            node->consumed = 0;
            node->active.exchange(false);
            node = next;
            mConsumerNode = node;
            head = 0;
            tail = node->tail.load(std::memory_order_acquire);
        } else
            head = (head + 1) % static_cast<int>(node->records.size());
        left = framesPerRecord;
        if (frames < framesPerRecord) {
            node->head.store(head, std::memory_order_release);
            node->consumed = frames;
            return node->records[head];
        }
    }
}
