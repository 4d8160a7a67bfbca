/*
 * Checks that a signing key pair is made on first use, kept afterwards, and refused when its
 * folder holds something unusable. Ensure works on a folder and may write key.pem and cert.pem
 * there, while Named takes two paths the caller chose. A pair counts as good when a small folder
 * can be packed, signed with it and verified against the public file. The tests compare the
 * private key's text before and after a second call, since replacing it would change the signer.
 */
#include "services/bridges/desktop/SigningKeys.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include "services/bridges/desktop/DesktopPackage.h"
#include "support/ScratchFiles.h"

namespace {

using namespace testsupport;

// Gives the permission bits with the setuid, setgid and sticky bits, but without the file type. A
// failed stat gives 0, which differs from the modes expected here, so a missing file fails the
// comparison.
unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The pair signs a package that verifies against its public half.
void ExpectAWorkingPair(const SigningKeys::Pair& pair, const fs::path& dir) {
    WriteText(dir / "tree" / "a.txt", "a");
    const std::string packed = (dir / "packed.zip").string();
    const std::string signedZip = (dir / "signed.zip").string();
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(DesktopPackage::CompressFolder((dir / "tree").string(), packed));
    ASSERT_TRUE(DesktopPackage::Sign(pair.publicPath, pair.privatePath, packed, signedZip));
    EXPECT_TRUE(DesktopPackage::Verify(pair.publicPath, signedZip));
}

TEST(SigningKeys, AFreshFolderGetsAnEd25519PairThePrivateHalfOwnerOnly) {
    const fs::path dir = ScratchDir();
    SigningKeys::Pair pair;
    ASSERT_TRUE(SigningKeys::Ensure((dir / "signing").string(), &pair));
    EXPECT_TRUE(pair.made);
    EXPECT_EQ(pair.privatePath, (dir / "signing" / "key.pem").string());
    EXPECT_EQ(ModeOf(pair.privatePath), 0600u);
    EXPECT_EQ(ModeOf(dir / "signing"), 0700u);
    // The file is read back with OpenSSL itself, so the key type is checked on what was written
    // and not on what Ensure reports. The BIO is freed before the assertion on the key, so a
    // failure there does not leak it.
    BIO* bio = BIO_new_file(pair.privatePath.c_str(), "rb");
    ASSERT_NE(bio, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(EVP_PKEY_get_base_id(key), EVP_PKEY_ED25519);
    EVP_PKEY_free(key);
    ExpectAWorkingPair(pair, dir);
    for (const auto& e : fs::directory_iterator(dir / "signing"))
        EXPECT_TRUE(e.path().filename() == "key.pem" || e.path().filename() == "cert.pem")
            << "no temporary left: " << e.path();

    // Asked again, the same pair is taken as it is.
    const std::string before = ReadText(pair.privatePath);
    SigningKeys::Pair again;
    ASSERT_TRUE(SigningKeys::Ensure((dir / "signing").string(), &again));
    EXPECT_FALSE(again.made);
    EXPECT_EQ(ReadText(again.privatePath), before);
}

TEST(SigningKeys, APrivateKeyAloneGetsItsPublicHalfAndIsNeverReplaced) {
    const fs::path dir = ScratchDir();
    SigningKeys::Pair pair;
    ASSERT_TRUE(SigningKeys::Ensure((dir / "signing").string(), &pair));
    const std::string key = ReadText(pair.privatePath);
    // With cert.pem gone, Ensure has to derive it again from the private key. No new key is made,
    // which is why made stays false below.
    fs::remove(pair.publicPath);
    SigningKeys::Pair rebuilt;
    ASSERT_TRUE(SigningKeys::Ensure((dir / "signing").string(), &rebuilt));
    EXPECT_FALSE(rebuilt.made);
    EXPECT_EQ(ReadText(rebuilt.privatePath), key);
    ExpectAWorkingPair(rebuilt, dir);

    // Folders that Ensure must refuse: a public file without its private half, and a private file
    // that is no key. Each case names a piece of text the error message must contain.
    struct Case {
        const char* name;
        const char* publicText;   // nullptr: no public key file
        const char* privateText;  // nullptr: no private key file
        const char* message;
    };
    for (const Case& c : {Case{"public alone", "public", nullptr, "key.pem is missing"},
                          Case{"not a key", nullptr, "garbage", "cannot be read"}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        if (c.publicText) WriteText(folder / "cert.pem", c.publicText);
        if (c.privateText) WriteText(folder / "key.pem", c.privateText);
        SigningKeys::Pair refused;
        const engine::Status s = SigningKeys::Ensure(folder.string(), &refused);
        ASSERT_FALSE(s);
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
        // A refusal leaves the folder as it was: cert.pem exists only where the case wrote it, and
        // key.pem keeps its text even when it is garbage.
        EXPECT_EQ(fs::exists(folder / "cert.pem"), c.publicText != nullptr);
        if (c.privateText) {
            EXPECT_EQ(ReadText(folder / "key.pem"), c.privateText);
        }
    }
}

TEST(SigningKeys, ANamedPairMustExist) {
    const fs::path dir = ScratchDir();
    WriteText(dir / "pub.pem", "p");
    SigningKeys::Pair pair;
    const engine::Status s =
        SigningKeys::Named((dir / "pub.pem").string(), (dir / "none.pem").string(), &pair);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("none.pem"), std::string::npos);
    // The contents "p" and "k" are no keys, yet Named accepts them once both files exist.
    WriteText(dir / "key.pem", "k");
    EXPECT_TRUE(SigningKeys::Named((dir / "pub.pem").string(), (dir / "key.pem").string(), &pair));
}

}  // namespace
