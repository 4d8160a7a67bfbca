#pragma once
// The key pair that signs published packages. A desktop user has no signing
// certificate at hand, so the first publish makes one: an Ed25519 pair in the
// data folder's "signing/" (the public key "cert.pem", the private key
// "key.pem", PKCS #8 PEM, readable by its owner only). Updates of a game
// verify against the key that signed it first, so the pair is kept, never
// made again over a key that is still there.
#include <string>

#include "engine/Status.h"

namespace SigningKeys {

inline constexpr const char* kFolderName = "signing";
inline constexpr const char* kPublicName = "cert.pem";
inline constexpr const char* kPrivateName = "key.pem";

struct Pair {
    std::string publicPath;
    std::string privatePath;
    bool made = false;  // made by this call
};

// The pair in `folder`: taken as it is when both files are there, made when
// neither is; a private key without its public half gets the public half
// written from it. A public key without its private key is refused, as is a
// private key that is not one: either would otherwise be lost or replaced.
// The private key is written under a temporary name and renamed, mode 0600.
engine::Status Ensure(const std::string& folder, Pair* out);

// The named pair as the settings give it: both files must exist.
engine::Status Named(const std::string& publicPath, const std::string& privatePath, Pair* out);

}  // namespace SigningKeys
