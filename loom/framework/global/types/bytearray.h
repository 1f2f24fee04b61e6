#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace loom {
namespace detail {
// Leaves grown bytes uninitialised; the array zeroes or overwrites them itself.
template<typename T>
struct NoInitAllocator : std::allocator<T>
{
    template<typename U>
    struct rebind
    {
        using other = NoInitAllocator<U>;
    };
    NoInitAllocator() = default;
    template<typename U>
    NoInitAllocator(const NoInitAllocator<U>&) noexcept
    { }
    template<typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template<typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
} // namespace detail

// Raw bytes with implicit sharing. An owned buffer always keeps one zero byte behind the counted bytes so that
// its contents can be read as a C string; a raw array refers to bytes it does not own until it is first changed.
class ByteArray
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    ByteArray();
    explicit ByteArray(size_t size);
    ByteArray(const uint8_t* data, size_t size);
    ByteArray(const char* str, size_t size = npos);

    static ByteArray fromRawData(const uint8_t* data, size_t size);
    static ByteArray fromRawData(const char* data, size_t size);

    bool operator==(const ByteArray& other) const;
    bool operator!=(const ByteArray& other) const { return !operator==(other); }

    const uint8_t* constData() const;
    const char* constChar() const { return reinterpret_cast<const char*>(constData()); }
    uint8_t* data();

    size_t size() const;
    bool isEmpty() const { return size() == 0; }

    uint8_t at(size_t pos) const;
    uint8_t operator[](size_t pos) const { return at(pos); }
    uint8_t& operator[](size_t pos);

    ByteArray left(size_t n) const;
    ByteArray right(size_t n) const;

    void reserve(size_t n);
    void resize(size_t n);
    void truncate(size_t n);
    void clear() { resize(0); }

    ByteArray& append(const uint8_t* data, size_t len);
    ByteArray& append(const ByteArray& other);
    ByteArray& append(uint8_t b) { return insert(size(), b); }
    ByteArray& insert(size_t pos, uint8_t b);

private:
    friend class String;
    using Buffer = std::vector<uint8_t, detail::NoInitAllocator<uint8_t>>;
    struct Uninitialized
    {
    };
    // size bytes that the caller writes before they are read.
    ByteArray(size_t size, Uninitialized);
    static std::shared_ptr<Buffer> makeBuffer(const uint8_t* data, size_t size);

    void detach();

    std::shared_ptr<Buffer> m_buffer;
    const uint8_t* m_raw = nullptr;
    size_t m_rawSize = 0;
};
} // namespace loom
