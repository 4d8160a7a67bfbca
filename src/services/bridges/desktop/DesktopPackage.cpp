/*
 * Edits, packs, signs and checks a package held as a folder with a JSON manifest, or as a zip of
 * that folder. The editing calls read the manifest into memory, change it there and write it out
 * last, so a refused command leaves the output untouched. Sign and Verify share Digests and
 * SumsText: both rebuild the same list from the zip's entries, one to sign it and the other to
 * compare it with the stored one. Archives are built under the name TempBeside gives and reach
 * their final name only through Publish.
 */
#include "services/bridges/desktop/DesktopPackage.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "data/PathHelper.h"
#include "engine/AtomicFile.h"
#include "services/zip/ZipArchive.h"

namespace fs = std::filesystem;
using engine::Status;
using nlohmann::json;

namespace DesktopPackage {

namespace {

// Splits off `count` words separated by single blanks; the rest of the text
// (possibly empty or holding blanks) is the last item.
std::vector<std::string> SplitWords(const std::string& text, std::size_t count) {
    // A text with too few blanks gives fewer than count + 1 items, which is how callers notice
    // missing words. With count 2, "-tag -r icon main" gives "-tag", "-r" and "icon main"; two
    // blanks in a row give an empty item.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (out.size() < count) {
        std::size_t blank = text.find(' ', at);
        if (blank == std::string::npos) {
            out.push_back(text.substr(at));
            return out;
        }
        out.push_back(text.substr(at, blank - at));
        at = blank + 1;
    }
    out.push_back(text.substr(at));
    return out;
}

std::string NameOf(const json& element) {
    const json* attrs = element.contains("attributes") ? &element["attributes"] : nullptr;
    if (attrs && attrs->is_object() && attrs->contains("name") && (*attrs)["name"].is_string())
        return (*attrs)["name"].get<std::string>();
    return {};
}

// Children come straight from the file and may be of any JSON type; this test runs before their
// tag is read, since indexing a number or a string by key throws.
bool IsElement(const json& e) {
    return e.is_object() && e.contains("tag") && e["tag"].is_string();
}

// The element named by tag and name: the root when they match it, else the
// first child of that tag and name.
json* Find(json& manifest, const std::string& tag, const std::string& name) {
    // The root answers to its own tag in place of a name, so "manifest manifest" finds it even
    // when it has no name attribute. The returned pointer leads into the caller's JSON, and edits
    // through it change the manifest itself.
    if (manifest["tag"] == tag && (name == tag || NameOf(manifest) == name)) return &manifest;
    if (!manifest.contains("children")) return nullptr;
    for (auto& child : manifest["children"])
        if (IsElement(child) && child["tag"] == tag && NameOf(child) == name) return &child;
    return nullptr;
}

bool IsPackageName(const std::string& value) {
    // Letters, digits and "_" in at least two dot-separated parts, each
    // starting with a letter: the package name also names the game's folder.
    std::size_t parts = 0;
    std::size_t at = 0;
    // The bound is <= so that a trailing point is seen as one more, empty part: in "a.b." the last
    // round starts at 4, the length, and fails. The empty string fails in the first round the same
    // way, while "a.b" ends with two parts.
    while (at <= value.size()) {
        std::size_t dot = value.find('.', at);
        if (dot == std::string::npos) dot = value.size();
        std::string part = value.substr(at, dot - at);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        ++parts;
        at = dot + 1;
    }
    return parts >= 2;
}

bool HasControl(const std::string& text) {
    // The cast matters where char is signed: the bytes of a UTF-8 letter such as "\xC3\xA9" would
    // be negative, hence below 0x20, and names with accents would be refused.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// Also the C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in
// UTF-8), among them the next-line character some readers break lines at.
bool HasAnyControl(const std::string& text) {
    if (HasControl(text)) return true;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xC2 &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    return false;
}

Status CheckManifest(const json& manifest) {
    if (!IsElement(manifest) || manifest["tag"] != "manifest")
        return Status::Fail("not a package manifest");
    if (manifest.contains("attributes") && !manifest["attributes"].is_object())
        return Status::Fail("damaged manifest attributes");
    if (manifest.contains("children") && !manifest["children"].is_array())
        return Status::Fail("damaged manifest children");
    return Status::Ok();
}

Status ReadManifest(const std::string& path, json* out) {
    auto text = engine::AtomicFile::Read(path);
    if (!text) return Status::Fail("cannot read " + path);
    *out = json::parse(*text, nullptr, false);
    if (out->is_discarded()) return Status::Fail("damaged manifest " + path);
    return CheckManifest(*out);
}

// The manifest and desktop entry edited here always lie in an unpacked work
// folder that is packed next and then removed, so their writes don't wait for
// the disk.
Status WriteManifest(const std::string& path, const json& manifest) {
    return engine::AtomicFile::WriteScratch(path, manifest.dump(2) + "\n");
}

// ---- OpenSSL helpers ----

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Never asks for a pass phrase: an encrypted key simply fails to load.
int NoPassphrase(char*, int, int, void*) {
    // A negative length tells OpenSSL that there is no pass phrase. With a null callback it would
    // prompt on the terminal and block the calling thread instead.
    return -1;
}

std::unique_ptr<BIO, BioFree> OpenFile(const std::string& path) {
    return std::unique_ptr<BIO, BioFree>(BIO_new_file(path.c_str(), "rb"));
}

Pkey LoadPublic(const std::string& pemPath) {
    auto bio = OpenFile(pemPath);
    if (!bio) return nullptr;
    if (EVP_PKEY* key = PEM_read_bio_PUBKEY(bio.get(), nullptr, NoPassphrase, nullptr))
        return Pkey(key);
    // The first attempt has read through the file looking for a public key block, so the
    // certificate attempt needs a fresh handle at the start.
    bio = OpenFile(pemPath);
    if (!bio) return nullptr;
    X509* cert = PEM_read_bio_X509(bio.get(), nullptr, NoPassphrase, nullptr);
    if (!cert) return nullptr;
    Pkey key(X509_get_pubkey(cert));
    X509_free(cert);
    return key;
}

Pkey LoadPrivate(const std::string& keyPath) {
    auto bio = OpenFile(keyPath);
    if (!bio) return nullptr;
    return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr));
}

// Ed25519 signs the message itself; RSA signs its SHA-256.
const EVP_MD* DigestFor(EVP_PKEY* key) {
    // OpenSSL wants a null digest for Ed25519, and the init call fails if one is named. Signing
    // and verifying both take the choice from here, so they can't drift apart.
    return EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
}

bool IsSupported(EVP_PKEY* key) {
    int id = EVP_PKEY_get_base_id(key);
    return id == EVP_PKEY_ED25519 || id == EVP_PKEY_RSA;
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// The list can't hold its own digest or that of the signature made from it. Leaving both out also
// means that signing a signed package again yields the same list.
bool IsSignatureEntry(const std::string& name) {
    return name == kSumsName || name == kSignatureName;
}

// The SHA-256 of every file entry but the signature's own, by name.
Status Digests(const std::string& packagePath, std::map<std::string, std::string>* out) {
    std::string error;
    auto archive = ZipArchive::Open(packagePath, &error);
    if (!archive) return Status::Fail(error);
    const std::uint64_t limit = ZipLimits::Current().maxEntrySize;
    for (std::uint64_t i = 0; i < archive->Count(); ++i) {
        const std::string name = archive->Name(i);
        // The list is one line an entry: a name that breaks a line could
        // forge the line of another entry.
        if (HasAnyControl(name)) return Status::Fail("control characters in an entry name");
        if (name.empty() || name.back() == '/' || IsSignatureEntry(name)) continue;
        if (archive->IsSymlink(i)) return Status::Fail("symlink entry " + name);
        // The map keeps one digest a name, so a second entry of the same name would be lost from
        // the list, and a reader of the zip might pick the one that isn't listed.
        if (out->count(name)) return Status::Fail("entry twice: " + name);
        MdCtx ctx(EVP_MD_CTX_new());
        if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
            return Status::Fail("no SHA-256");
        // The callback feeds the digest piece by piece, so the entry needn't be held in memory
        // whole, and it reports a failed update by returning false.
        bool ok = archive->Read(
            i, 1 << 16, limit,
            [&](const std::uint8_t* data, std::size_t n) {
                return EVP_DigestUpdate(ctx.get(), data, n) == 1;
            },
            &error);
        if (!ok) return Status::Fail(error);
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return Status::Fail("no SHA-256");
        (*out)[name] = Hex(md, len);
    }
    return Status::Ok();
}

std::string SumsText(const std::map<std::string, std::string>& digests) {
    // The text depends only on names and digests, not on the order in the zip, because std::map
    // walks its keys in byte order. Sign signs exactly these bytes and Verify compares them, so
    // the two blanks and the final newline are part of the format.
    std::string text;
    for (const auto& [name, digest] : digests) text += digest + "  " + name + "\n";
    return text;
}

std::optional<std::string> SignBytes(EVP_PKEY* key, const std::string& message) {
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, DigestFor(key), nullptr, key) != 1)
        return std::nullopt;
    // The first call has a null buffer and only reports how much room a signature may need; the
    // second fills it. The real length can be smaller than that bound, hence the resize at the
    // end. The one-shot EVP_DigestSign is needed because Ed25519 has no update and final steps.
    std::size_t len = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(message.data());
    if (EVP_DigestSign(ctx.get(), nullptr, &len, data, message.size()) != 1) return std::nullopt;
    std::string sig(len, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, data,
                       message.size()) != 1)
        return std::nullopt;
    sig.resize(len);
    return sig;
}

bool VerifyBytes(EVP_PKEY* key, const std::string& message, const std::string& sig) {
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, DigestFor(key), nullptr, key) != 1)
        return false;
    // Only 1 means a match. OpenSSL answers 0 for a wrong signature and may answer a negative
    // number on an error, so treating the result as a plain truth value would accept errors.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()),
                            sig.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

std::string TempBeside(const std::string& target) {
    // The temporary file lies in the target's own folder so that the rename in Publish stays
    // inside one file system. For process 42, "out.zip" gives "out.zip.42.part".
    return target + "." + std::to_string(getpid()) + ".part";
}

Status Publish(const std::string& temp, const std::string& target) {
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Status::Fail("cannot replace " + target);
    }
    return Status::Ok();
}

}  // namespace

Status ApplyCommand(json& manifest, const std::string& command) {
    // The tests of each command run before its first change, which is what keeps the manifest as
    // it was on failure.
    if (Status s = CheckManifest(manifest); !s) return s;
    auto words = SplitWords(command, 2);
    if (words.size() < 3) return Status::Fail("unknown command: " + command);
    const std::string kind = words[0] + " " + words[1];
    if (kind == "-tag -r") {
        auto args = SplitWords(words[2], 1);
        if (args.size() != 2 || args[0].empty() || args[1].empty())
            return Status::Fail("-tag -r needs an element and a name: " + command);
        if (!manifest.contains("children")) return Status::Ok();
        auto& children = manifest["children"];
        json kept = json::array();
        // Survivors are moved into a new array instead of erasing in place. Children that aren't
        // proper elements can't match and are kept, and matching nothing still counts as success.
        for (auto& child : children)
            if (!(IsElement(child) && child["tag"] == args[0] && NameOf(child) == args[1]))
                kept.push_back(std::move(child));
        children = std::move(kept);
        return Status::Ok();
    }
    if (kind == "-attr -r" || kind == "-attr -m") {
        const bool set = kind == "-attr -m";
        // The last item takes the rest of the text. For -m that is the value, so "manifest
        // manifest label My Game" sets "My Game"; for -r it is the attribute name, which is why a
        // blank in args[2] has to be refused below.
        auto args = SplitWords(words[2], set ? 3 : 2);
        if (args.size() != (set ? 4u : 3u) || args[0].empty() || args[1].empty() ||
            args[2].empty() || args[2].find(' ') != std::string::npos)
            return Status::Fail("bad attribute command: " + command);
        json* element = Find(manifest, args[0], args[1]);
        if (!element) return Status::Fail("no element " + args[0] + " " + args[1]);
        if (!set) {
            if (element->contains("attributes")) (*element)["attributes"].erase(args[2]);
            return Status::Ok();
        }
        const std::string& value = args[3];
        if (HasControl(value)) return Status::Fail("control characters in " + args[2]);
        if (element == &manifest && args[2] == "package" && !IsPackageName(value))
            return Status::Fail("not a package name: " + value);
        (*element)["attributes"][args[2]] = value;
        return Status::Ok();
    }
    return Status::Fail("unknown command: " + command);
}

Status ModifyManifest(const std::vector<std::string>& commands, const std::string& input,
                      const std::string& output) {
    json manifest;
    if (Status s = ReadManifest(input, &manifest); !s) return s;
    for (const auto& command : commands)
        if (Status s = ApplyCommand(manifest, command); !s) return s;
    return WriteManifest(output, manifest);
}

Status ModifyAppName(const std::string& older, const std::string& name, const std::string& input,
                     const std::string& output) {
    if (name.empty() || HasControl(name)) return Status::Fail("not a usable app name");
    json manifest;
    if (Status s = ReadManifest(input, &manifest); !s) return s;
    auto& attrs = manifest["attributes"];
    if (!attrs.contains("label") || attrs["label"] != older)
        return Status::Fail("the app name is not " + older);

    std::optional<std::string> entryIn, entryOut, entryText;
    if (attrs.contains("desktopEntry")) {
        const std::string entry =
            attrs["desktopEntry"].is_string() ? attrs["desktopEntry"].get<std::string>() : "";
        // A bare "manifest.json" has an empty parent path, so "." stands for the current folder.
        // Reading beside the input and writing beside the output lets the two lie in different
        // folders.
        const std::string inFolder = fs::path(input).parent_path().string();
        const std::string outFolder = fs::path(output).parent_path().string();
        entryIn = PathHelper::Join(inFolder.empty() ? "." : inFolder, entry);
        entryOut = PathHelper::Join(outFolder.empty() ? "." : outFolder, entry);
        if (!entryIn || !entryOut) return Status::Fail("not a file name: " + entry);
        auto text = engine::AtomicFile::Read(*entryIn);
        if (!text) return Status::Fail("cannot read " + *entryIn);
        std::istringstream lines(*text);
        std::string line, rewritten;
        bool found = false;
        while (std::getline(lines, line)) {
            // The whole line has to match, so translated names such as "Name[de]=..." stay as they
            // are. getline drops the line end and each line gets one back, which also gives a last
            // line without one its newline.
            if (line == "Name=" + older) {
                line = "Name=" + name;
                found = true;
            }
            rewritten += line + "\n";
        }
        if (!found) return Status::Fail("the desktop entry's name is not " + older);
        entryText = std::move(rewritten);
    }
    attrs["label"] = name;
    if (entryText)
        if (Status s = engine::AtomicFile::WriteScratch(*entryOut, *entryText); !s) return s;
    return WriteManifest(output, manifest);
}

Status CompressFolder(const std::string& folder, const std::string& zipPath) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)))
        return Status::Fail("no folder " + folder);
    fs::path target(zipPath);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = TempBeside(zipPath);
    int code = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return Status::Fail("cannot create " + zipPath);
    try {
        ZipAddFolderTree(za, folder, "", false);
    } catch (const std::exception& e) {
        zip_discard(za);
        fs::remove(temp, ec);
        return Status::Fail(e.what());
    }
    // libzip writes the archive in zip_close, so this is where a full disk shows. A failed close
    // leaves the handle open: the message is read from it first, then zip_discard frees it.
    if (zip_close(za) != 0) {
        std::string message = "cannot write " + zipPath + ": " + zip_strerror(za);
        zip_discard(za);
        fs::remove(temp, ec);
        return Status::Fail(message);
    }
    return Publish(temp, zipPath);
}

Status Sign(const std::string& pemPath, const std::string& keyPath, const std::string& packagePath,
            const std::string& outPath) {
    Pkey pub = LoadPublic(pemPath);
    if (!pub) return Status::Fail("cannot read the public key or certificate " + pemPath);
    // The key file's content never goes into a message.
    Pkey key = LoadPrivate(keyPath);
    if (!key) return Status::Fail("cannot read the private key");
    if (!IsSupported(key.get())) return Status::Fail("the key is neither Ed25519 nor RSA");
    // A mismatched pair would produce a signature that Verify rejects with this public key, so it
    // is stopped before any file is written.
    if (EVP_PKEY_eq(pub.get(), key.get()) != 1)
        return Status::Fail("the private key does not match " + pemPath);

    std::map<std::string, std::string> digests;
    if (Status s = Digests(packagePath, &digests); !s) return s;
    const std::string sums = SumsText(digests);
    auto sig = SignBytes(key.get(), sums);
    if (!sig) return Status::Fail("signing failed");

    std::error_code ec;
    fs::path target(outPath);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = TempBeside(outPath);
    // The digests come from the source package and the signature goes into a copy, so outPath may
    // name the same file as packagePath: it is replaced only at the end.
    fs::copy_file(packagePath, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::Fail("cannot copy " + packagePath + ": " + ec.message());
    int code = 0;
    zip_t* za = zip_open(temp.c_str(), 0, &code);
    if (!za) {
        fs::remove(temp, ec);
        return Status::Fail("cannot open " + packagePath);
    }
    bool ok = true;
    for (const char* name : {kSumsName, kSignatureName}) {
        zip_int64_t old = zip_name_locate(za, name, 0);
        if (old >= 0 && zip_delete(za, static_cast<zip_uint64_t>(old)) != 0) ok = false;
    }
    auto add = [&](const char* name, const std::string& bytes) {
        // libzip keeps a pointer to the bytes instead of copying them, so sums and sig have to
        // live until zip_close has run. A source belongs to the archive once zip_file_add
        // succeeds; after a failure it is still ours to free.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        if (!src || zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src) zip_source_free(src);
            ok = false;
        }
    };
    if (ok) add(kSumsName, sums);
    if (ok) add(kSignatureName, *sig);
    if (!ok || zip_close(za) != 0) {
        std::string message = "cannot write " + outPath + ": " + zip_strerror(za);
        zip_discard(za);
        fs::remove(temp, ec);
        return Status::Fail(message);
    }
    return Publish(temp, outPath);
}

Status Verify(const std::string& pemPath, const std::string& packagePath) {
    Pkey pub = LoadPublic(pemPath);
    if (!pub) return Status::Fail("cannot read the public key or certificate " + pemPath);
    std::string error;
    auto archive = ZipArchive::Open(packagePath, &error);
    if (!archive) return Status::Fail(error);
    std::optional<std::string> sums, sig;
    const std::uint64_t limit = ZipLimits::Current().maxMemoryEntry;
    for (std::uint64_t i = 0; i < archive->Count(); ++i) {
        const std::string name = archive->Name(i);
        if (!IsSignatureEntry(name)) continue;
        auto& slot = name == kSumsName ? sums : sig;
        if (slot) return Status::Fail("entry twice: " + name);
        auto bytes = archive->ReadAll(i, 1 << 16, limit, &error);
        if (!bytes) return Status::Fail(error);
        slot = std::string(bytes->begin(), bytes->end());
    }
    if (!sums || !sig) return Status::Fail("the package is not signed");
    if (!VerifyBytes(pub.get(), *sums, *sig)) return Status::Fail("the signature does not verify");
    std::map<std::string, std::string> digests;
    if (Status s = Digests(packagePath, &digests); !s) return s;
    // One comparison of the whole text covers changed, added, removed and renamed files, since
    // each alters a line or the number of lines.
    if (SumsText(digests) != *sums)
        return Status::Fail("the package's files differ from its signed list");
    return Status::Ok();
}

}  // namespace DesktopPackage
