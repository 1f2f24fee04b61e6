#include "XMLAttributeValueView.h"

#include "CodeConversions.h"
#include "DecimalChars.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace {
template<typename T>
struct ExactDecimal;

// A mantissa of at most these many bits and a power of ten up to this one are both exact in T,
// so one division gives the correctly rounded value.
template<>
struct ExactDecimal<double>
{
    static constexpr uint64_t maxMantissa = uint64_t(1) << 53;
    static constexpr double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
        1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
};

template<>
struct ExactDecimal<float>
{
    static constexpr uint64_t maxMantissa = uint64_t(1) << 24;
    static constexpr float powers[] = { 1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f };
};

// Reads the common plain form ("-12.375") directly; false leaves anything else, or anything
// that would need more precision, to the general parser.
template<typename T>
bool ParsePlainDecimal(const char* first, const char* last, T& value) noexcept
{
    const char* p = first;
    const bool negative = p != last && *p == '-';
    p += negative;
    // Nineteen digits always fit the 64-bit mantissa.
    if (p == last || last - p > 19) {
        return false;
    }
    uint64_t mantissa = 0;
    const char* digits = p;
    for (; p != last && unsigned(*p - '0') < 10; ++p) {
        mantissa = mantissa * 10 + unsigned(*p - '0');
    }
    if (p == digits) {
        return false;
    }
    size_t scale = 0;
    if (p != last) {
        if (*p != '.' || ++p == last) {
            return false;
        }
        const char* fraction = p;
        for (; p != last && unsigned(*p - '0') < 10; ++p) {
            mantissa = mantissa * 10 + unsigned(*p - '0');
        }
        scale = size_t(p - fraction);
        if (p != last || scale == 0) {
            return false;
        }
    }
    constexpr auto& powers = ExactDecimal<T>::powers;
    if (mantissa > ExactDecimal<T>::maxMantissa || scale >= std::size(powers)) {
        return false;
    }
    const T magnitude = T(mantissa) / powers[scale];
    value = negative ? -magnitude : magnitude;
    return true;
}
} // namespace

XMLAttributeValueView::XMLAttributeValueView(bool value) noexcept
    : mUnsigned(value)
    , mType(Type::UnsignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(unsigned char value) noexcept
    : mUnsigned(value)
    , mType(Type::UnsignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(short value) noexcept
    : mInteger(value)
    , mType(Type::SignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(unsigned short value) noexcept
    : mUnsigned(value)
    , mType(Type::UnsignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(int value) noexcept
    : mInteger(value)
    , mType(Type::SignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(unsigned int value) noexcept
    : mUnsigned(value)
    , mType(Type::UnsignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(long value) noexcept
    : mInteger(value)
    , mType(Type::SignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(unsigned long value) noexcept
    : mUnsigned(value)
    , mType(Type::UnsignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(long long value) noexcept
    : mInteger(value)
    , mType(Type::SignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(unsigned long long value) noexcept
    : mUnsigned(value)
    , mType(Type::UnsignedInteger)
{ }

XMLAttributeValueView::XMLAttributeValueView(float value) noexcept
    : mFloat(value)
    , mType(Type::Float)
{ }

XMLAttributeValueView::XMLAttributeValueView(double value) noexcept
    : mDouble(value)
    , mType(Type::Double)
{ }

template<typename T>
bool XMLAttributeValueView::ParseText(T& value) const noexcept
{
    T parsed {};
    const char* last = mText + mLength;
    if constexpr (std::is_floating_point_v<T>) {
        if (ParsePlainDecimal(mText, last, parsed)) {
            value = parsed;
            return true;
        }
    }
    const auto result = ParseDecimalChars(mText, last, parsed);
    if (result.error != 0 || result.position != last) {
        return false;
    }
    value = parsed;
    return true;
}

template<typename T>
bool XMLAttributeValueView::GetSigned(T& value) const noexcept
{
    switch (mType) {
    case Type::SignedInteger:
        if (mInteger < int64_t(std::numeric_limits<T>::min()) || mInteger > int64_t(std::numeric_limits<T>::max())) {
            return false;
        }
        value = T(mInteger);
        return true;
    case Type::UnsignedInteger:
        if (mUnsigned > uint64_t(std::numeric_limits<T>::max())) {
            return false;
        }
        value = T(mUnsigned);
        return true;
    case Type::StringView:
        return ParseText(value);
    default:
        return false;
    }
}

template<typename T>
bool XMLAttributeValueView::GetUnsigned(T& value) const noexcept
{
    switch (mType) {
    case Type::SignedInteger:
        // 64-bit targets refuse every signed value, even a non-negative one.
        if constexpr (sizeof(T) >= sizeof(uint64_t)) {
            return false;
        } else {
            if (mInteger < 0 || uint64_t(mInteger) > uint64_t(std::numeric_limits<T>::max())) {
                return false;
            }
            value = T(mInteger);
            return true;
        }
    case Type::UnsignedInteger:
        if (mUnsigned > uint64_t(std::numeric_limits<T>::max())) {
            return false;
        }
        value = T(mUnsigned);
        return true;
    case Type::StringView:
        return ParseText(value);
    default:
        return false;
    }
}

bool XMLAttributeValueView::GetBool(bool& value) const noexcept
{
    switch (mType) {
    case Type::SignedInteger:
    case Type::UnsignedInteger:
        // Both share the stored word; only 0 and 1 are booleans.
        if (mUnsigned > 1) {
            return false;
        }
        value = mUnsigned == 1;
        return true;
    case Type::StringView:
        if (mLength != 1) {
            return false;
        }
        return ParseText(value);
    default:
        return false;
    }
}

bool XMLAttributeValueView::GetShort(short& value) const noexcept
{
    return GetSigned(value);
}

bool XMLAttributeValueView::GetUShort(unsigned short& value) const noexcept
{
    return GetUnsigned(value);
}

bool XMLAttributeValueView::GetInt(int& value) const noexcept
{
    return GetSigned(value);
}

bool XMLAttributeValueView::GetUInt(unsigned int& value) const noexcept
{
    return GetUnsigned(value);
}

bool XMLAttributeValueView::GetLong(long& value) const noexcept
{
    return GetSigned(value);
}

bool XMLAttributeValueView::GetSizeT(size_t& value) const noexcept
{
    return GetUnsigned(value);
}

bool XMLAttributeValueView::GetLongLong(long long& value) const noexcept
{
    return GetSigned(value);
}

bool XMLAttributeValueView::GetULongLong(unsigned long long& value) const noexcept
{
    return GetUnsigned(value);
}

bool XMLAttributeValueView::GetFloat(float& value) const noexcept
{
    switch (mType) {
    case Type::SignedInteger:
        value = float(mInteger);
        return true;
    case Type::UnsignedInteger:
        value = float(mUnsigned);
        return true;
    case Type::Float:
        value = mFloat;
        return true;
    case Type::StringView:
        return ParseText(value);
    default:
        return false;
    }
}

bool XMLAttributeValueView::GetDouble(double& value) const noexcept
{
    switch (mType) {
    case Type::SignedInteger:
        value = double(mInteger);
        return true;
    case Type::UnsignedInteger:
        value = double(mUnsigned);
        return true;
    case Type::Float:
        value = mFloat;
        return true;
    case Type::Double:
        value = mDouble;
        return true;
    case Type::StringView:
        return ParseText(value);
    default:
        return false;
    }
}

bool XMLAttributeValueView::GetStringView(std::string_view& value) const noexcept
{
    if (mType != Type::StringView) {
        return false;
    }
    value = std::string_view(mText, mLength);
    return true;
}

std::string XMLAttributeValueView::ToString() const
{
    switch (mType) {
    case Type::SignedInteger:
        return std::to_string(mInteger);
    case Type::UnsignedInteger:
        return std::to_string(mUnsigned);
    case Type::Float:
        return std::to_string(mFloat);
    case Type::Double:
        return std::to_string(mDouble);
    case Type::StringView:
        return std::string(mText, mLength);
    default:
        return {};
    }
}

wxString XMLAttributeValueView::ToWString() const
{
    switch (mType) {
    case Type::SignedInteger:
        return wxString::Format("%ld", long(mInteger));
    case Type::UnsignedInteger:
        return wxString::Format("%lu", static_cast<unsigned long>(mUnsigned));
    case Type::Float:
        return wxString::Format("%f", double(mFloat));
    case Type::Double:
        return wxString::Format("%g", mDouble);
    case Type::StringView:
        return WxStringFromUtf8(std::string_view(mText, mLength));
    default:
        return {};
    }
}
