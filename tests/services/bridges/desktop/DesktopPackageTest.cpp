/*
 * Exercises the steps that turn an editor package folder into a signed game zip: manifest
 * commands, the app rename, packing, signing and verifying. The first tests edit a manifest in
 * memory; the file fixture writes a small tree to a scratch folder, and the signing fixture adds a
 * key pair and a packed zip to it. Sign copies that zip to a new one with a digest list and a
 * signature, which Verify checks with the public key. Some tests open the zip through libzip to
 * read or alter it behind DesktopPackage's back. Refusals are judged by the return value and by
 * what is left on disk.
 */
#include "services/bridges/desktop/DesktopPackage.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <algorithm>
#include <functional>
#include <map>

#include "services/bridges/ApkOperate.h"
#include "services/zip/ZipArchive.h"
#include "support/ZipTestSupport.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// The base for every manifest test. It has four children, which the counts in the command table
// start from, and the meta-data element is at index 2.
json SampleManifest() {
    return json::parse(R"({
      "tag": "manifest",
      "attributes": {"package": "com.vellomar.editor", "versionCode": "7",
                     "versionName": "1.2", "compileSdkVersion": "28",
                     "compileSdkVersionCodename": "9", "label": "Vellomar",
                     "desktopEntry": "vellomar.desktop"},
      "children": [
        {"tag": "uses-permission", "attributes": {"name": "android.permission.INTERNET"}},
        {"tag": "uses-permission", "attributes": {"name": "android.permission.CAMERA"}},
        {"tag": "meta-data", "attributes": {"name": "VELLOMAR_STATS_ID", "value": "k"}},
        {"tag": "provider", "attributes": {"name": "android.support.v4.content.FileProvider"}}
      ]})");
}

// "name=content" for files and "name" for folders, sorted.
std::vector<std::string> ZipListing(const std::string& path) {
    std::string error;
    auto archive = ZipArchive::Open(path, &error);
    // An ASSERT cannot be used here, because it returns without a value; the check is recorded and
    // an empty list returned instead.
    EXPECT_NE(archive, nullptr) << error;
    std::vector<std::string> out;
    if (!archive) return out;
    for (std::uint64_t i = 0; i < archive->Count(); ++i) {
        std::string name = archive->Name(i);
        if (!name.empty() && name.back() == '/') {
            out.push_back(name);
            continue;
        }
        auto bytes = archive->ReadAll(i, 4096, 1 << 20, &error);
        // An entry that cannot be read shows up as "?", so the comparison fails at that name
        // instead of the entry vanishing.
        out.push_back(name + "=" + (bytes ? std::string(bytes->begin(), bytes->end()) : "?"));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Gives "tag name" for each child in document order. It expects every child to have a name
// attribute, as those in SampleManifest do.
std::vector<std::string> ChildNames(const json& manifest) {
    std::vector<std::string> names;
    for (const auto& c : manifest["children"])
        names.push_back(c["tag"].get<std::string>() + " " +
                        c["attributes"]["name"].get<std::string>());
    return names;
}

// One command and the state expected after it. For a refused command the attribute and the child
// count show that the manifest kept its old values.
struct CommandCase {
    const char* command;
    bool ok;
    const char* attribute;  // the root attribute to look at afterwards
    const char* value;      // its expected value; null: absent
    std::size_t children;   // children left
};

// A value runs to the end of the command, so "versionName 2.0 beta" stores "2.0 beta". A trailing
// space after the name stores an empty value, while a command with no attribute name at all is
// refused. Removing something that is not there succeeds, which lets one fixed command list serve
// manifests that lack some of the elements.
TEST(DesktopPackageManifest, CommandsRemoveElementsRemoveAndSetAttributes) {
    const CommandCase cases[] = {
        {"-tag -r uses-permission android.permission.INTERNET", true, "package",
         "com.vellomar.editor", 3},
        {"-tag -r uses-permission android.permission.READ_LOGS", true, "package",
         "com.vellomar.editor", 4},  // nothing to remove is not a failure
        {"-tag -r meta-data VELLOMAR_STATS_ID", true, "package", "com.vellomar.editor", 3},
        {"-tag -r provider android.support.v4.content.FileProvider", true, "package",
         "com.vellomar.editor", 3},
        {"-attr -r manifest manifest compileSdkVersion", true, "compileSdkVersion", nullptr, 4},
        {"-attr -r manifest manifest notThere", true, "package", "com.vellomar.editor", 4},
        {"-attr -m manifest manifest versionCode 12", true, "versionCode", "12", 4},
        {"-attr -m manifest manifest versionName 2.0 beta", true, "versionName", "2.0 beta", 4},
        {"-attr -m manifest manifest versionName ", true, "versionName", "", 4},
        {"-attr -m manifest manifest installLocation 2", true, "installLocation", "2", 4},
        {"-attr -m manifest manifest package com.games.my_rpg", true, "package", "com.games.my_rpg",
         4},
        // The package name also names the game's data folder.
        {"-attr -m manifest manifest package ../../etc", false, "package", "com.vellomar.editor",
         4},
        {"-attr -m manifest manifest package single", false, "package", "com.vellomar.editor", 4},
        {"-attr -m manifest manifest versionName a\nb", false, "versionName", "1.2", 4},
        {"-attr -m application manifest label x", false, "package", "com.vellomar.editor", 4},
        {"-attr -m manifest manifest", false, "package", "com.vellomar.editor", 4},
        {"-tag -r uses-permission", false, "package", "com.vellomar.editor", 4},
        {"-tag -x uses-permission a", false, "package", "com.vellomar.editor", 4},
        {"", false, "package", "com.vellomar.editor", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A fresh copy for each case keeps one command's changes out of the next.
        json manifest = SampleManifest();
        EXPECT_EQ(DesktopPackage::ApplyCommand(manifest, c.command).ok(), c.ok);
        const auto& attrs = manifest["attributes"];
        // A null value means the attribute must be gone, which is not the same as being present
        // but empty.
        if (c.value)
            EXPECT_EQ(attrs.value(c.attribute, std::string("<absent>")), c.value);
        else
            EXPECT_FALSE(attrs.contains(c.attribute));
        EXPECT_EQ(manifest["children"].size(), c.children);
    }
}

// The word after the tag picks the element by its name attribute, and the next two are the
// attribute and its new value. For the root, the table above uses "manifest manifest" in these
// places.
TEST(DesktopPackageManifest, SetsAnAttributeOfANamedChild) {
    json manifest = SampleManifest();
    ASSERT_TRUE(
        DesktopPackage::ApplyCommand(manifest, "-attr -m meta-data VELLOMAR_STATS_ID value z"));
    EXPECT_EQ(manifest["children"][2]["attributes"]["value"], "z");
}

// Provides a package folder with a manifest and the desktop entry it names. Both carry the label
// "Vellomar", which the rename tests change in the two places together.
class DesktopPackageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = ScratchDir();
        manifestPath = (dir / "tree" / "manifest.json").string();
        WriteText(manifestPath, SampleManifest().dump(2));
        WriteText(dir / "tree" / "vellomar.desktop",
                  "[Desktop Entry]\nType=Application\nName=Vellomar\nExec=vellomar\n");
    }
    // Reads the file again on each call, so a test sees what was written to disk and not an
    // earlier copy.
    json Manifest() { return json::parse(ReadText(manifestPath)); }
    fs::path dir;
    std::string manifestPath;
};

TEST_F(DesktopPackageFiles, PublishingCommandsTurnTheEditorManifestIntoTheGamesOne) {
    // The version name comes before the version code: "3.1" ends up in versionName and "31" in
    // versionCode.
    auto commands = ApkOperate::ManifestCommands("com.games.hero", "3.1", "31");
    ASSERT_TRUE(DesktopPackage::ModifyManifest(commands, manifestPath, manifestPath));
    json m = Manifest();
    // Of the four children only the camera permission stays; the internet permission, the stats
    // entry and the file provider are removed.
    EXPECT_EQ(ChildNames(m), std::vector<std::string>{"uses-permission android.permission.CAMERA"});
    // Comparing the whole object also proves that both compileSdkVersion attributes are gone and
    // that installLocation was added.
    EXPECT_EQ(m["attributes"], json::parse(R"({"package": "com.games.hero", "versionCode": "31",
                              "versionName": "3.1", "installLocation": "2", "label": "Vellomar",
                              "desktopEntry": "vellomar.desktop"})"));
}

TEST_F(DesktopPackageFiles, AFailingCommandLeavesTheManifestUntouched) {
    const std::string before = ReadText(manifestPath);
    // The spaces make this an invalid package name, so at least one command in the list fails and
    // none of the others may reach the file.
    auto commands = ApkOperate::ManifestCommands("not a package", "3.1", "31");
    EXPECT_FALSE(DesktopPackage::ModifyManifest(commands, manifestPath, manifestPath));
    EXPECT_EQ(ReadText(manifestPath), before);

    // The JSON breaks off after the comma. With an empty command list, only the parsing can make
    // this call fail, and it must not leave an output file.
    WriteText(dir / "broken.json", "{\"tag\": \"manifest\", ");
    EXPECT_FALSE(DesktopPackage::ModifyManifest({}, (dir / "broken.json").string(),
                                                (dir / "out.json").string()));
    EXPECT_FALSE(fs::exists(dir / "out.json"));
}

// The old name has to match the current label. Only the Name line of the desktop entry changes;
// Exec keeps pointing at the program, whose file name stays the same.
TEST_F(DesktopPackageFiles, AppNameChangesInTheManifestAndTheDesktopEntry) {
    ASSERT_TRUE(
        DesktopPackage::ModifyAppName("Vellomar", "Hero Quest", manifestPath, manifestPath));
    EXPECT_EQ(Manifest()["attributes"]["label"], "Hero Quest");
    EXPECT_EQ(ReadText(dir / "tree" / "vellomar.desktop"),
              "[Desktop Entry]\nType=Application\nName=Hero Quest\nExec=vellomar\n");
}

TEST_F(DesktopPackageFiles, AppNameRefusalsChangeNothing) {
    const std::string manifestBefore = ReadText(manifestPath);
    const std::string entryBefore = ReadText(dir / "tree" / "vellomar.desktop");
    // A new line would add its own keys (an Exec line) to the desktop entry.
    EXPECT_FALSE(DesktopPackage::ModifyAppName("Vellomar", "Hero\nExec=rm -rf ~", manifestPath,
                                               manifestPath));
    // "Other" is not the current label, so there is nothing to replace and the call is refused.
    EXPECT_FALSE(DesktopPackage::ModifyAppName("Other", "Hero", manifestPath, manifestPath));
    EXPECT_FALSE(DesktopPackage::ModifyAppName("Vellomar", "", manifestPath, manifestPath));
    EXPECT_EQ(ReadText(manifestPath), manifestBefore);
    EXPECT_EQ(ReadText(dir / "tree" / "vellomar.desktop"), entryBefore);

    // The entry's file name comes from the manifest and may not leave its folder.
    json m = SampleManifest();
    m["attributes"]["desktopEntry"] = "../outside.desktop";
    WriteText(manifestPath, m.dump());
    // The outside file has a matching Name line, so an unchanged file shows that the path was
    // refused and not merely that no line matched.
    WriteText(dir / "outside.desktop", "Name=Vellomar\n");
    EXPECT_FALSE(DesktopPackage::ModifyAppName("Vellomar", "Hero", manifestPath, manifestPath));
    EXPECT_EQ(ReadText(dir / "outside.desktop"), "Name=Vellomar\n");
}

TEST_F(DesktopPackageFiles, CompressKeepsRelativeNamesAndLeavesOutSymlinks) {
    WriteText(dir / "tree" / "assets" / "UI" / "a.txt", "a");
    WriteText(dir / "secret", "s");
    fs::create_symlink(dir / "secret", dir / "tree" / "assets" / "link");
    // The "out" folder does not exist yet, so packing has to create it.
    const std::string zipPath = (dir / "out" / "game.zip").string();
    ASSERT_TRUE(DesktopPackage::CompressFolder((dir / "tree").string(), zipPath));
    // Names start below the packed folder, with no "tree/" in front. Folders have entries of their
    // own, and the link is missing altogether, neither stored as a link nor as the content of its
    // target.
    EXPECT_EQ(
        ZipListing(zipPath),
        (std::vector<std::string>{
            "assets/", "assets/UI/", "assets/UI/a.txt=a", "manifest.json=" + ReadText(manifestPath),
            "vellomar.desktop=" + ReadText(dir / "tree" / "vellomar.desktop")}));
    EXPECT_FALSE(
        DesktopPackage::CompressFolder((dir / "missing").string(), (dir / "none.zip").string()));
    // A missing source must not leave an empty or partial zip that a later step could take for a
    // package.
    EXPECT_FALSE(fs::exists(dir / "none.zip"));
}

// The modes a person's unzip gives the product come from the archive alone:
// however loose the work folder was, nothing is writable by others.
TEST_F(DesktopPackageFiles, PackedEntriesCarryFixedUnixModes) {
    WriteText(dir / "tree" / "lib" / "libz.so.1", "elf");
    WriteText(dir / "tree" / "start.sh", "#!/bin/sh\n");
    WriteText(dir / "tree" / "assets" / "config.txt", "{}");
    const auto loose = fs::perms::all;
    for (const char* folder : {"lib", "assets"}) fs::permissions(dir / "tree" / folder, loose);
    fs::permissions(dir / "tree" / "start.sh", loose);
    // This file has no execute bit and start.sh has all of them. That one difference decides
    // between 0644 and 0755 in the archive; the write bit for others is dropped from both.
    fs::permissions(dir / "tree" / "lib" / "libz.so.1",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
    const std::string zipPath = (dir / "modes.zip").string();
    ASSERT_TRUE(DesktopPackage::CompressFolder((dir / "tree").string(), zipPath));

    int code = 0;
    zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(za, nullptr);
    std::map<std::string, unsigned> modes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        ASSERT_EQ(
            zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attr),
            0);
        // The upper half of the attributes is a Unix mode only when the entry is marked as made on
        // Unix, so an unzip tool would ignore the modes otherwise.
        EXPECT_EQ(opsys, ZIP_OPSYS_UNIX) << zip_get_name(za, i, 0);
        // The Unix mode sits in the upper 16 bits. It includes the file type: 0100644 is a regular
        // file (0100000) with 0644, and 040755 a folder (040000) with 0755.
        modes[zip_get_name(za, i, 0)] = attr >> 16;
    }
    zip_close(za);
    const std::map<std::string, unsigned> expected = {{"lib/", 040755},
                                                      {"lib/libz.so.1", 0100644},
                                                      {"assets/", 040755},
                                                      {"assets/config.txt", 0100644},
                                                      {"start.sh", 0100755},
                                                      {"manifest.json", 0100644},
                                                      {"vellomar.desktop", 0100644}};
    EXPECT_EQ(modes, expected);
}

// ---- signing ----

void WriteKeys(const char* type, const fs::path& pub, const fs::path& priv) {
    // The key generator takes extra arguments by type: RSA needs its size in bits, while ED25519
    // has a fixed size and takes none.
    EVP_PKEY* key = std::string(type) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", 2048)
                                               : EVP_PKEY_Q_keygen(nullptr, nullptr, type);
    ASSERT_NE(key, nullptr);
    BIO* out = BIO_new_file(pub.c_str(), "wb");
    ASSERT_EQ(PEM_write_bio_PUBKEY(out, key), 1);
    // Freeing the BIO flushes and closes the file, which must happen before Sign or Verify reads
    // it.
    BIO_free(out);
    out = BIO_new_file(priv.c_str(), "wb");
    // No cipher or passphrase is passed, so the key is stored unencrypted and can be loaded
    // without a prompt.
    ASSERT_EQ(PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    BIO_free(out);
    EVP_PKEY_free(key);
}

// Runs each signing test once for every key type given at the end of the file; GetParam() is the
// type name handed to WriteKeys.
class DesktopPackageSigning : public DesktopPackageFiles,
                              public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        // The base fixture creates the scratch folder and the manifest, so it has to run before
        // anything is added to the tree.
        DesktopPackageFiles::SetUp();
        WriteText(dir / "tree" / "assets" / "data" / "system.json", "{}");
        WriteText(dir / "tree" / "vellomar", "ELF program");
        pub = (dir / "key.pub.pem").string();
        priv = (dir / "key.pem").string();
        WriteKeys(GetParam(), pub, priv);
        packed = (dir / "work.zip").string();
        // The "release" folder is not created here, so Sign has to make it, and a refused Sign can
        // be checked for leftovers in it.
        signedPath = (dir / "release" / "game.zip").string();
        ASSERT_TRUE(DesktopPackage::CompressFolder((dir / "tree").string(), packed));
    }
    std::string pub, priv, packed, signedPath;
};

TEST_P(DesktopPackageSigning, ASignedPackageVerifies) {
    ASSERT_TRUE(DesktopPackage::Sign(pub, priv, packed, signedPath));
    EXPECT_TRUE(DesktopPackage::Verify(pub, signedPath));
    // The list names every file with its digest.
    auto listing = ZipListing(signedPath);
    EXPECT_NE(std::find_if(listing.begin(), listing.end(),
                           [](const std::string& e) {
                               // rfind with position 0 tests for a prefix. The two spaces before
                               // the path and the line end after it make sure that the whole name
                               // matches and not part of a longer one.
                               return e.rfind("META-INF/SHA256SUMS=", 0) == 0 &&
                                      e.find("  assets/data/system.json\n") != std::string::npos;
                           }),
              listing.end());
    // Signing again replaces the old signature rather than adding a second.
    ASSERT_TRUE(DesktopPackage::Sign(pub, priv, signedPath, signedPath));
    EXPECT_TRUE(DesktopPackage::Verify(pub, signedPath));
    // The packed zip was only ever an input, so it still has no list and no signature and must be
    // refused.
    EXPECT_FALSE(DesktopPackage::Verify(pub, packed));  // not signed at all
}

// Each change touches one link of the chain: a file no longer matches its digest, a file has no
// line in the list, a line has no file, or the list no longer matches its signature. Verify has to
// notice all four.
TEST_P(DesktopPackageSigning, ATamperedPackageFailsVerification) {
    ASSERT_TRUE(DesktopPackage::Sign(pub, priv, packed, signedPath));
    struct Tamper {
        const char* what;
        std::function<void(zip_t*)> change;
    };
    // zip_source_buffer does not copy the bytes, and libzip reads them only in zip_close, so the
    // payload must outlive the whole loop. The length 4 passed below is that of "evil".
    const std::string payload = "evil";
    const Tamper tampers[] = {
        {"changed file",
         [&](zip_t* za) {
             zip_file_add(za, "vellomar", zip_source_buffer(za, payload.data(), 4, 0),
                          ZIP_FL_OVERWRITE);
         }},
        {"added file",
         [&](zip_t* za) {
             zip_file_add(za, "assets/extra", zip_source_buffer(za, payload.data(), 4, 0), 0);
         }},
        {"removed file",
         [&](zip_t* za) { zip_delete(za, zip_name_locate(za, "assets/data/system.json", 0)); }},
        {"changed list",
         [&](zip_t* za) {
             zip_file_add(za, DesktopPackage::kSumsName,
                          zip_source_buffer(za, payload.data(), 4, 0), ZIP_FL_OVERWRITE);
         }},
    };
    for (const auto& t : tampers) {
        SCOPED_TRACE(t.what);
        const fs::path copy = dir / "tampered.zip";
        // Starting from the untouched signed package each time means that a refusal can come only
        // from this one change.
        fs::copy_file(signedPath, copy, fs::copy_options::overwrite_existing);
        int code = 0;
        zip_t* za = zip_open(copy.c_str(), 0, &code);
        ASSERT_NE(za, nullptr);
        t.change(za);
        // The changes are written to disk only here; if closing failed, Verify would be looking at
        // the unchanged copy.
        ASSERT_EQ(zip_close(za), 0);
        EXPECT_FALSE(DesktopPackage::Verify(pub, copy.string()));
    }
}

// Sign must refuse a pair whose halves do not belong together, because the result could never be
// verified with the public key given. A missing key or package must fail the same way, with no
// output.
TEST_P(DesktopPackageSigning, AMismatchedOrMissingKeyWritesNoPackage) {
    const std::string otherPub = (dir / "other.pub.pem").string();
    // In the ED25519 run this is another key of the same type, and in the RSA run a key of a
    // different type, so both kinds of mismatch are covered.
    WriteKeys("ED25519", otherPub, (dir / "other.pem").string());
    EXPECT_FALSE(DesktopPackage::Sign(otherPub, priv, packed, signedPath));
    EXPECT_FALSE(DesktopPackage::Sign(pub, (dir / "nokey.pem").string(), packed, signedPath));
    EXPECT_FALSE(DesktopPackage::Sign(pub, priv, (dir / "nopackage.zip").string(), signedPath));
    EXPECT_FALSE(fs::exists(signedPath));
    // The folder itself may have been created, but no temporary file may stay behind in it.
    EXPECT_FALSE(fs::exists(dir / "release") && !fs::is_empty(dir / "release"));
    // A package signed by another key does not verify with ours.
    ASSERT_TRUE(DesktopPackage::Sign(pub, priv, packed, signedPath));
    EXPECT_FALSE(DesktopPackage::Verify(otherPub, signedPath));
}

// Adds the digest list and its signature the way a signer that took every
// entry name as it is would: one "<digest>  <name>" line an entry.
void SignWithoutChecks(const std::string& priv, const std::string& package) {
    // The map orders the lines by entry name and keeps one digest for each name.
    std::map<std::string, std::string> digests;
    {
        std::string error;
        // The archive is closed at the end of this block, before the same file is opened for
        // writing below.
        auto archive = ZipArchive::Open(package, &error);
        ASSERT_NE(archive, nullptr) << error;
        for (std::uint64_t i = 0; i < archive->Count(); ++i) {
            const std::string name = archive->Name(i);
            // Folder entries end in a slash and have no content, so they get no line in the list.
            if (name.empty() || name.back() == '/') continue;
            auto bytes = archive->ReadAll(i, 4096, 1 << 20, &error);
            ASSERT_TRUE(bytes) << error;
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            EVP_Digest(bytes->data(), bytes->size(), md, &len, EVP_sha256(), nullptr);
            static const char* hex = "0123456789abcdef";
            std::string text;
            // Each byte becomes two lower-case hex digits, the high half first: 0xE3 gives "e3". A
            // SHA-256 digest is thus 64 characters.
            for (unsigned int k = 0; k < len; ++k) text += {hex[md[k] >> 4], hex[md[k] & 15]};
            digests[name] = text;
        }
    }
    std::string sums;
    for (const auto& [name, digest] : digests) sums += digest + "  " + name + "\n";
    BIO* in = BIO_new_file(priv.c_str(), "rb");
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    ASSERT_NE(key, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // ED25519 hashes the message itself and OpenSSL accepts only a null digest for it; RSA needs
    // SHA-256 named here.
    const EVP_MD* md = EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
    ASSERT_EQ(EVP_DigestSignInit(ctx, nullptr, md, nullptr, key), 1);
    std::size_t len = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(sums.data());
    // With a null buffer this call only reports the largest size the signature can have; the
    // second call writes it and sets the real length, to which the string is then cut.
    ASSERT_EQ(EVP_DigestSign(ctx, nullptr, &len, data, sums.size()), 1);
    std::string sig(len, '\0');
    ASSERT_EQ(
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len, data, sums.size()),
        1);
    sig.resize(len);
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    int code = 0;
    zip_t* za = zip_open(package.c_str(), 0, &code);
    ASSERT_NE(za, nullptr);
    // The list and the signature are referenced and not copied, so both strings must live until
    // zip_close has written them.
    zip_file_add(za, DesktopPackage::kSumsName, zip_source_buffer(za, sums.data(), sums.size(), 0),
                 ZIP_FL_OVERWRITE);
    zip_file_add(za, DesktopPackage::kSignatureName,
                 zip_source_buffer(za, sig.data(), sig.size(), 0), ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(za), 0);
}

// The list has one line for each entry, so a name containing a line break would read as two lines.
// Sign has to refuse to write such a list, and Verify has to refuse one that was signed anyway.
TEST_P(DesktopPackageSigning, EntryNamesThatCouldForgeALineAreRefusedOnBothSides) {
    // A name that carries a line of its own: the digest of an empty file
    // for "assets/gone", which the package does not hold.
    const std::string forged =
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  assets/gone";
    // The first name would produce "<digest>  assets/a" followed by a complete line for
    // assets/gone. The others try a carriage return, the UTF-8 form of the next-line character
    // U+0085, and a tab, which forges no line but is refused as well.
    const std::string names[] = {"assets/a\n" + forged, "assets/a\r" + forged,
                                 "assets/a\xC2\x85" + forged, "assets/tab\there"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const fs::path hostile = dir / "hostile.zip";
        fs::copy_file(packed, hostile, fs::copy_options::overwrite_existing);
        int code = 0;
        zip_t* za = zip_open(hostile.c_str(), 0, &code);
        ASSERT_NE(za, nullptr);
        // The UTF-8 flag stores the name as given, including the two-byte character. zip_file_add
        // returns the new entry's index, or -1 on failure.
        ASSERT_GE(
            zip_file_add(za, name.c_str(), zip_source_buffer(za, "x", 1, 0), ZIP_FL_ENC_UTF_8), 0);
        ASSERT_EQ(zip_close(za), 0);
        // A file left at this path would make the check after Sign fail for the wrong reason;
        // removing one that does not exist is no error.
        fs::remove(signedPath);
        EXPECT_FALSE(DesktopPackage::Sign(pub, priv, hostile.string(), signedPath));
        EXPECT_FALSE(fs::exists(signedPath));
        // The list is now signed with the right key, so a bad signature cannot be what makes
        // Verify refuse the package.
        SignWithoutChecks(priv, hostile.string());
        EXPECT_FALSE(DesktopPackage::Verify(pub, hostile.string()));
    }
}

// The strings go to the key generator as they are. ED25519 and RSA take different paths in
// signing, one without and one with a separate digest, so each test runs with both.
INSTANTIATE_TEST_SUITE_P(Keys, DesktopPackageSigning, ::testing::Values("ED25519", "RSA"));

}  // namespace
