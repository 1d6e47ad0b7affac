// SHA-256 against published digests, around the one/two-block padding edge.
#include <gtest/gtest.h>

#include <string>

#include "core_interface.h"
#include "cartridge/sha256.h"

namespace {

// Renders a 32-byte digest as 64 lowercase hex digits, high nibble first, to compare with the
// expected strings.
std::string hex(const uint8_t* d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

struct vector_case {
    std::string message;
    const char* digest;
};

}  // namespace

TEST(Sha256, MatchesPublishedDigests) {
    // 55 bytes is the longest message whose 0x80 marker and 8-byte length still fit one block (55
    // + 1 + 8 = 64); 56 pushes padding into a second block, and 63, 64 and 65 straddle a full
    // block.
    const vector_case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const vector_case& c : cases) {
        uint8_t out[32];
        // sha256 returns its out buffer, which lets its result feed hex directly.
        EXPECT_EQ(hex(sha256(out, c.message.data(), c.message.size())), c.digest)
            << "length " << c.message.size();
    }
}

TEST(Sha256, ReturnsOutBufferAndPayloadVariantAgrees) {
    const std::string message = "The quick brown fox jumps over the lazy dog";
    uint8_t a[32], b[32];
    EXPECT_EQ(sha256(a, message.data(), message.size()), a);
    EXPECT_EQ(sha256_payload(b, message.data(), message.size()), b);
    // sha256_payload must produce the same digest as sha256 for the same bytes.
    EXPECT_EQ(hex(a), hex(b));
    EXPECT_EQ(hex(a), "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592");
}

TEST(Sha256, EmptyMessageDoesNotReadBytes) {
    uint8_t out[32];
    // A null pointer with length 0 must give the empty-message digest.
    sha256(out, nullptr, 0);
    EXPECT_EQ(hex(out), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
