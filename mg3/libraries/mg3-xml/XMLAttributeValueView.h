#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

//! One attribute value: UTF-8 text from an XML document, or a number already typed by the
//! binary project document. Owns nothing; a text value lives as long as the text it views.
class XMLAttributeValueView final
{
public:
    enum class Type : int32_t {
        Null = 0,
        SignedInteger = 1,
        UnsignedInteger = 2,
        Float = 3,
        Double = 4,
        StringView = 5,
    };

    XMLAttributeValueView() = default;
    explicit XMLAttributeValueView(bool value) noexcept;
    explicit XMLAttributeValueView(unsigned char value) noexcept;
    explicit XMLAttributeValueView(short value) noexcept;
    explicit XMLAttributeValueView(unsigned short value) noexcept;
    explicit XMLAttributeValueView(int value) noexcept;
    explicit XMLAttributeValueView(unsigned int value) noexcept;
    explicit XMLAttributeValueView(long value) noexcept;
    explicit XMLAttributeValueView(unsigned long value) noexcept;
    explicit XMLAttributeValueView(long long value) noexcept;
    explicit XMLAttributeValueView(unsigned long long value) noexcept;
    explicit XMLAttributeValueView(float value) noexcept;
    explicit XMLAttributeValueView(double value) noexcept;
    // Inline: the reader makes one for every attribute it passes on.
    explicit XMLAttributeValueView(std::string_view value) noexcept
        : mText(value.data())
        , mLength(value.size())
        , mType(Type::StringView)
    { }

    Type GetType() const noexcept { return mType; }
    bool IsNull() const noexcept { return mType == Type::Null; }
    bool IsSignedInteger() const noexcept { return mType == Type::SignedInteger; }
    bool IsUnsignedInteger() const noexcept { return mType == Type::UnsignedInteger; }
    bool IsFloat() const noexcept { return mType == Type::Float; }
    bool IsDouble() const noexcept { return mType == Type::Double; }
    bool IsStringView() const noexcept { return mType == Type::StringView; }

    // Each getter checks the range and leaves `value` unchanged when it returns false.
    // Text must be a whole number: no sign other than '-', no surrounding characters.
    bool GetBool(bool& value) const noexcept;
    bool GetShort(short& value) const noexcept;
    bool GetUShort(unsigned short& value) const noexcept;
    bool GetInt(int& value) const noexcept;
    bool GetUInt(unsigned int& value) const noexcept;
    bool GetLong(long& value) const noexcept;
    bool GetSizeT(size_t& value) const noexcept;
    bool GetLongLong(long long& value) const noexcept;
    bool GetULongLong(unsigned long long& value) const noexcept;
    //! A Double is refused, to keep its precision.
    bool GetFloat(float& value) const noexcept;
    bool GetDouble(double& value) const noexcept;
    bool GetStringView(std::string_view& value) const noexcept;

    //! Numbers in decimal ("%f" for floating point), text copied, Null empty.
    std::string ToString() const;
    //! "%ld", "%lu", "%f" for Float, "%g" for Double, text decoded from UTF-8.
    wxString ToWString() const;

private:
    template<typename T>
    bool GetSigned(T& value) const noexcept;
    template<typename T>
    bool GetUnsigned(T& value) const noexcept;
    template<typename T>
    bool ParseText(T& value) const noexcept;

    union {
        int64_t mInteger = 0;
        uint64_t mUnsigned;
        float mFloat;
        double mDouble;
        const char* mText;
    };
    size_t mLength = 0;
    Type mType = Type::Null;
};
