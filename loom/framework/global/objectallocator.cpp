#include "framework/global/objectallocator.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <sstream>

#include "brio/logger/log.h"

#include "framework/global/types/stringutils.h"

namespace loom {
namespace {
constexpr size_t COLUMN_WIDTH = 20;

std::string cell(const std::string& text)
{
    return strings::leftJustified(text, COLUMN_WIDTH);
}

std::string cell(uint64_t value)
{
    return cell(std::to_string(value));
}
} // namespace

ObjectAllocator::ObjectAllocator(const char* module, const char* name, DestroyFn destroy)
    : m_module(module)
    , m_name(name)
    , m_destroy(destroy)
{
    AllocatorsRegister::instance()->reg(this);
}

ObjectAllocator::~ObjectAllocator()
{
    AllocatorsRegister::instance()->unreg(this);
    for (const Chunk& chunk : m_chunks) {
        std::free(chunk.memory);
    }
}

void ObjectAllocator::addChunk()
{
    const uint64_t size = std::max(CHUNK_SIZE, m_slotSize);
    void* memory = std::malloc(size);
    if (!memory) {
        throw std::bad_alloc();
    }

    Chunk chunk;
    chunk.memory = memory;
    chunk.slotSize = m_slotSize;
    chunk.slotCount = size / m_slotSize;

    char* slot = static_cast<char*>(memory);
    for (uint64_t i = 0; i + 1 < chunk.slotCount; ++i) {
        nextOf(slot) = slot + m_slotSize;
        slot += m_slotSize;
    }
    nextOf(slot) = nullptr;

    m_chunks.push_back(chunk);
    m_freeHead = memory;
}

void* ObjectAllocator::alloc(size_t size)
{
    if (m_slotSize == 0) {
        // A free slot holds the link to the next one, so no slot is smaller than a pointer.
        m_slotSize = std::max<uint64_t>((size + 7) / 8 * 8, sizeof(void*));
    } else if (size > m_slotSize) {
        throw std::bad_alloc();
    }

    if (!m_freeHead) {
        addChunk();
    }

    void* slot = m_freeHead;
    m_freeHead = nextOf(slot);
    ++m_allocatedCount;
    return slot;
}

void ObjectAllocator::free(void* slot)
{
    if (!slot) {
        return;
    }
    nextOf(slot) = m_freeHead;
    m_freeHead = slot;
    ++m_releasedCount;
}

void ObjectAllocator::cleanup()
{
    if (m_chunks.empty()) {
        return;
    }

    std::set<void*> freeSlots;
    for (void* slot = m_freeHead; slot; slot = nextOf(slot)) {
        freeSlots.insert(slot);
    }

    void* previous = nullptr;
    for (const Chunk& chunk : m_chunks) {
        char* slot = static_cast<char*>(chunk.memory);
        for (uint64_t i = 0; i < chunk.slotCount; ++i, slot += chunk.slotSize) {
            if (m_destroy && freeSlots.find(slot) == freeSlots.end()) {
                m_destroy(slot);
            }
            if (previous) {
                nextOf(previous) = slot;
            }
            previous = slot;
        }
    }
    nextOf(previous) = nullptr;
    m_freeHead = m_chunks.front().memory;
}

ObjectAllocator::StateInfo ObjectAllocator::stateInfo() const
{
    StateInfo info;
    info.module = m_module ? m_module : "";
    info.name = m_name ? m_name : "";
    info.slotSize = m_slotSize;
    info.chunkCount = m_chunks.size();
    for (const Chunk& chunk : m_chunks) {
        info.totalSlots += chunk.slotCount;
    }
    for (void* slot = m_freeHead; slot; slot = nextOf(slot)) {
        ++info.freeSlots;
    }
    info.allocatedCount = m_allocatedCount;
    info.releasedCount = m_releasedCount;
    return info;
}

void ObjectAllocator::not_supported(const char* what) const
{
    LOGE() << (m_name ? m_name : "") << ": " << (what ? what : "") << " not supported";
    std::abort();
}

AllocatorsRegister* AllocatorsRegister::instance()
{
    // Never destroyed: pools that are static objects unregister during exit in any order.
    static AllocatorsRegister* reg = new AllocatorsRegister();
    return reg;
}

void AllocatorsRegister::reg(ObjectAllocator* allocator)
{
    m_allocators.push_back(allocator);
}

void AllocatorsRegister::unreg(ObjectAllocator* allocator)
{
    m_allocators.erase(std::remove(m_allocators.begin(), m_allocators.end(), allocator), m_allocators.end());
}

void AllocatorsRegister::cleanupAll(const std::string& module)
{
    for (ObjectAllocator* allocator : m_allocators) {
        if (allocator->module() && module == allocator->module()) {
            allocator->cleanup();
        }
    }
}

std::string AllocatorsRegister::statisticText(const std::string& title) const
{
    std::ostringstream out;
    out << "\n\n" << title << "\n";
    out << "allocators: " << m_allocators.size() << "\n";
    out << cell("Object") << cell("Total alloc") << cell("Total free") << cell("Used (leak?)") << cell("Object size")
        << "\n";

    uint64_t totalAlloc = 0;
    uint64_t totalFree = 0;
    uint64_t totalUsed = 0;
    uint64_t totalBytes = 0;
    for (const ObjectAllocator* allocator : m_allocators) {
        const ObjectAllocator::StateInfo info = allocator->stateInfo();
        const uint64_t used = info.totalSlots - info.freeSlots;
        out << cell(info.name) << cell(info.allocatedCount) << cell(info.releasedCount) << cell(used)
            << cell(info.slotSize) << "\n";
        totalAlloc += info.allocatedCount;
        totalFree += info.releasedCount;
        totalUsed += used;
        totalBytes += info.totalSlots * info.slotSize;
    }

    out << std::string(92, '-') << "\n";
    out << cell("Total") << cell(totalAlloc) << cell(totalFree) << cell(totalUsed) << "\n";
    out << "Total allocated: " << totalBytes << " bytes\n";
    return out.str();
}

std::string AllocatorsRegister::stateText(const std::string& title) const
{
    std::ostringstream out;
    out << "\n\n" << title << "\n";
    out << "allocators: " << m_allocators.size() << "\n";
    out << cell("Object") << cell("blockCount") << cell("totalChunks") << cell("freeChunks") << cell("chunkSize")
        << cell("allocatedBytes") << "\n";

    uint64_t totalBytes = 0;
    for (const ObjectAllocator* allocator : m_allocators) {
        const ObjectAllocator::StateInfo info = allocator->stateInfo();
        const uint64_t bytes = info.totalSlots * info.slotSize;
        out << cell(info.name) << cell(info.chunkCount) << cell(info.totalSlots) << cell(info.freeSlots)
            << cell(info.slotSize) << cell(bytes) << "\n";
        totalBytes += bytes;
    }

    out << std::string(53, '-') << "\n";
    out << "Total allocated: " << totalBytes << " bytes\n";
    return out.str();
}

void AllocatorsRegister::printStatistic(const std::string& title)
{
    LOGD() << statisticText(title) << "\n";
}

void AllocatorsRegister::printState(const std::string& title)
{
    LOGD() << stateText(title) << "\n";
}
} // namespace loom
