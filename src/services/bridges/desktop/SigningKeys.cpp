/*
 * Finds, completes or creates the key pair that signs packages and reports where its two files
 * are. Ensure looks at which of the two files is present and takes one of four ways: accept both,
 * refuse a lone public key, derive the public key from a lone private one, or generate a new pair.
 * Keys become PEM text in memory through PemOf and reach the disk through WriteKeyFile. The
 * caller's Pair is filled in only on success.
 */
#include "services/bridges/desktop/SigningKeys.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "core/AtomicWrite.h"

namespace fs = std::filesystem;
using engine::Status;

namespace SigningKeys {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Without a callback OpenSSL would ask for the pass phrase on the terminal; -1 makes reading an
// encrypted key fail at once instead.
int NoPassphrase(char*, int, int, void*) {
    return -1;
}

// PEM text of a key, written into memory; nothing on failure.
std::string PemOf(EVP_PKEY* key, bool priv) {
    Bio mem(BIO_new(BIO_s_mem()));
    if (!mem) return {};
    // The null cipher leaves the private key unencrypted, which ReadPrivate relies on since it
    // supplies no pass phrase.
    const int ok =
        priv ? PEM_write_bio_PKCS8PrivateKey(mem.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
             : PEM_write_bio_PUBKEY(mem.get(), key);
    if (ok != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(mem.get(), &data);
    // The data still belongs to the memory BIO, so it is copied before mem frees it.
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

Status WriteKeyFile(const fs::path& path, const std::string& pem, unsigned mode) {
    // PemOf reports failure as empty text; stopping here keeps an empty file from being put in a
    // key's place.
    if (pem.empty()) return Status::Fail("cannot encode the key for " + path.string());
    const std::string error = AtomicWrite::Write(path, pem, mode);
    // The temporary is made with the mode (less the umask) before any byte
    // goes in, so the key is never readable by others, not even half-written.
    if (!error.empty()) return Status::Fail(error);
    return Status::Ok();
}

Pkey ReadPrivate(const fs::path& path) {
    Bio bio(BIO_new_file(path.c_str(), "rb"));
    if (!bio) return nullptr;
    return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr));
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Looks at the entry itself without following a link, so a dangling link counts as present and
// Ensure refuses it rather than generating a new pair over it. IsFile does follow links.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

Status Ensure(const std::string& folder, Pair* out) {
    const fs::path dir(folder);
    const fs::path pub = dir / kPublicName;
    const fs::path priv = dir / kPrivateName;
    Pair pair{pub.string(), priv.string(), false};
    const bool havePub = Exists(pub), havePriv = Exists(priv);
    if (havePub && havePriv) {
        if (!IsFile(pub) || !IsFile(priv))
            return Status::Fail("the signing key pair in " + folder + " is not two files");
        *out = pair;
        return Status::Ok();
    }
    if (havePub && !havePriv)
        return Status::Fail("the private key " + priv.string() + " is missing beside " +
                            pub.string() +
                            "; put it back, or move the public key away to make a new pair");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Status::Fail("cannot create " + folder + ": " + ec.message());
    // Sets the folder to mode 0700 before any key is written into it; a pair accepted above leaves
    // the folder's mode untouched.
    fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec) return Status::Fail("cannot restrict the mode of " + folder + ": " + ec.message());
    if (havePriv) {
        Pkey key = ReadPrivate(priv);
        if (!key)
            return Status::Fail("the private key " + priv.string() +
                                " cannot be read (a PEM private key without a pass phrase)");
        // Only the public half is written, so made stays false: the signing identity is the old
        // one.
        if (Status s = WriteKeyFile(pub, PemOf(key.get(), false), 0644); !s) return s;
        *out = pair;
        return Status::Ok();
    }
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) return Status::Fail("cannot make an Ed25519 key pair");
    // The private key first: a public key alone would be refused next time.
    if (Status s = WriteKeyFile(priv, PemOf(key.get(), true), 0600); !s) return s;
    if (Status s = WriteKeyFile(pub, PemOf(key.get(), false), 0644); !s) return s;
    // Set once both files are on disk. If the public write fails, the private key stays and the
    // next call derives its public half.
    pair.made = true;
    *out = pair;
    return Status::Ok();
}

Status Named(const std::string& publicPath, const std::string& privatePath, Pair* out) {
    for (const std::string& path : {publicPath, privatePath})
        if (!IsFile(path))
            return Status::Fail("the signing key file " + path +
                                " named in the settings is missing");
    *out = Pair{publicPath, privatePath, false};
    return Status::Ok();
}

}  // namespace SigningKeys
