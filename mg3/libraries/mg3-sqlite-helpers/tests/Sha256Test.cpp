#include "Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The digest of the same bytes by the coreutils tool, in upper case
std::string ReferenceDigest(const std::string& bytes)
{
    char path[] = "/tmp/sha256-input-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    FILE* f = fdopen(fd, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string out;
    if (FILE* pipe = popen((std::string { "sha256sum " } + path).c_str(), "r")) {
        char buffer[128];
        if (std::fgets(buffer, sizeof buffer, pipe))
            out.assign(buffer, 64);
        pclose(pipe);
    }
    std::remove(path);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

TEST(Sha256, StandardVectorsInUpperCase)
{
    Sha256 digest;
    EXPECT_EQ(digest.Finish(), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    digest.Update("abc");
    EXPECT_EQ(digest.Finish(), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // The same object starts afresh after Finish
    digest.Update("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    EXPECT_EQ(digest.Finish(), "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
}

TEST(Sha256, PaddingBoundariesAndPiecesMatchTheReferenceTool)
{
    for (size_t size : { 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000 }) {
        std::string message;
        for (size_t i = 0; i < size; ++i)
            message += static_cast<char>(i * 37 + 11);
        const auto expected = ReferenceDigest(message);
        ASSERT_EQ(expected.size(), 64u);

        Sha256 whole;
        whole.Update(message.data(), message.size());
        EXPECT_EQ(whole.Finish(), expected) << size;

        Sha256 pieces;
        for (size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 3 % 70 + 1)
            pieces.Update(message.data() + at, std::min(piece, size - at));
        EXPECT_EQ(pieces.Finish(), expected) << size;
    }
}
