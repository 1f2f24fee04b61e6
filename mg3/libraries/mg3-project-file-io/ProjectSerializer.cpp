#include "ProjectSerializer.h"

#include "BufferedStreamReader.h"
#include "InconsistencyException.h"
#include "XMLTagHandler.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

static_assert(sizeof(wxChar) == 4, "names and texts are stored as 4-byte characters");

namespace {

enum FieldCode : unsigned char {
    FT_CharSize = 0,
    FT_StartTag = 1,
    FT_EndTag = 2,
    FT_String = 3,
    FT_Int = 4,
    FT_Bool = 5,
    FT_Long = 6,
    FT_LongLong = 7,
    FT_SizeT = 8,
    FT_Float = 9,
    FT_Double = 10,
    FT_Data = 11,
    FT_Raw = 12,
    FT_Push = 13,
    FT_Pop = 14,
    FT_Name = 15,
    FT_Binary = 16,
};

using NameId = uint16_t;

struct WideHash
{
    using is_transparent = void;
    size_t operator()(std::wstring_view text) const noexcept { return std::hash<std::wstring_view> {}(text); }
};

//! The process-wide name table and the dictionary that defines its ids; they only grow
struct Names
{
    std::unordered_map<std::wstring, NameId, WideHash, std::equal_to<>> ids;
    MemoryStream dictionary;
};

Names& GetNames()
{
    static Names names;
    return names;
}

std::once_flag dictionaryStarted;

template<typename Value>
void Append(MemoryStream& stream, Value value)
{
    // The format is little-endian, as the machines this runs on
    stream.AppendData(&value, sizeof(value));
}

void AppendCode(MemoryStream& stream, FieldCode code)
{
    stream.AppendByte(static_cast<char>(code));
}

} // namespace

ProjectSerializer::ProjectSerializer(size_t)
{
    std::call_once(dictionaryStarted, [] {
        auto& dictionary = GetNames().dictionary;
        AppendCode(dictionary, FT_CharSize);
        dictionary.AppendByte(static_cast<char>(sizeof(wxChar)));
    });
}

ProjectSerializer::~ProjectSerializer() = default;

const MemoryStream& ProjectSerializer::DictionaryBytes()
{
    return GetNames().dictionary;
}

void ProjectSerializer::WriteName(const wxString& name)
{
    const std::wstring_view text { name.wc_str(), name.length() };
    auto& names = GetNames();
    if (const auto found = names.ids.find(text); found != names.ids.end()) {
        Append<NameId>(mBuffer, found->second);
        return;
    }
    // Names are the program's own constants; one that the format cannot hold is a fault of the
    // program, and writing it would leave a document that cannot be read back
    const size_t bytes = text.size() * sizeof(wxChar);
    if (bytes > 0x7fff || names.ids.size() > std::numeric_limits<NameId>::max())
        THROW_INCONSISTENCY_EXCEPTION;
    const auto id = static_cast<NameId>(names.ids.size());
    names.ids.emplace(std::wstring { text }, id);
    AppendCode(names.dictionary, FT_Name);
    Append<NameId>(names.dictionary, id);
    Append<uint16_t>(names.dictionary, static_cast<uint16_t>(bytes));
    names.dictionary.AppendData(text.data(), bytes);
    Append<NameId>(mBuffer, id);
}

void ProjectSerializer::WriteText(const wxString& text)
{
    const size_t bytes = text.length() * sizeof(wxChar);
    if (bytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        THROW_INCONSISTENCY_EXCEPTION;
    Append<int32_t>(mBuffer, static_cast<int32_t>(bytes));
    mBuffer.AppendData(text.wc_str(), bytes);
}

void ProjectSerializer::StartTag(const wxString& name)
{
    AppendCode(mBuffer, FT_StartTag);
    WriteName(name);
}

void ProjectSerializer::EndTag(const wxString& name)
{
    AppendCode(mBuffer, FT_EndTag);
    WriteName(name);
}

void ProjectSerializer::WriteAttr(const wxString& name, const wxString& value)
{
    AppendCode(mBuffer, FT_String);
    WriteName(name);
    WriteText(value);
}

void ProjectSerializer::WriteAttr(const wxString& name, const wxChar* value)
{
    WriteAttr(name, value ? wxString { value } : wxString {});
}

void ProjectSerializer::WriteAttr(const wxString& name, int value)
{
    AppendCode(mBuffer, FT_Int);
    WriteName(name);
    Append<int32_t>(mBuffer, value);
}

void ProjectSerializer::WriteAttr(const wxString& name, bool value)
{
    AppendCode(mBuffer, FT_Bool);
    WriteName(name);
    mBuffer.AppendByte(value ? 1 : 0);
}

void ProjectSerializer::WriteAttr(const wxString& name, long value)
{
    // The 32-bit record keeps files readable as before; a larger value must not lose its high bits
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        WriteAttr(name, static_cast<long long>(value));
        return;
    }
    AppendCode(mBuffer, FT_Long);
    WriteName(name);
    Append<int32_t>(mBuffer, static_cast<int32_t>(value));
}

void ProjectSerializer::WriteAttr(const wxString& name, long long value)
{
    AppendCode(mBuffer, FT_LongLong);
    WriteName(name);
    Append<int64_t>(mBuffer, value);
}

void ProjectSerializer::WriteAttr(const wxString& name, size_t value)
{
    if (value > std::numeric_limits<uint32_t>::max()) {
        // Sizes beyond 63 bits do not exist in a project
        if (value > static_cast<size_t>(std::numeric_limits<int64_t>::max()))
            THROW_INCONSISTENCY_EXCEPTION;
        WriteAttr(name, static_cast<long long>(value));
        return;
    }
    AppendCode(mBuffer, FT_SizeT);
    WriteName(name);
    Append<uint32_t>(mBuffer, static_cast<uint32_t>(value));
}

void ProjectSerializer::WriteAttr(const wxString& name, float value, int digits)
{
    AppendCode(mBuffer, FT_Float);
    WriteName(name);
    Append<float>(mBuffer, value);
    Append<int32_t>(mBuffer, digits);
}

void ProjectSerializer::WriteAttr(const wxString& name, double value, int digits)
{
    AppendCode(mBuffer, FT_Double);
    WriteName(name);
    Append<double>(mBuffer, value);
    Append<int32_t>(mBuffer, digits);
}

void ProjectSerializer::WriteData(const wxString& value)
{
    AppendCode(mBuffer, FT_Data);
    WriteText(value);
}

void ProjectSerializer::WriteSubTree(const wxString& value)
{
    Write(value);
}

void ProjectSerializer::Write(const wxString& data)
{
    AppendCode(mBuffer, FT_Raw);
    WriteText(data);
}

void ProjectSerializer::WriteBinaryAttribute(const wxString& name, const void* data, size_t count)
{
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        THROW_INCONSISTENCY_EXCEPTION;
    AppendCode(mBuffer, FT_Binary);
    WriteName(name);
    Append<int32_t>(mBuffer, static_cast<int32_t>(count));
    mBuffer.AppendData(data, count);
}

namespace {

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class Decoder
{
public:
    Decoder(BufferedStreamReader& reader, XMLTagHandler* root)
        : mReader { reader }
        , mRoot { root }
    { }

    bool Run();

private:
    template<typename Value>
    bool Read(Value& value)
    {
        return mReader.Read(&value, sizeof(value)) == sizeof(value);
    }

    bool ReadName(std::string& name);
    bool LookUp(NameId id, std::string& name) const;
    bool ReadBytes(size_t bytes);
    bool ReadText(size_t bytes, std::string& text);
    bool ReadLength(size_t& bytes);
    void EmitPending();
    bool EndElement(const std::string& name);
    template<typename Number>
    bool ReadAttribute(XMLAttributeValueView (*make)(Number));

    BufferedStreamReader& mReader;
    XMLTagHandler* mRoot;
    unsigned mCharSize { 0 };
    std::unordered_map<NameId, std::string> mNames;
    std::vector<std::unordered_map<NameId, std::string>> mSavedNames;
    std::vector<XMLTagHandler*> mHandlers;

    bool mPending { false };
    // A copy: the name map may change while the element is pending
    std::string mPendingName;
    AttributesList mAttributes;
    // A deque never moves its strings, so the views in mAttributes stay valid
    std::deque<std::string> mAttributeTexts;

    long long mStringCount { 0 };
    long long mStringBytes { 0 };
    std::vector<unsigned char> mBytes;
};

bool Decoder::LookUp(NameId id, std::string& name) const
{
    const auto found = mNames.find(id);
    if (found == mNames.end())
        return false;
    name = found->second;
    return true;
}

bool Decoder::ReadName(std::string& name)
{
    NameId id;
    return Read(id) && LookUp(id, name);
}

bool Decoder::ReadLength(size_t& bytes)
{
    int32_t length;
    if (!Read(length) || length < 0)
        return false;
    bytes = static_cast<size_t>(length);
    return true;
}

bool Decoder::ReadBytes(size_t bytes)
{
    // A length is only a claim of the data: memory grows with what actually arrives
    constexpr size_t Piece = 65536;
    mBytes.clear();
    while (mBytes.size() < bytes) {
        const size_t start = mBytes.size();
        const size_t wanted = std::min(Piece, bytes - start);
        mBytes.resize(start + wanted);
        if (mReader.Read(mBytes.data() + start, wanted) != wanted)
            return false;
    }
    return true;
}

bool Decoder::ReadText(size_t bytes, std::string& text)
{
    if (!ReadBytes(bytes))
        return false;
    ++mStringCount;
    mStringBytes += static_cast<long long>(bytes);

    text.clear();
    switch (mCharSize) {
    case 1:
        text.assign(reinterpret_cast<const char*>(mBytes.data()), bytes);
        return true;
    case 2:
    case 4: {
        if (bytes % mCharSize != 0)
            return false;
        text.reserve(bytes / mCharSize);
        for (size_t i = 0; i < bytes; i += mCharSize) {
            uint32_t unit = 0;
            if (mCharSize == 2) {
                uint16_t u;
                std::memcpy(&u, mBytes.data() + i, 2);
                unit = u;
            } else
                std::memcpy(&unit, mBytes.data() + i, 4);
            // Surrogates are no characters of their own in either width
            if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF))
                return false;
            AppendUtf8(text, unit);
        }
        return true;
    }
    default:
        return false;
    }
}

void Decoder::EmitPending()
{
    if (!mPending)
        return;
    if (mHandlers.empty())
        mHandlers.push_back(mRoot);
    else {
        auto* top = mHandlers.back();
        mHandlers.push_back(top ? top->HandleXMLChild(mPendingName) : nullptr);
    }
    if (auto* top = mHandlers.back(); top && !top->HandleXMLTag(mPendingName, mAttributes)) {
        mHandlers.back() = nullptr;
        if (mHandlers.size() == 1)
            mRoot = nullptr;
    }
    mAttributes.clear();
    mAttributeTexts.clear();
    mPending = false;
}

bool Decoder::EndElement(const std::string& name)
{
    if (mHandlers.empty())
        return false;
    if (auto* top = mHandlers.back())
        top->HandleXMLEndTag(name);
    mHandlers.pop_back();
    return true;
}

template<typename Number>
bool Decoder::ReadAttribute(XMLAttributeValueView (*make)(Number))
{
    NameId id;
    Number value;
    std::string name;
    if (!Read(id) || !Read(value) || !LookUp(id, name))
        return false;
    if (mPending) {
        mAttributeTexts.push_back(std::move(name));
        mAttributes.emplace_back(mAttributeTexts.back(), make(value));
    }
    return true;
}

template<typename Stored, typename Delivered>
XMLAttributeValueView MakeView(Stored value)
{
    return XMLAttributeValueView { static_cast<Delivered>(value) };
}

bool Decoder::Run()
{
    std::string name;
    std::string text;
    while (!mReader.Eof()) {
        const int code = mReader.ReadByte();
        switch (code) {
        case FT_CharSize: {
            uint8_t size;
            if (!Read(size) || (size != 1 && size != 2 && size != 4))
                return false;
            mCharSize = size;
            break;
        }
        case FT_StartTag:
            if (!ReadName(name))
                return false;
            EmitPending();
            mPendingName = name;
            mPending = true;
            break;
        case FT_EndTag:
            if (!ReadName(name))
                return false;
            EmitPending();
            if (!EndElement(name))
                return false;
            break;
        case FT_String: {
            NameId id;
            size_t bytes;
            if (!Read(id) || !ReadLength(bytes) || !ReadText(bytes, text) || !LookUp(id, name))
                return false;
            if (mPending) {
                mAttributeTexts.push_back(name);
                const std::string_view attributeName = mAttributeTexts.back();
                mAttributeTexts.push_back(text);
                mAttributes.emplace_back(
                    attributeName, XMLAttributeValueView { std::string_view { mAttributeTexts.back() } });
            }
            break;
        }
        case FT_Int:
            if (!ReadAttribute<int32_t>(&MakeView<int32_t, int>))
                return false;
            break;
        case FT_Bool:
            if (!ReadAttribute<uint8_t>(&MakeView<uint8_t, int>))
                return false;
            break;
        case FT_Long:
            if (!ReadAttribute<int32_t>(&MakeView<int32_t, long long>))
                return false;
            break;
        case FT_LongLong:
            if (!ReadAttribute<int64_t>(&MakeView<int64_t, long long>))
                return false;
            break;
        case FT_SizeT:
            if (!ReadAttribute<uint32_t>(&MakeView<uint32_t, unsigned long long>))
                return false;
            break;
        case FT_Float:
        case FT_Double: {
            NameId id;
            float f = 0;
            double d = 0;
            int32_t digits;
            if (!Read(id) || !(code == FT_Float ? Read(f) : Read(d)) || !Read(digits) || !LookUp(id, name))
                return false;
            if (mPending) {
                mAttributeTexts.push_back(name);
                mAttributes.emplace_back(mAttributeTexts.back(),
                    code == FT_Float ? XMLAttributeValueView { f } : XMLAttributeValueView { d });
            }
            break;
        }
        case FT_Data: {
            size_t bytes;
            if (!ReadLength(bytes) || !ReadText(bytes, text))
                return false;
            EmitPending();
            if (mHandlers.empty())
                return false;
            if (auto* top = mHandlers.back())
                top->HandleXMLContent(text);
            break;
        }
        case FT_Raw: {
            size_t bytes;
            if (!ReadLength(bytes) || !ReadText(bytes, text))
                return false;
            break;
        }
        case FT_Push:
            mSavedNames.push_back(mNames);
            mNames.clear();
            break;
        case FT_Pop:
            if (mSavedNames.empty())
                return false;
            mNames = std::move(mSavedNames.back());
            mSavedNames.pop_back();
            break;
        case FT_Name: {
            NameId id;
            uint16_t bytes;
            if (!Read(id) || !Read(bytes) || !ReadText(bytes, text))
                return false;
            mNames[id] = text;
            break;
        }
        case FT_Binary: {
            NameId id;
            size_t bytes;
            if (!Read(id) || !ReadLength(bytes) || !LookUp(id, name))
                return false;
            if (!ReadBytes(bytes))
                return false;
            EmitPending();
            if (mHandlers.empty())
                return false;
            if (auto* top = mHandlers.back())
                top->HandleXMLRawData(name, mBytes.data(), bytes);
            break;
        }
        default:
            // Unknown codes are skipped one byte at a time
            break;
        }
    }

    wxLogInfo("Loaded %lld string %f Kb in size", mStringCount, static_cast<double>(mStringBytes) / 1024.0);

    // A complete document ends every element it starts: one left open was cut off. A last
    // pending element still reaches its handler, whole, but the decoding fails.
    bool complete = mHandlers.empty();
    if (mPending) {
        complete = false;
        const std::string pending = mPendingName;
        EmitPending();
        EndElement(pending);
    }
    return mRoot != nullptr && complete;
}

} // namespace

bool ProjectSerializer::Decode(BufferedStreamReader& reader, XMLTagHandler* handler)
{
    if (!handler)
        return false;
    return Decoder { reader, handler }.Run();
}
