/*
 * Consumes a JSON parser's event stream and fills records directly, with a stack of frames
 * standing for the open objects and lists. For each value, Reader asks the top frame for a slot
 * and calls the slot's operation for that kind; an object or list operation returns a frame to
 * push, and the end event pops it. A polymorphic record cannot be filled before its class is
 * known, so PolyFrameBase keeps the earlier members as events and then plays them back through the
 * same Reader calls. A handler that returns false stops the parse, and Reader keeps the first
 * failure message.
 */
#include "data/JsonReader.h"

#include <cerrno>

namespace json_read {

namespace {

bool SkipScalar(Reader&) {
    return true;
}

// Passes over an unwanted object or list by handing out skip slots for whatever is inside. These
// containers still occupy the frame stack, so they count toward the depth limit.
class SkipFrame : public Frame {
  public:
    bool Key(std::string_view, Reader&) override { return true; }
    Slot Next(Reader&) override { return Slot{nullptr, &SkipOps(), Place::Element}; }
    bool End(Reader&) override { return true; }
};

// Members of a polymorphic record that arrive before its type are kept as
// events and replayed once the class is known.
class BufferFrame : public Frame {
  public:
    BufferFrame(PolyFrameBase& poly, bool object) : poly_(poly), object_(object) {}
    bool Key(std::string_view key, Reader&) override {
        PolyFrameBase::Event e{PolyFrameBase::Event::Key};
        e.s = std::string(key);
        poly_.Record(std::move(e));
        return true;
    }
    Slot Next(Reader&) override;
    bool End(Reader&) override {
        // The end goes through Record like other events, which is how the matching start learns
        // its end index.
        poly_.Record({object_ ? PolyFrameBase::Event::EndObject : PolyFrameBase::Event::EndArray});
        return true;
    }

  private:
    PolyFrameBase& poly_;
    bool object_;
};

// The pointer must have been stored as a PolyFrameBase pointer, as both Next methods do; a void
// pointer has to be cast back to the type it came from.
PolyFrameBase& PolyOf(void* t) {
    return *static_cast<PolyFrameBase*>(t);
}

// Values are kept unjudged because the field they belong to is not known yet. A wrong kind or an
// out-of-range number therefore fails during the replay, not here.
const SlotOps kBufferOps = {
    [](void* t, Place, Reader&) {
        PolyOf(t).Record({PolyFrameBase::Event::Null});
        return true;
    },
    [](void* t, bool v, Reader&) {
        PolyFrameBase::Event e{PolyFrameBase::Event::Bool};
        e.b = v;
        PolyOf(t).Record(std::move(e));
        return true;
    },
    [](void* t, std::int64_t v, Reader&) {
        PolyFrameBase::Event e{PolyFrameBase::Event::Int};
        e.i = v;
        PolyOf(t).Record(std::move(e));
        return true;
    },
    [](void* t, std::uint64_t v, Reader&) {
        PolyFrameBase::Event e{PolyFrameBase::Event::UInt};
        e.u = v;
        PolyOf(t).Record(std::move(e));
        return true;
    },
    [](void* t, double v, std::string_view text, Reader&) {
        PolyFrameBase::Event e{PolyFrameBase::Event::Float};
        e.d = v;
        // The digits are kept beside the number because a text field read leniently stores them as
        // written.
        e.s = std::string(text);
        PolyOf(t).Record(std::move(e));
        return true;
    },
    [](void* t, std::string& v, Reader&) {
        PolyFrameBase::Event e{PolyFrameBase::Event::String};
        e.s = v;
        PolyOf(t).Record(std::move(e));
        return true;
    },
    [](void* t, Reader&) -> std::unique_ptr<Frame> {
        // Recording the start first puts it ahead of its members in the buffer, with its index
        // waiting on open_.
        PolyOf(t).Record({PolyFrameBase::Event::StartObject});
        return std::make_unique<BufferFrame>(PolyOf(t), true);
    },
    [](void* t, Reader&) -> std::unique_ptr<Frame> {
        PolyOf(t).Record({PolyFrameBase::Event::StartArray});
        return std::make_unique<BufferFrame>(PolyOf(t), false);
    },
};

Slot BufferFrame::Next(Reader&) {
    return Slot{&poly_, &kBufferOps, Place::Element};
}

bool TypeNotText(Reader& r) {
    return r.Fail("a record's type is not a text");
}

// Only a text leads on to TypeNamed. An object or list returns no frame, which makes Push fail as
// well, but the message set here stays because it came first.
const SlotOps kTypeOps = {
    [](void*, Place, Reader& r) { return TypeNotText(r); },
    [](void*, bool, Reader& r) { return TypeNotText(r); },
    [](void*, std::int64_t, Reader& r) { return TypeNotText(r); },
    [](void*, std::uint64_t, Reader& r) { return TypeNotText(r); },
    [](void*, double, std::string_view, Reader& r) { return TypeNotText(r); },
    [](void* t, std::string& v, Reader& r) { return PolyOf(t).TypeNamed(v, r); },
    [](void*, Reader& r) -> std::unique_ptr<Frame> {
        TypeNotText(r);
        return nullptr;
    },
    [](void*, Reader& r) -> std::unique_ptr<Frame> {
        TypeNotText(r);
        return nullptr;
    },
};

// Skip slots carry a null target, so no operation here may use it.
const SlotOps kSkipOps = {
    [](void*, Place, Reader& r) { return SkipScalar(r); },
    [](void*, bool, Reader& r) { return SkipScalar(r); },
    [](void*, std::int64_t, Reader& r) { return SkipScalar(r); },
    [](void*, std::uint64_t, Reader& r) { return SkipScalar(r); },
    [](void*, double, std::string_view, Reader& r) { return SkipScalar(r); },
    [](void*, std::string&, Reader& r) { return SkipScalar(r); },
    [](void*, Reader&) -> std::unique_ptr<Frame> { return std::make_unique<SkipFrame>(); },
    [](void*, Reader&) -> std::unique_ptr<Frame> { return std::make_unique<SkipFrame>(); },
};

}  // namespace

const SlotOps& SkipOps() {
    return kSkipOps;
}

// Once the class is known, members go straight to the inner frame. Before that, the type key is
// not recorded, because TypeNamed delivers it itself after the replay.
bool PolyFrameBase::Key(std::string_view key, Reader& r) {
    if (inner_) return inner_->Key(key, r);
    typeNext_ = key == TypeKey();
    if (!typeNext_) {
        Event e{Event::Key};
        e.s = std::string(key);
        Record(std::move(e));
    }
    return true;
}

Slot PolyFrameBase::Next(Reader& r) {
    if (inner_) return inner_->Next(r);
    if (typeNext_) return Slot{this, &kTypeOps, Place::Field};
    return Slot{this, &kBufferOps, Place::Element};
}

bool PolyFrameBase::End(Reader& r) {
    // No inner frame means the type never came, which includes an empty object.
    if (!inner_) return r.Fail(std::string("a record without its \"") + TypeKey() + "\"");
    if (!inner_->End(r)) return false;
    // Finish may replace the record the inner frame refers to, so it has to follow that frame's
    // End.
    Finish();
    return true;
}

void PolyFrameBase::Record(Event e) {
    if (e.kind == Event::StartObject || e.kind == Event::StartArray) {
        open_.push_back(buffer_.size());
    } else if ((e.kind == Event::EndObject || e.kind == Event::EndArray) && !open_.empty()) {
        // The end event is about to take index buffer_.size(). For a member "a" holding [1], the
        // events are Key 0, StartArray 1, Int 2 and EndArray 3, so event 1 gets end 3.
        buffer_[open_.back()].end = buffer_.size();
        open_.pop_back();
    }
    buffer_.push_back(std::move(e));
}

// Outside a replay this leaves inner_ empty and the record buffers as usual. Inside one, the inner
// frame exists before the first member arrives, so nothing is buffered.
bool PolyFrameBase::StartFromReplay(Reader& r) {
    std::string name;
    switch (r.FindTypeAhead(TypeKey(), name)) {
        case Reader::TypeAhead::NotReplaying:
            return true;
        case Reader::TypeAhead::Missing:
            return r.Fail(std::string("a record without its \"") + TypeKey() + "\"");
        case Reader::TypeAhead::NotText:
            return TypeNotText(r);
        case Reader::TypeAhead::Found:
            break;
    }
    // The type member itself comes by in the replay and fills the record's field.
    inner_ = Make(name, r);
    return inner_ != nullptr;
}

Reader::TypeAhead Reader::FindTypeAhead(const char* key, std::string& name) const {
    if (!replay_.events) return TypeAhead::NotReplaying;
    const auto& events = *replay_.events;
    const std::size_t start = replay_.at;
    if (start >= events.size() || events[start].kind != ReplayEvent::StartObject)
        return TypeAhead::NotReplaying;
    // A kept container was recorded whole before the outer type arrived, so its end index is
    // already set.
    const std::size_t end = events[start].end;
    // Members stand as a key and a value; a value that is an object or a list
    // is passed over whole.
    for (std::size_t j = start + 1; j + 1 < end && j + 1 < events.size();) {
        const ReplayEvent& k = events[j];
        const ReplayEvent& v = events[j + 1];
        if (k.kind != ReplayEvent::Key) return TypeAhead::Missing;
        if (k.s == key) {
            if (v.kind != ReplayEvent::String) return TypeAhead::NotText;
            name = v.s;
            return TypeAhead::Found;
        }
        const bool nested = v.kind == ReplayEvent::StartObject || v.kind == ReplayEvent::StartArray;
        // With a list starting at event 2 and ending at 4, the next key is event 5; after a plain
        // value at event 2 it is event 3.
        j = nested ? v.end + 1 : j + 2;
    }
    return TypeAhead::Missing;
}

// Called while this frame is on top of the reader's stack. With inner_ set, the events replayed
// through the Reader come back to this frame and pass on to the inner one, and nested containers
// are pushed and popped as in a live parse.
bool PolyFrameBase::TypeNamed(const std::string& name, Reader& r) {
    inner_ = Make(name, r);
    if (!inner_) return false;
    std::vector<Event> events = std::move(buffer_);
    buffer_.clear();
    open_.clear();
    // Records that begin inside find their type ahead and keep nothing, so no
    // replay runs inside this one.
    for (std::size_t at = 0; at < events.size(); ++at) {
        Event& e = events[at];
        // The index moves with every event so that a record starting at this one looks ahead from
        // its own start. Texts already delivered may have been moved out, but the search never
        // goes back to them.
        r.SetReplay(&events, at);
        bool ok = true;
        switch (e.kind) {
            case Event::Null:
                ok = r.null();
                break;
            case Event::Bool:
                ok = r.boolean(e.b);
                break;
            case Event::Int:
                ok = r.number_integer(e.i);
                break;
            case Event::UInt:
                ok = r.number_unsigned(e.u);
                break;
            case Event::Float:
                ok = r.number_float(e.d, e.s);
                break;
            case Event::String:
                ok = r.string(e.s);
                break;
            case Event::Key:
                ok = r.key(e.s);
                break;
            case Event::StartObject:
                ok = r.start_object(0);
                break;
            case Event::EndObject:
                ok = r.end_object();
                break;
            case Event::StartArray:
                ok = r.start_array(0);
                break;
            case Event::EndArray:
                ok = r.end_array();
                break;
        }
        if (!ok) {
            // The reader must not keep a pointer to events, which is local to this call.
            r.SetReplay(nullptr, 0);
            return false;
        }
    }
    r.SetReplay(nullptr, 0);
    // The type member itself, for the record's own field.
    if (!inner_->Key(TypeKey(), r)) return false;
    Slot s = inner_->Next(r);
    // The operation takes a text it may move from, while name is const.
    std::string copy = name;
    return s.ops->onString(s.target, copy, r);
}

Slot Reader::NextSlot() {
    if (frames_.empty()) {
        // The root slot is given out once; a further value outside any container is skipped.
        if (rootTaken_) return Slot{nullptr, &kSkipOps, Place::Element};
        rootTaken_ = true;
        return root_;
    }
    return frames_.back()->Next(*this);
}

bool Reader::Push(std::unique_ptr<Frame> frame) {
    // An operation that returned no frame has usually set its own message, and Fail then keeps
    // that one.
    if (!frame) return Fail("a value of the wrong kind");
    // Records nest only through lists of polymorphic records; a file nested
    // deeper than any editor makes is refused.
    if (frames_.size() >= kMaxDepth) return Fail("records nested too deeply");
    frames_.push_back(std::move(frame));
    return true;
}

bool Reader::Close() {
    if (frames_.empty()) return Fail("unbalanced JSON");
    // End runs while the frame is still on the stack, and the frame is destroyed afterwards even
    // if End failed.
    bool ok = frames_.back()->End(*this);
    frames_.pop_back();
    return ok;
}

bool Reader::null() {
    Slot s = NextSlot();
    // Null is the one event that passes the place on, since its effect differs between the root, a
    // field and a list element.
    return s.ops->onNull(s.target, s.place, *this);
}
bool Reader::boolean(bool value) {
    Slot s = NextSlot();
    return s.ops->onBool(s.target, value, *this);
}
bool Reader::number_integer(std::int64_t value) {
    Slot s = NextSlot();
    return s.ops->onInt(s.target, value, *this);
}
bool Reader::number_unsigned(std::uint64_t value) {
    Slot s = NextSlot();
    return s.ops->onUInt(s.target, value, *this);
}
bool Reader::number_float(double value, const std::string& text) {
    Slot s = NextSlot();
    return s.ops->onFloat(s.target, value, text, *this);
}
bool Reader::string(std::string& value) {
    Slot s = NextSlot();
    return s.ops->onString(s.target, value, *this);
}
bool Reader::start_object(std::size_t) {
    Slot s = NextSlot();
    // The slot comes from the parent frame, so it is fetched before the new frame covers it.
    return Push(s.ops->onObject(s.target, *this));
}
bool Reader::key(std::string& key) {
    if (frames_.empty()) return Fail("unbalanced JSON");
    return frames_.back()->Key(key, *this);
}
bool Reader::end_object() {
    return Close();
}
bool Reader::start_array(std::size_t) {
    Slot s = NextSlot();
    return Push(s.ops->onArray(s.target, *this));
}
bool Reader::end_array() {
    return Close();
}
bool Reader::parse_error(std::size_t position, const std::string&,
                         const nlohmann::detail::exception&) {
    // Reached for malformed text; a handler that returns false stops the parse with its own
    // message instead.
    return Fail("the text is not valid JSON (at byte " + std::to_string(position) + ")");
}

// Accepts a whole decimal integer with surrounding blanks and an optional plus, which from_chars
// itself does not take: " +42 " gives 42. A lone "+", "12a", "12.5" and a value beyond 64 bits
// return false.
bool ParseIntegerText(const std::string& s, std::int64_t& out) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    std::size_t e = s.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = s.data() + b;
    const char* last = s.data() + e + 1;
    if (*first == '+') ++first;
    if (first == last) return false;
    auto res = std::from_chars(first, last, out);
    return res.ec == std::errc() && res.ptr == last;
}

bool ParseFloatText(const std::string& s, double& out) {
    char* end = nullptr;
    // strtod reports a range error only through errno and never clears it, so an old value would
    // look like a failure.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || errno != 0) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Only spaces and tabs may follow the number: "2.5 " is accepted, "2.5x" is not.
    return *end == '\0';
}

std::string NumberText(std::int64_t v) {
    return std::to_string(v);
}
std::string NumberText(std::uint64_t v) {
    return std::to_string(v);
}

// The root's target must outlive this call. On failure it may already be partly filled, which a
// caller reading into an existing value has to expect.
Status ReadText(std::string_view text, Slot root, JsonReadMode mode) {
    Reader reader(mode);
    reader.SetRoot(root);
    bool ok = nlohmann::json::sax_parse(text, &reader);
    if (!ok) {
        // Covers a parse that stopped without any handler setting a message.
        return Failure{reader.error().empty() ? std::string("the text is not valid JSON")
                                              : reader.error()};
    }
    return {};
}

}  // namespace json_read

Result<nlohmann::json> ParseJson(std::string_view text) {
    // With exceptions off, a syntax error yields a discarded value, which must be tested before
    // the tree is used.
    auto tree = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) return Failure{"the text is not valid JSON"};
    return tree;
}
