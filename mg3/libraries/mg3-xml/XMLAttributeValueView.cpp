#include "XMLAttributeValueView.h"

#include "CodeConversions.h"
#include "DecimalChars.h"

#include <limits>
#include <type_traits>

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

XMLAttributeValueView::XMLAttributeValueView(std::string_view value) noexcept
    : mText(value.data())
    , mLength(value.size())
    , mType(Type::StringView)
{ }

template<typename T>
bool XMLAttributeValueView::ParseText(T& value) const noexcept
{
    T parsed {};
    const char* last = mText + mLength;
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
