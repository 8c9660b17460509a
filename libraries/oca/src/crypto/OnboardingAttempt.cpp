#include "crypto/OnboardingAttempt.h"

#include <sodium.h>

#include <stdexcept>

namespace korvalund::crypto
{

OnboardingAttempt::OnboardingAttempt(const KeyPair& server, const PublicKey& phone, std::string deviceName)
    : server(server)
    , phone(phone)
    , challenge(challengeBytes, '\0')
    , deviceName(std::move(deviceName))
{
    initialiseSodium();
    randombytes_buf(challenge.data(), challenge.size());
    auto boxed = server.encryptFor(phone, challenge);
    if (! boxed)
        throw std::runtime_error("Failed to encrypt qr code payload");
    qrCodeData = boxed->second + boxed->first;
}

OnboardingAttempt::~OnboardingAttempt()
{
    sodium_memzero(challenge.data(), challenge.size());
}

bool OnboardingAttempt::checkResponse(std::string_view answer) const
{
    if (answer.size() < nonceBytes)
        return false;
    // The box key of X25519 is the same both ways, so the QR code's own data would open as an
    // answer: whoever saw the screen could answer for the phone. An answer under the QR code's
    // nonce is that data (same key, nonce and challenge), and is refused.
    if (sodium_memcmp(answer.data(), qrCodeData.data(), nonceBytes) == 0)
        return false;
    const auto opened = server.decryptFrom(phone, answer.substr(nonceBytes), answer.substr(0, nonceBytes));
    return opened && opened->size() == challenge.size()
        && sodium_memcmp(opened->data(), challenge.data(), challenge.size()) == 0;
}

} // namespace korvalund::crypto
