#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace loom {
// A pool for many small objects of one class: equally sized slots cut from large chunks, free slots
// kept in an intrusive list, so that making and dropping an object costs no system allocation.
// Not synchronised: one pool is used from one thread at a time.
class ObjectAllocator
{
public:
    using DestroyFn = void (*)(void*);

    struct StateInfo
    {
        std::string module;
        std::string name;
        uint64_t slotSize = 0;
        uint64_t chunkCount = 0;
        uint64_t totalSlots = 0;
        uint64_t freeSlots = 0;
        uint64_t allocatedCount = 0;
        uint64_t releasedCount = 0;
    };

    // The smallest chunk; a slot larger than this gets chunks of exactly one slot.
    static constexpr uint64_t CHUNK_SIZE = 262144;

    // module and name are static texts.
    ObjectAllocator(const char* module, const char* name, DestroyFn destroy);
    ~ObjectAllocator();

    ObjectAllocator(const ObjectAllocator&) = delete;
    ObjectAllocator& operator=(const ObjectAllocator&) = delete;

    // The first request fixes the slot size. A later request larger than the slot throws
    // std::bad_alloc rather than writing past the slot.
    void* alloc(size_t size);
    // The slot must come from this pool.
    void free(void* slot);

    // Destroys every object still allocated and makes every slot free again; chunks are kept.
    void cleanup();

    StateInfo stateInfo() const;

    const char* module() const { return m_module; }
    const char* name() const { return m_name; }

    // The pool's answer to an operation it does not offer: one error line, then the process ends.
    [[noreturn]] void not_supported(const char* what) const;

private:
    struct Chunk
    {
        void* memory = nullptr;
        uint64_t slotCount = 0;
        uint64_t slotSize = 0;
    };

    static void*& nextOf(void* slot) { return *static_cast<void**>(slot); }
    void addChunk();

    const char* m_module = nullptr;
    const char* m_name = nullptr;
    uint64_t m_slotSize = 0;
    DestroyFn m_destroy = nullptr;
    void* m_freeHead = nullptr;
    std::vector<Chunk> m_chunks;
    uint64_t m_allocatedCount = 0;
    uint64_t m_releasedCount = 0;
};

// The process-wide list of pools, in registration order. Its reports must not run while pools are
// used on other threads.
class AllocatorsRegister
{
public:
    static AllocatorsRegister* instance();

    void reg(ObjectAllocator* allocator);
    void unreg(ObjectAllocator* allocator);
    const std::vector<ObjectAllocator*>& allocators() const { return m_allocators; }

    void cleanupAll(const std::string& module);

    // Both write one DEBUG line, and only when the logger's level is Debug or above.
    void printStatistic(const std::string& title);
    void printState(const std::string& title);

    std::string statisticText(const std::string& title) const;
    std::string stateText(const std::string& title) const;

private:
    AllocatorsRegister() = default;

    std::vector<ObjectAllocator*> m_allocators;
};
} // namespace loom
