#include "Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
std::string decoded(const wxString& text, size_t capacity = 64, int* count = nullptr)
{
    std::string out(capacity, '\x7f');
    const int n = Base64::Decode(text, out.data(), capacity);
    if (count) {
        *count = n;
    }
    return out.substr(0, size_t(std::max(n, 0)));
}
} // namespace

TEST(Base64, EncodesRfc4648Vectors)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (const auto& c : cases) {
        const std::string in = c.in;
        EXPECT_EQ(Base64::Encode(in.data(), int(in.size())), c.out) << c.in;
        if (!in.empty()) {
            EXPECT_EQ(decoded(c.out), in) << c.out;
            EXPECT_EQ(Base64::DecodedSize(c.out), in.size());
        }
    }
    EXPECT_EQ(Base64::Encode("x", -1), "");
}

TEST(Base64, RoundTripsEveryByteValue)
{
    std::vector<unsigned char> bytes(256 * 3 + 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    const wxString text = Base64::Encode(bytes.data(), int(bytes.size()));
    EXPECT_EQ(text.length() % 4, 0u);
    std::vector<unsigned char> back(bytes.size());
    EXPECT_EQ(Base64::Decode(text, back.data(), back.size()), int(bytes.size()));
    EXPECT_EQ(back, bytes);
}

TEST(Base64, RefusesMalformedTextAndWritesNothing)
{
    const wchar_t* refused[] = {
        L"", // empty
        L"Zm9", // length not a multiple of 4
        L"Zm9v!A==", // character outside the alphabet
        L"Zm 9", // white space
        L"Zg==Zg==", // padding before the end
        L"Z===", // too much padding
        L"Zm=v", // padding followed by data
        L"Zm9\u00e9", // non-ASCII character
    };
    for (const wchar_t* text : refused) {
        std::string out(8, '\x7f');
        const int count = Base64::Decode(text, out.data(), out.size());
        EXPECT_EQ(count, 0) << wxString(text);
        EXPECT_EQ(out, std::string(8, '\x7f')) << wxString(text);
        EXPECT_EQ(Base64::DecodedSize(text), 0u);
    }
}

TEST(Base64, NeverWritesPastTheOutputCapacity)
{
    // Needs 6 bytes; a 5-byte buffer must stay untouched beyond its end.
    std::string guarded(8, '\x7f');
    EXPECT_EQ(Base64::Decode("Zm9vYmFy", guarded.data(), 5), 0);
    EXPECT_EQ(guarded, std::string(8, '\x7f'));

    // Padding counts: "Zm9vYg==" needs 4 bytes, not 6.
    int count = 0;
    EXPECT_EQ(decoded("Zm9vYg==", 4, &count), "foob");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(decoded("Zm9vYg==", 3, &count), "");
    EXPECT_EQ(count, 0);
}

TEST(Base64, DecodesIntoAnExactlySizedBuffer)
{
    // Every length up to four groups, with and without padding: nothing lands past the output.
    for (size_t size = 1; size <= 12; ++size) {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<unsigned char>(0xF0 ^ (i * 37));
        }
        const wxString text = Base64::Encode(bytes.data(), int(size));
        std::vector<unsigned char> out(size + 8, 0x7f);
        EXPECT_EQ(Base64::Decode(text, out.data(), size), int(size)) << size;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin())) << size;
        EXPECT_EQ(std::vector<unsigned char>(out.begin() + long(size), out.end()), std::vector<unsigned char>(8, 0x7f))
            << size;
    }
}

TEST(Base64, RefusesALongTextWithOneBadCharacterAnywhere)
{
    std::vector<unsigned char> bytes(10000, 0x5a);
    const wxString good = Base64::Encode(bytes.data(), int(bytes.size()));
    ASSERT_GT(good.length(), 3 * 4096u);
    const struct
    {
        size_t position;
        wchar_t character;
    } faults[] = { { 0, L'!' }, { 4095, L'-' }, { 4096, L'\u00e9' }, { 9000, L'=' }, { good.length() - 3, L'*' } };
    for (const auto& fault : faults) {
        wxString text = good;
        text[fault.position] = fault.character;
        std::vector<unsigned char> out(bytes.size(), 0x7f);
        EXPECT_EQ(Base64::Decode(text, out.data(), out.size()), 0) << fault.position;
        EXPECT_EQ(out, std::vector<unsigned char>(bytes.size(), 0x7f)) << fault.position;
        EXPECT_EQ(Base64::DecodedSize(text), 0u);
    }
}
