/*
 * Works out which files a game refers to, copies them into a product tree and packs the copied
 * data files into one. The constructor fixes the project-relative folder names, the gathering
 * methods append to a single list, and CopyProject filters that list, so gatherers may leave
 * repeats and bare folders in it. CompressData has to come after the copying, because it deletes
 * the loose data files it has packed. CopyThread runs all this on a detached thread with its own
 * copy of the object and sends log lines, toasts and the result back through ToMainThread.
 */
#include "projects/publishing/ReleaseUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/MapStores.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "data/StoreFile.h"
#include "services/bridges/FileOperate.h"
#include "services/zip/PackedData.h"

namespace fs = std::filesystem;

namespace {

// Copies byte by byte so that a read error is seen: some files report a size
// of 0 and fail only when read, which a size-driven copy takes for empty.
// The target must not exist yet.
std::optional<std::string> CopyNew(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "cannot open " + source + ": " + std::strerror(errno);
    // O_EXCL makes the open fail when the target exists, so the unlink further down can only
    // remove a file that this call created.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        // close may overwrite errno, so the reason is saved before the source is closed.
        const int err = errno;
        ::close(in);
        return "cannot create " + target + ": " + std::strerror(err);
    }
    std::optional<std::string> failure;
    std::vector<char> buffer(1 << 16);
    while (!failure) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = "cannot read " + source + ": " + std::strerror(errno);
            break;
        }
        // A write may take fewer bytes than it was given. If 65536 were read and 40000 written,
        // the next round writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                failure = "cannot write " + target + ": " + std::strerror(errno);
                // This leaves the inner loop only; the failure just set is what ends the outer
                // one.
                break;
            }
            done += put;
        }
    }
    ::close(in);
    // The system may report a write error as late as close, so it counts as a failure too, unless
    // an earlier one is already kept.
    if (::close(out) != 0 && !failure)
        failure = "cannot write " + target + ": " + std::strerror(errno);
    // A partly written file does not stay behind: CopyProject takes an existing target for a
    // finished copy.
    if (failure) ::unlink(target.c_str());
    return failure;
}

// The prefix is cut off as plain text: with project "/p/Game" the path "/p/Game/Data/" becomes
// "/Data/". A path that does not begin with the project's comes back whole.
std::string Relative(const std::string& project, const std::string& path) {
    if (path.compare(0, project.size(), project) == 0) return path.substr(project.size());
    return path;
}

}  // namespace

ReleaseUtil::ReleaseUtil() : project_(Config::ProjectPath) {
    auto rel = [this](const std::string& path) { return Relative(project_, path); };
    data_ = rel(Config::DataLibFolder());
    parallax_ = rel(Config::ParallaxLibFolder());
    character_ = rel(Config::CharacterLibFolder());
    tileset_ = rel(Config::TilesetLibFolder());
    title_ = rel(Config::TitleLibFolder());
    over_ = rel(Config::OverLibFolder());
    bullet_ = rel(Config::BulletLibFolder());
    picture_ = rel(Config::PictureLibFolder());
    animation_ = rel(Config::AnimationLibFolder());
    bgm_ = rel(Config::AudioBGMLibFolder());
    env_ = rel(Config::AudioEnvLibFolder());
    se_ = rel(Config::AudioEffLibFolder());
    itemIcon_ = rel(Config::ItemIconPath());
    skin_ = rel(Config::SkinPath());
    splash_ = rel(Config::SplashPath());
    // The order is the meaning: AddEventFile uses a sound command's loop as the index, so 0 is
    // bgm_, 1 is env_ and 2 is se_.
    audiopath = {bgm_, env_, se_};
    folders_ = {rel(Config::ImageLibFolder()),
                character_,
                tileset_,
                title_,
                rel(Config::ItemIconFolder()),
                over_,
                picture_,
                animation_,
                parallax_,
                bullet_,
                data_,
                rel(Config::AudioLibFolder()),
                bgm_,
                env_,
                se_,
                rel(Config::IconFolder()),
                rel(Config::SplashFolder())};
}

void ReleaseUtil::Add(List& list, const std::string& folder,
                      const std::optional<std::string>& name) {
    const std::string file = name.value_or("");
    // A missing name and an empty one are treated alike. The bare folder they leave in the list is
    // dropped by CopyProject, since it is no regular file.
    if (file.empty()) {
        list.push_back(folder);
        return;
    }
    if (auto joined = PathHelper::Join(folder, file)) list.push_back(std::move(*joined));
}

// Picks the folder by the command's type; a command of another type adds nothing, so a new command
// that names a file needs its own branch here.
void ReleaseUtil::AddEventFile(const CommandList& commands, List& list) const {
    for (const auto& command : commands) {
        if (!command) continue;
        if (auto* photo = command.As<PhotoModel>()) {
            Add(list, picture_, photo->path);
        } else if (auto* audio = command.As<AudioModel>()) {
            // The folder follows the sound's kind; an unknown kind names no folder.
            if (audio->loop >= 0 && audio->loop < static_cast<int>(audiopath.size()))
                Add(list, audiopath[static_cast<std::size_t>(audio->loop)], audio->path);
        } else if (auto* attr = command.As<AttrModel>()) {
            Add(list, character_, attr->path);
        }
    }
}

void ReleaseUtil::GetComeveFile(const RecordList<CommonEvModel>& comeves, List& list) const {
    for (const auto& comeve : comeves) AddEventFile(comeve.commandList, list);
}

void ReleaseUtil::GetMapUseFile(const std::string& mapPath, List& list,
                                std::vector<std::string>* damaged) const {
    // Not through the map store: its damaged-file handling copies the file
    // aside into the project and raises a toast, neither of which a worker
    // may do.
    std::string why;
    const auto map = EventDataServer::ReadMapInfo(mapPath, &why);
    // The reason is looked at before the map, so a file that yields no map at all still leaves its
    // line.
    if (!why.empty() && damaged) damaged->push_back("damaged data file " + mapPath + ": " + why);
    if (!map) return;
    Add(list, parallax_, map->FarImg);
    Add(list, bgm_, map->music);
    for (const auto& event : map->MapEventList) {
        // Declared outside the branch so that the shared record stays alive while source points
        // into it during the page loop.
        std::shared_ptr<const MapElementModel> linked;
        if (event.link >= 0) {
            // An event with a link takes its pages from the linked record instead of its own. When
            // that record is gone the event is passed over, with no fallback to its own pages.
            linked = SingleData::GetStuff(event.link);
            if (!linked) continue;
        }
        const MapElementModel* source = linked ? linked.get() : &event;
        if (!source->PageList) continue;
        for (const auto& page : *source->PageList) {
            if (page.HeadPath && !page.HeadPath->empty()) Add(list, character_, page.HeadPath);
            AddEventFile(page.CommandList, list);
        }
    }
}

ReleaseUtil::List ReleaseUtil::GetUseFile(std::vector<std::string>* damaged) const {
    List list;
    if (auto maps = DataManager::Get<MapInfoDataServer>(); maps && maps->maplist) {
        for (const auto& entry : maps->MapList()) {
            // The file is named from the id: a stored MapPath never names one.
            GetMapUseFile(project_ + data_ + entry.FileName(), list, damaged);
        }
    }
    if (SingleData::comeves) GetComeveFile(*SingleData::comeves, list);
    // Unlike Add, this leaves no folder entry behind when the name is missing or empty.
    auto nonEmpty = [&](const std::string& folder, const std::optional<std::string>& name) {
        if (name && !name->empty()) Add(list, folder, name);
    };
    if (SingleData::bullets)
        for (const auto& b : *SingleData::bullets) nonEmpty(bullet_, b.path);
    if (SingleData::roles)
        for (const auto& r : *SingleData::roles) nonEmpty(character_, r.path);
    if (SingleData::tilesets)
        for (const auto& t : *SingleData::tilesets) nonEmpty(tileset_, t.path);
    if (SingleData::items)
        for (const auto& g : *SingleData::items) nonEmpty(se_, g.audio);
    list.push_back(itemIcon_);
    list.push_back(skin_);
    list.push_back(Config::IconRelatePath);
    list.push_back(splash_);
    if (SingleData::animations) {
        for (const auto& a : *SingleData::animations) {
            // An animation without a picture adds nothing, not even its sound.
            if (!a.image || a.image->empty()) continue;
            Add(list, animation_, a.image);
            Add(list, se_, a.audio);
        }
    }
    if (SingleData::weapons) {
        for (const auto& w : *SingleData::weapons) {
            nonEmpty(se_, w.fa);
            nonEmpty(se_, w.ea);
        }
    }
    if (SingleData::system) {
        const auto& ai = SingleData::system->aiList;
        // A list that is too short gives no name instead of reading past its end. With three
        // entries, 1 and 2 are used and 3 to 7 add only their folders.
        auto at = [&](std::size_t i) {
            return i < ai.size() ? std::optional<std::string>(ai[i]) : std::nullopt;
        };
        Add(list, title_, at(1));
        Add(list, over_, at(2));
        Add(list, bgm_, at(3));
        Add(list, bgm_, at(4));
        Add(list, se_, at(5));
        Add(list, se_, at(6));
        Add(list, se_, at(7));
    }
    std::error_code ec;
    std::vector<std::string> dataFiles;
    // The maps' own files enter the list here, through the listing; reading them above only finds
    // the pictures and sounds they name. Subfolders are not entered.
    for (fs::directory_iterator it(project_ + data_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A damaged file's kept copy is the editor's, for the user to look at.
        if (it->is_regular_file(ec) && name.find(".damaged-") == std::string::npos)
            dataFiles.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the list the same from run to run.
    std::sort(dataFiles.begin(), dataFiles.end());
    for (const auto& name : dataFiles) Add(list, data_, name);
    return list;
}

std::optional<std::string> ReleaseUtil::CopyProject(const std::string& destination,
                                                    std::vector<std::string>* damaged) const {
    std::error_code ec;
    // Entries are appended without their leading slash, so the destination has to end in one.
    const std::string dest =
        destination.empty() || destination.back() != '/' ? destination + "/" : destination;
    for (const auto& folder : folders_) {
        fs::create_directories(dest + folder.substr(folder.find_first_not_of('/')), ec);
        if (ec) return "cannot create " + dest + folder + ": " + ec.message();
    }
    for (const auto& entry : GetUseFile(damaged)) {
        const fs::path source = project_ + entry;
        if (!fs::is_regular_file(source, ec)) continue;  // missing, or a folder only
        const fs::path target = dest + entry.substr(1);
        if (fs::exists(target, ec)) continue;  // listed again: the first copy stays
        fs::create_directories(target.parent_path(), ec);
        // The result of creating the parent folder is not looked at separately: if the folder is
        // missing, CopyNew cannot create the target and reports that.
        if (auto failure = CopyNew(source.string(), target.string())) return failure;
    }
    return CompressData(dest + data_.substr(1));
}

std::optional<std::string> ReleaseUtil::CompressData(const std::string& dataFolder) {
    std::error_code ec;
    fs::path folder = dataFolder;
    // "out/Data/" has an empty last component and its parent path is "out/Data". Without this step
    // "data.byte" would land inside the data folder instead of beside it.
    if (folder.filename().empty()) folder = folder.parent_path();
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    std::vector<std::string> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    }
    if (ec) return "cannot list " + folder.string() + ": " + ec.message();
    // Sorted so that the order handed to Pack does not depend on the file system.
    std::sort(files.begin(), files.end());
    const std::string target = (folder.parent_path() / "data.byte").string();
    if (auto failure = PackedData::Pack(files, target))
        return "cannot pack " + target + ": " + failure->message;
    // Deleting starts only after Pack has succeeded, so a failed pack leaves the loose files in
    // place.
    for (const auto& file : files) {
        fs::remove(file, ec);
        if (ec) return "cannot delete " + file + ": " + ec.message();
    }
    return std::nullopt;
}

void ReleaseUtil::CopyThread(const std::string& destination,
                             std::function<void(std::optional<std::string>)> finish) {
    // The thread works on its own copy of this object, so the caller's ReleaseUtil may go away
    // while it runs. The lambda is mutable because finish is moved out of it. Nothing here cancels
    // the thread, so finish has to check for itself whether its owner still wants the answer.
    std::thread([self = *this, destination, finish = std::move(finish)]() mutable {
        std::vector<std::string> damaged;
        auto result = self.CopyProject(destination, &damaged);
        // These are posted ahead of finish, one task for each damaged file, so each brings its own
        // log line and toast.
        for (auto& line : damaged)
            FileOperate::ToMainThread([line = std::move(line)] {
                DataHooks::Log(line);
                DataHooks::Toast(StoreFile::kDamagedToast);
            });
        FileOperate::ToMainThread(
            [finish = std::move(finish), result = std::move(result)] { finish(result); });
    }).detach();
}
