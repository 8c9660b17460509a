/*
 * Checks key pairs, hex conversion and onboarding by letting two sides work on each other's
 * output: what one key pair boxes, another must open, and a refusal shows as std::nullopt or
 * false. Keys are generated afresh, so the expectations are sizes and relations rather than
 * recorded bytes. A box comes back as separate ciphertext and nonce, while onboarding data joins
 * them into one string with the 24-byte nonce in front; phoneAnswer takes that string apart and
 * builds the reply in the same layout.
 */
#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "crypto/OnboardingAttempt.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <optional>
#include <string>
#include <vector>

namespace cryptoTests
{

namespace
{

using namespace korvalund::crypto;
using namespace std::string_literals;

TEST(KeyPair, RebuiltFromItsSecretHasTheSamePublicKey)
{
    const KeyPair generated;
    const KeyPair rebuilt(generated.getSecretKey());
    EXPECT_EQ(rebuilt.getPublicKey(), generated.getPublicKey());
    EXPECT_NE(KeyPair().getPublicKey(), generated.getPublicKey());
}

TEST(KeyPair, BoxesOpenOnlyWhenWholeAndFromTheirSender)
{
    const KeyPair server, phone, stranger;
    // The s suffix keeps the zero byte inside the text: nine characters, where a plain C string
    // would end after six. The ciphertext is then 9 + 16 = 25 bytes, the 16 being the
    // authentication tag.
    const auto message = "Pixel \0 8"s;
    const auto boxed = phone.encryptFor(server.getPublicKey(), message);
    ASSERT_TRUE(boxed);
    const auto& [ciphertext, nonce] = *boxed;
    EXPECT_EQ(ciphertext.size(), message.size() + 16);
    EXPECT_EQ(nonce.size(), 24u);
    EXPECT_EQ(server.decryptFrom(phone.getPublicKey(), ciphertext, nonce), message);

    // Works on a copy, so the good box stays usable for the other cases. Flipping one bit gives a
    // different byte whatever stood there, which writing a fixed value could not promise.
    const auto changed = [](std::string text, std::size_t at)
    {
        text[at] = static_cast<char>(text[at] ^ 1);
        return text;
    };
    struct Case
    {
        const char* name;
        std::string ciphertext, nonce;
        const KeyPair* opener;
    };
    // The lengths sit just off the limits: 15 bytes cannot hold the 16-byte tag, and 23 and 25
    // surround the nonce's 24.
    const Case cases[] = {
        { "a changed ciphertext byte", changed(ciphertext, 3), nonce, &server },
        { "a changed nonce byte", ciphertext, changed(nonce, 23), &server },
        { "a 15-byte ciphertext", ciphertext.substr(0, 15), nonce, &server },
        { "a 23-byte nonce", ciphertext, nonce.substr(0, 23), &server },
        { "a 25-byte nonce", ciphertext, nonce + "x", &server },
        { "another recipient", ciphertext, nonce, &stranger },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.opener->decryptFrom(phone.getPublicKey(), c.ciphertext, c.nonce), std::nullopt);
    }
}

TEST(KeyPair, SealedBoxesOpenForTheirRecipientOnly)
{
    const KeyPair server, other;
    const auto sealed = server.getPublicKey().seal("hello");
    // The 48 extra bytes are a 32-byte one-time public key and the 16-byte tag, so the 47 bytes
    // tried below are too few even for an empty message.
    EXPECT_EQ(sealed.size(), 5u + 48);
    EXPECT_EQ(server.unseal(sealed), "hello");
    EXPECT_EQ(other.unseal(sealed), std::nullopt);
    EXPECT_EQ(server.unseal(sealed.substr(0, 47)), std::nullopt);
}

TEST(KeyPair, TheServersTransmitKeyIsThePhonesReceiveKey)
{
    const KeyPair server, phone;
    const auto shared = server.makeSharedKey(phone.getPublicKey());
    ASSERT_TRUE(shared);
    // libsodium works out the phone's half directly, in the client role. One side's receive key is
    // the other's transmit key, hence the crossed comparisons below.
    std::array<std::uint8_t, 32> rx {}, tx {};
    ASSERT_EQ(crypto_kx_client_session_keys(rx.data(), tx.data(), phone.getPublicKey().get().data(),
                  phone.getSecretKey().data(), server.getPublicKey().get().data()),
        0);
    EXPECT_EQ(shared->getTransmitKey(), std::string(rx.begin(), rx.end()));
    EXPECT_EQ(shared->getReceiveKey(), std::string(tx.begin(), tx.end()));
    EXPECT_EQ(shared->transmitKeyToHexString(), stringToHex(shared->getTransmitKey()));
    // A key of low order gives no session.
    EXPECT_EQ(server.makeSharedKey(PublicKey({})), std::nullopt);
}

TEST(PublicKey, IsMadeOnlyFromExactlyItsSize)
{
    const std::string key(32, '\x07');
    ASSERT_TRUE(PublicKey::fromBytes(key));
    std::string hex;
    for (int i = 0; i < 32; ++i)
        hex += "07";
    EXPECT_EQ(PublicKey::fromBytes(key)->toHexString(), hex);
    EXPECT_EQ(PublicKey::fromBytes(key.substr(1)), std::nullopt);
    EXPECT_EQ(PublicKey::fromBytes(key + "x"), std::nullopt);
    EXPECT_EQ(PublicKey::fromBytes(""), std::nullopt);
}

TEST(Hex, ParsesBothCasesAndRefusesAnythingElse)
{
    const auto bytes = "\x00\x01\xAB\xff\x10"s;
    EXPECT_EQ(stringToHex(bytes), "0001abff10");
    struct Case
    {
        std::string text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        { "0001abff10", bytes },
        { "0001ABFF10", bytes },
        { "", ""s },
        { "0001abff1", std::nullopt },
        { "0001ab ff10", std::nullopt },
        { "0001abfg10", std::nullopt },
        { " 0001abff10", std::nullopt },
        { "0x01", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexToString(c.text), c.bytes);
    }
    // Bytes from 128 up are negative where char is signed; the round trip would show a sign
    // carried into the digits.
    std::string every;
    for (int i = 0; i < 256; ++i)
        every.push_back(static_cast<char>(i));
    EXPECT_EQ(hexToString(stringToHex(every)), every);
}

TEST(Hex, MatchesAnyOfComparesEveryEntryOfTheSameLength)
{
    // "ab" is a prefix of the candidate "abc", and "abc" of "abcd", so a comparison that stopped
    // at the shorter length would wrongly match.
    const std::vector<std::string> keys { "abcd", "ab", "wxyz" };
    struct Case
    {
        std::string candidate;
        std::vector<std::string> list;
        bool matches;
    };
    const Case cases[] = {
        { "wxyz", keys, true },
        { "abcd", keys, true },
        { "abc", keys, false },
        { "abcdx", keys, false },
        { "ABCD", keys, false },
        { "abcd", {}, false },
        { "", { "" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.candidate);
        EXPECT_EQ(matchesAnyOf(c.candidate, c.list), c.matches);
    }
}

// What the phone does with the QR code: open the challenge and box it back to the server.
std::string phoneAnswer(const KeyPair& phone, const KeyPair& server, const std::string& qrCodeData)
{
    const auto challenge = phone.decryptFrom(server.getPublicKey(), qrCodeData.substr(24), qrCodeData.substr(0, 24));
    // A fatal assertion cannot be used in a function that returns a value, so a failed opening is
    // recorded and an empty challenge is carried on.
    EXPECT_TRUE(challenge);
    const auto boxed = phone.encryptFor(server.getPublicKey(), challenge.value_or(""));
    return boxed->second + boxed->first;
}

TEST(OnboardingAttempt, AcceptsOnlyTheChallengeBoxedBackByThePhone)
{
    const KeyPair server, phone, stranger;
    const OnboardingAttempt attempt(server, phone.getPublicKey(), "Pixel");
    ASSERT_EQ(attempt.getQrCodeData().size(), 64u);
    EXPECT_EQ(stringToHex(attempt.getQrCodeData()).size(), 128u);
    EXPECT_EQ(attempt.getDeviceName(), "Pixel");
    EXPECT_EQ(attempt.getPublicKey(), phone.getPublicKey());

    const auto answer = phoneAnswer(phone, server, attempt.getQrCodeData());
    EXPECT_TRUE(attempt.checkResponse(answer));
    // Accepting an answer does not use the attempt up: a second one to the same challenge passes
    // too.
    EXPECT_TRUE(attempt.checkResponse(phoneAnswer(phone, server, attempt.getQrCodeData())));

    // Holds the right challenge boxed by the wrong key pair: knowing the challenge is not enough.
    const auto underAnotherKey = [&]
    {
        const auto challenge = phone.decryptFrom(
            server.getPublicKey(), attempt.getQrCodeData().substr(24), attempt.getQrCodeData().substr(0, 24));
        const auto boxed = stranger.encryptFor(server.getPublicKey(), *challenge);
        return boxed->second + boxed->first;
    }();
    // Covers a reply shorter than the nonce, a nonce with nothing after it, the server's own box
    // handed back unanswered, and a reply one byte short of its 64.
    const std::string rejected[] = {
        "",
        answer.substr(0, 23),
        answer.substr(0, 24),
        attempt.getQrCodeData(),
        underAnotherKey,
        answer.substr(0, 63),
    };
    for (const auto& wrong : rejected)
    {
        SCOPED_TRACE(wrong.size());
        EXPECT_FALSE(attempt.checkResponse(wrong));
    }

    // Server, phone and name are the same as before, so the refusal below shows that an answer is
    // bound to the challenge of its own attempt.
    const OnboardingAttempt second(server, phone.getPublicKey(), "Pixel");
    EXPECT_NE(second.getQrCodeData(), attempt.getQrCodeData());
    EXPECT_FALSE(second.checkResponse(answer));
}

} // namespace

} // namespace cryptoTests
