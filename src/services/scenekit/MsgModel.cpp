/*
 * Builds a one-line text of a message, choosing the body's form by the exact type held in the
 * std::any.
 */
#include "services/scenekit/MsgModel.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

// The body's own text: texts and numbers as themselves, a message by its own text, any
// other value by the name of its type.
std::string BodyText(const std::any& body) {
    if (!body.has_value()) return "null";
    // any_cast matches exact types only: a long or a class derived from MsgModel falls through to
    // the type name at the end.
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "null";
    if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
    // A nested message recurses through ToString, so its whole line is embedded.
    if (auto* m = std::any_cast<MsgModel>(&body)) return m->ToString();
    std::ostringstream out;
    if (auto* i = std::any_cast<int>(&body))
        out << *i;
    else if (auto* l = std::any_cast<long long>(&body))
        out << *l;
    else if (auto* f = std::any_cast<float>(&body))
        out << *f;
    else if (auto* d = std::any_cast<double>(&body))
        out << *d;
    else {
        int status = 0;
        // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; if it fails,
        // the raw type name is used.
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(body.type().name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? name.get() : body.type().name();
    }
    return out.str();
}

}  // namespace

std::string MsgModel::ToString() const {
    // Name "go", body 5 and no type give "Notification Name: go Body: 5 Type： null", with a
    // full-width colon after Type.
    return "Notification Name: " + m_name.value_or("null") + " Body: " + BodyText(m_body) +
           " Type： " + m_type.value_or("null");
}
