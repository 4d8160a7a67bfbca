#include "data/JsonReader.h"

bool JsonReader::ReadBool(const Json& node) {
    if (node.is_boolean()) return node.get<bool>();
    if (mode_ == JsonReadMode::Lenient) {
        // The command-list reader compares the value's text with "True".
        return node.is_string() && node.get_ref<const std::string&>() == "True";
    }
    throw JsonReadError("expected true or false, found " + node.dump());
}

std::string JsonReader::ReadText(const Json& node) {
    if (node.is_string()) return node.get<std::string>();
    if (mode_ == JsonReadMode::Lenient) {
        if (node.is_boolean()) return node.get<bool>() ? "True" : "False";
        if (node.is_number()) return node.dump();
    }
    throw JsonReadError("expected a text, found " + node.dump());
}

Result<nlohmann::json> ParseJson(std::string_view text) {
    auto tree = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) return Failure{"the text is not valid JSON"};
    return tree;
}
