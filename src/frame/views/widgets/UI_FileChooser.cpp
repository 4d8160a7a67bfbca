/*
 * Lists one folder at a time and hands the picked paths to onDone. Open stores the wanted
 * extensions and goes through ShowFolder, which rebuilds entries_ and then has Fill make one row
 * for each entry. Row i of m_list stands for entries_[i], and the selection lives in the rows
 * themselves, so the methods here read it back by index. Keys and clicks end in MoveSelection,
 * Activate, GoUp, Confirm or Cancel. A pick or a cancel goes through Finish, which sets finished_
 * so that later input is ignored until the next Open.
 */
#include "frame/views/widgets/UI_FileChooser.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/App.h"
#include "ui/Button.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"

namespace fs = std::filesystem;

namespace EventEditor {

namespace {

// Works byte by byte; the unsigned char parameter matters because std::tolower is undefined for
// negative values, which bytes of non-ASCII names can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An unset or empty HOME gives "/", which Shown takes to mean that there is no home folder to
// abbreviate.
std::string Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

double Now() {
    engine::App* app = engine::App::Current();
    return app ? app->GetClock().Time() : 0;
}

// For example {".png", ".jpg"} gives "*.png  *.jpg", and an empty list gives "*".
std::string KindText(const std::vector<std::string>& extensions) {
    if (extensions.empty()) return "*";
    std::string text;
    for (const auto& e : extensions) text += (text.empty() ? "" : "  ") + std::string("*") + e;
    return text;
}

// The layout's texts are templates (translated with the layout): "{name}" is
// replaced by the value.
std::string Substitute(std::string text, std::string_view name, const std::string& value) {
    const std::string key = "{" + std::string(name) + "}";
    // The search resumes behind the inserted value, so a value that itself contains the key is not
    // expanded again and the loop ends.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), value), at += value.size();
    return text;
}

// The folder as a file dialog's path bar shows it: the home folder as "~",
// and a long path by its last folders.
std::string Shown(const std::string& folder) {
    std::string text = folder;
    const std::string home = Home();
    // The slash is part of the prefix test, so with the home folder /home/a the folder /home/ab is
    // not shortened to "~b".
    if (home != "/" && (text == home || text.rfind(home + "/", 0) == 0))
        text = "~" + text.substr(home.size());
    // Counted in bytes, so names with multi-byte characters reach the limit sooner.
    constexpr std::size_t kFits = 34;
    if (text.size() <= kFits) return text;
    std::size_t cut = text.size();
    // Moves the cut back over at most three folders while the tail still fits.
    // "/data/projects/games/one/two/assets/pictures" has 44 bytes; the tails of 9, 16 and 20 bytes
    // all fit, giving "…/two/assets/pictures". If even the last folder is too long, the cut never
    // moves and the whole text is returned.
    for (int kept = 0; kept < 3; ++kept) {
        std::size_t slash = text.rfind('/', cut - 1);
        if (slash == std::string::npos || slash == 0 || text.size() - slash > kFits) break;
        cut = slash;
    }
    return cut == text.size() ? text : "…" + text.substr(cut);
}

}  // namespace

void UI_FileChooser::ConstructFromLayout(const ui::ComponentLayout& layout) {
    UI_FileChooserView::ConstructFromLayout(layout);
    // A layout that lacks an element refuses the chooser whole once this
    // returns; until then its fields may be null.
    if (!BuildErrors().empty()) return;
    // The templates are saved before any text is set, because Open and UpdateHint overwrite these
    // fields with the filled-in result.
    filterText_ = m_filter->Text();
    hintText_ = m_hint->Text();
    m_list->AddListener(ui::Events::kClickItem,
                        ui::EventCallback::Method(this, &UI_FileChooser::OnItemClick));
    // The chooser decides what a click means (double click, several files).
    m_list->selectionMode = ui::SelectionMode::None;
    // Keys are listened for on the chooser itself, which is why Open and OnItemClick give it the
    // focus.
    AddListener(ui::Events::kKeyDown, ui::EventCallback::Method(this, &UI_FileChooser::OnKey));
    m_upBtn->AddListener(ui::Events::kClick, [this](ui::EventContext&) { GoUp(); });
    m_cancelBtn->AddListener(ui::Events::kClick, [this](ui::EventContext&) { Cancel(); });
    m_openBtn->AddListener(ui::Events::kClick, [this](ui::EventContext&) { Confirm(); });
}

// Finish empties onDone, so an owner has to set it again for each Open. The extensions must be
// stored before ShowFolder runs, as it filters by them.
void UI_FileChooser::Open(const std::string& folder, std::vector<std::string> extensions,
                          bool multiple) {
    extensions_ = std::move(extensions);
    for (auto& e : extensions_) e = Lower(e);
    multiple_ = multiple;
    finished_ = false;
    m_filter->SetText(Substitute(filterText_, "kinds", KindText(extensions_)));
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing, which leads
    // to the home folder.
    ShowFolder(!folder.empty() && fs::is_directory(folder, ec) ? folder : Home());
    ui::Root::Inst().SetFocus(this);
}

// A path that cannot be resolved or is no folder returns before anything is changed, so the
// previous folder and its rows stay.
void UI_FileChooser::ShowFolder(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || !fs::is_directory(p, ec)) return;
    folder_ = p.string();
    entries_.clear();
    std::vector<Entry> files;
    // An error while reading ends the loop, and the entries gathered so far are still shown.
    for (fs::directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;  // hidden, as file dialogs do
        // Has its own error code so that one entry of unreadable type is left out without ending
        // the loop over ec.
        std::error_code typeEc;
        if (it->is_directory(typeEc)) {
            entries_.push_back({name, true});
        } else if (it->is_regular_file(typeEc)) {
            // Only the last extension counts: "Hero.PNG" matches ".png", while "a.tar.gz" is
            // compared as ".gz".
            const std::string ext = Lower(it->path().extension().string());
            if (!extensions_.empty() &&
                std::find(extensions_.begin(), extensions_.end(), ext) == extensions_.end())
                continue;
            files.push_back({name, false});
        }
    }
    // Names that differ only in case fall back to the exact comparison, which keeps their order
    // fixed although std::sort is not stable.
    auto byName = [](const Entry& a, const Entry& b) {
        const std::string la = Lower(a.name), lb = Lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(entries_.begin(), entries_.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries_.insert(entries_.end(), files.begin(), files.end());
    // The old index belongs to the previous list; kept, it could pair a click there with one in
    // the new folder as a double click.
    lastClicked_ = -1;
    chosen_ = false;
    Fill();
}

// Expects entries_ to be complete. It selects the first row as the keyboard's cursor, while
// chosen_ stays false, so the first click on a file replaces that row instead of adding to it.
void UI_FileChooser::Fill() {
    m_path->SetText(Shown(folder_));
    m_empty->SetVisible(entries_.empty());
    m_list->RemoveChildrenToPool();
    for (const auto& e : entries_) {
        auto* row = dynamic_cast<ui::Button*>(m_list->AddItemFromPool());
        if (!row) continue;
        row->SetText(e.folder ? e.name + "/" : e.name);
        // Colour and selection are set on every row, since one taken from the pool may have shown
        // another entry before.
        if (auto* title = dynamic_cast<ui::TextField*>(row->TitleObject()))
            title->SetTextColor(e.folder ? ui::Color32{0x1f, 0x5f, 0xbf, 255}
                                         : ui::Color32{0x22, 0x22, 0x22, 255});
        row->SetSelected(false);
    }
    if (!entries_.empty()) {
        if (auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(0))) row->SetSelected(true);
    }
    if (auto* pane = m_list->GetScrollPane()) pane->ScrollTop();
    UpdateHint();
}

// With several rows selected this is the topmost one; -1 means none.
int UI_FileChooser::Selected() const {
    for (int i = 0; i < m_list->NumChildren(); ++i) {
        auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(i));
        if (row && row->Selected()) return i;
    }
    return -1;
}

// Leaves exactly one row selected. With 5 entries and row 1 selected, a delta of 10 gives 11,
// clamped to 4; with no selection it goes to row 0 whatever the delta.
void UI_FileChooser::MoveSelection(int delta) {
    if (entries_.empty()) return;
    int at = Selected();
    int next = std::clamp(at < 0 ? 0 : at + delta, 0, static_cast<int>(entries_.size()) - 1);
    for (int i = 0; i < m_list->NumChildren(); ++i)
        if (auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(i)))
            row->SetSelected(i == next);
    // The selection is a cursor again, so the next click on a file starts a new choice.
    chosen_ = false;
    m_list->ScrollToView(next);
    UpdateHint();
}

void UI_FileChooser::Activate(int index) {
    if (finished_ || index < 0 || index >= static_cast<int>(entries_.size())) return;
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    if (e.folder) {
        // The path is built as a separate string before the call, because ShowFolder clears
        // entries_ and e refers into it.
        ShowFolder((fs::path(folder_) / e.name).string());
        return;
    }
    std::vector<std::string> picked;
    if (multiple_) {
        for (int i = 0; i < m_list->NumChildren(); ++i) {
            auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(i));
            const Entry& s = entries_[static_cast<std::size_t>(i)];
            if (row && row->Selected() && !s.folder && i != index)
                picked.push_back((fs::path(folder_) / s.name).string());
        }
    }
    // The activated file comes first, whether or not its row is selected, and the others follow in
    // list order: activating row 4 with 2 and 5 selected gives 4, 2, 5. The loop skips index so
    // that it is not listed twice.
    picked.insert(picked.begin(), (fs::path(folder_) / e.name).string());
    Finish(std::move(picked));
}

void UI_FileChooser::GoUp() {
    if (finished_) return;
    fs::path p(folder_);
    // The root is its own parent, so going up stops there.
    if (p.has_parent_path() && p.parent_path() != p) {
        const std::string from = p.filename().string();
        ShowFolder(p.parent_path().string());
        // The folder just left stays selected, as file dialogs do.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].folder && entries_[i].name == from) {
                // MoveSelection takes a distance, so the current row is subtracted to land on row
                // i. A folder missing from the list, such as a hidden one, leaves the first row
                // selected.
                MoveSelection(static_cast<int>(i) - std::max(Selected(), 0));
                break;
            }
    }
}

// Selected files take precedence over a selected folder. With nothing selected, nothing happens
// and the chooser stays open.
void UI_FileChooser::Confirm() {
    if (finished_) return;
    std::vector<std::string> picked;
    int folder = -1;
    for (int i = 0; i < m_list->NumChildren(); ++i) {
        auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(i));
        if (!row || !row->Selected()) continue;
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.folder)
            folder = i;
        else
            picked.push_back((fs::path(folder_) / e.name).string());
    }
    if (!picked.empty())
        Finish(std::move(picked));
    else if (folder >= 0)
        Activate(folder);
}

// Reports an empty list, which is how onDone tells a cancel from a pick.
void UI_FileChooser::Cancel() {
    if (!finished_) Finish({});
}

// finished_ is set before the callback runs, so a Cancel or Confirm called from inside it does
// nothing.
void UI_FileChooser::Finish(std::vector<std::string> paths) {
    finished_ = true;
    if (ui::Root::Inst().Focus() == this) ui::Root::Inst().SetFocus(nullptr);
    // Taken off first: the callback may close this view.
    auto done = std::move(onDone);
    // A moved-from std::function has an unspecified state, hence the explicit clearing. It comes
    // before the call so that a handler set during the callback is kept.
    onDone = nullptr;
    if (done) done(std::move(paths));
}

void UI_FileChooser::OnKey(ui::EventContext& ctx) {
    if (finished_ || !ctx.HasInput()) return;
    switch (ctx.Input().keyCode) {
        case SDLK_UP:
            MoveSelection(-1);
            break;
        case SDLK_DOWN:
            MoveSelection(1);
            break;
        case SDLK_PAGEUP:
            MoveSelection(-10);
            break;
        case SDLK_PAGEDOWN:
            MoveSelection(10);
            break;
        case SDLK_HOME:
            // A distance of the whole list always reaches the end, because MoveSelection clamps
            // it.
            MoveSelection(-static_cast<int>(entries_.size()));
            break;
        case SDLK_END:
            MoveSelection(static_cast<int>(entries_.size()));
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: {
            int at = Selected();
            // Confirm takes all the selected files in list order. Folders and single picks go to
            // Activate, which ignores the -1 of an empty selection.
            if (at >= 0 && !entries_[static_cast<std::size_t>(at)].folder && multiple_)
                Confirm();
            else
                Activate(at);
            break;
        }
        case SDLK_BACKSPACE:
            GoUp();
            break;
        case SDLK_ESCAPE:
            Cancel();
            break;
        default:
            return;
    }
}

void UI_FileChooser::OnItemClick(ui::EventContext& ctx) {
    if (finished_) return;
    // A click elsewhere took the keyboard away; the chooser keeps it.
    ui::Root::Inst().SetFocus(this);
    auto* item = std::any_cast<ui::Object*>(&ctx.data);
    // The pointer form of any_cast gives null for data of another type, which ends up as -1 and is
    // ignored.
    int index = item && *item ? m_list->GetChildIndex(*item) : -1;
    if (index < 0) return;
    const double now = Now();
    const bool doubled = index == lastClicked_ && now - lastClickTime_ <= kDoubleClickTime;
    lastClicked_ = index;
    lastClickTime_ = now;
    if (doubled) {
        // Forgetting the row makes a third quick click start a new pair instead of activating
        // again.
        lastClicked_ = -1;
        Activate(index);
        return;
    }
    // The first click adds to nothing: the row the cursor stood on is not chosen.
    const bool adds = multiple_ && !entries_[static_cast<std::size_t>(index)].folder && chosen_;
    // Set only after adds has read the old value, so a file click can add only when the previous
    // selection came from a file click too.
    chosen_ = multiple_ && !entries_[static_cast<std::size_t>(index)].folder;
    // With several files allowed, clicking files 2, 4 and 2 again selects 2, then 2 and 4, then
    // only 4. A click that does not add clears the other rows, and one that does still clears
    // folders.
    for (int i = 0; i < m_list->NumChildren(); ++i) {
        auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(i));
        if (!row) continue;
        const bool file = !entries_[static_cast<std::size_t>(i)].folder;
        if (i == index)
            row->SetSelected(adds ? !row->Selected() : true);
        else if (!adds || !file)
            row->SetSelected(false);
    }
    UpdateHint();
}

void UI_FileChooser::UpdateHint() {
    int files = 0;
    for (int i = 0; i < m_list->NumChildren(); ++i) {
        auto* row = dynamic_cast<ui::Button*>(m_list->GetChildAt(i));
        if (row && row->Selected() && !entries_[static_cast<std::size_t>(i)].folder) ++files;
    }
    int shownFiles = 0;
    for (const auto& e : entries_) shownFiles += e.folder ? 0 : 1;
    // The template has two parts divided by "|": the first is always shown, the second only while
    // a file is selected. Without a bar, substr takes the whole text as the first part.
    const std::size_t bar = hintText_.find('|');
    std::string text =
        Substitute(hintText_.substr(0, bar), "folders",
                   std::to_string(entries_.size() - static_cast<std::size_t>(shownFiles)));
    text = Substitute(text, "files", std::to_string(shownFiles));
    if (files > 0 && bar != std::string::npos)
        text += "\n" + Substitute(hintText_.substr(bar + 1), "chosen", std::to_string(files));
    m_hint->SetText(text);
}

}  // namespace EventEditor
