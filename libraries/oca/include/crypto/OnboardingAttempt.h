#pragma once

// One pairing attempt, from the phone's approval request to the check of its answer to the QR
// code: a fresh challenge boxed from the server to the phone is the QR code's data, and the
// phone proves it read it by boxing the challenge back. Never changes after construction.

#include "crypto/KeyPair.h"

#include <string>
#include <string_view>

namespace korvalund::crypto
{

class OnboardingAttempt
{
public:
    static constexpr std::size_t challengeBytes = 24;
    static constexpr std::size_t qrCodeDataBytes = nonceBytes + challengeBytes + boxOverhead;

    // Throws std::runtime_error "Failed to encrypt qr code payload" when the box cannot be made.
    OnboardingAttempt(const KeyPair& server, const PublicKey& phone, std::string deviceName);
    ~OnboardingAttempt();
    OnboardingAttempt(const OnboardingAttempt&) = default;
    OnboardingAttempt& operator=(const OnboardingAttempt&) = default;

    // Nonce, then the boxed challenge: 64 bytes.
    const std::string& getQrCodeData() const noexcept { return qrCodeData; }
    const PublicKey& getPublicKey() const noexcept { return phone; }
    const std::string& getDeviceName() const noexcept { return deviceName; }
    // Whether the answer is a fresh nonce followed by a box of the challenge from the phone.
    bool checkResponse(std::string_view answer) const;

private:
    KeyPair server;
    PublicKey phone;
    std::string challenge;
    std::string qrCodeData;
    std::string deviceName;
};

} // namespace korvalund::crypto
