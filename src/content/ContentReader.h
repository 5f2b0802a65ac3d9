#pragma once
// Reads one JSON object of a content file field by field: every field is required and unknown
// fields are faults (Done), so that a typo in the content cannot pass unnoticed. Every fault
// throws ContentError naming the file and the field's path ("elements[2].startPrice").
// For the content loaders' .cpp files only: it brings in nlohmann-json.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentError.h"
#include "engine/math/Math.h"

namespace Quillomb::Content {

/// The bound of content numbers that have no natural one (sizes, radii, heights).
constexpr float kMaxContentNumber = 1e6f;

/// The JSON of a content file's `text`; text that is no JSON throws ContentError naming `file`,
/// as does a number beyond a double's range (1e999), which the parser reports apart.
inline nlohmann::json ParseContentJson(const std::string& text, const std::string& file,
                                       const std::string& field = "(root)") {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file, field, std::string("not valid JSON: ") + e.what());
    }
}

class ContentReader {
  public:
    using json = nlohmann::json;

    /// `node` must outlive the reader; `path` is the object's own path ("" for the root).
    ContentReader(std::string file, const json& node, std::string path)
        : file_(std::move(file)), node_(node), path_(std::move(path)) {
        if (!node_.is_object()) Fail(path_.empty() ? "(root)" : path_, "must be an object");
    }

    float Number(const std::string& key, float min, float max) {
        const json& v = Get(key);
        if (!v.is_number()) Fail(Path(key), "must be a number");
        const double d = v.get<double>();
        if (!(d >= min && d <= max))
            Fail(Path(key), "must be between " + Text(min) + " and " + Text(max));
        return static_cast<float>(d);
    }
    std::int32_t Int(const std::string& key, std::int32_t min = INT32_MIN,
                     std::int32_t max = INT32_MAX) {
        const json& v = Get(key);
        if (!v.is_number_integer()) Fail(Path(key), "must be a whole number");
        // Above INT64_MAX the parser keeps an unsigned number, which would read back negative.
        const bool huge = v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX;
        const auto i = v.get<std::int64_t>();
        if (huge || i < min || i > max)
            Fail(Path(key),
                 "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return static_cast<std::int32_t>(i);
    }
    bool Bool(const std::string& key) {
        const json& v = Get(key);
        if (!v.is_boolean()) Fail(Path(key), "must be true or false");
        return v.get<bool>();
    }
    std::string String(const std::string& key, bool allowEmpty = false) {
        const json& v = Get(key);
        if (!v.is_string()) Fail(Path(key), "must be a text");
        auto s = v.get<std::string>();
        if (!allowEmpty && s.empty()) Fail(Path(key), "must not be empty");
        return s;
    }
    /// The text field `key` when the object has it, else "" (it may be left out, not empty).
    std::string OptionalString(const std::string& key) {
        if (!node_.contains(key)) return {};
        return String(key);
    }
    /// A list of texts, none empty.
    std::vector<std::string> Strings(const std::string& key, bool allowEmpty) {
        const json& v = Get(key);
        if (!v.is_array()) Fail(Path(key), "must be a list of texts");
        if (v.empty() && !allowEmpty) Fail(Path(key), "must not be empty");
        std::vector<std::string> out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string() || v[i].get<std::string>().empty())
                Fail(Path(key) + "[" + std::to_string(i) + "]", "must be a text");
            out.push_back(v[i].get<std::string>());
        }
        return out;
    }
    /// Exactly `count` numbers, each within min..max.
    std::vector<float> Numbers(const std::string& key, std::size_t count, float min, float max) {
        const json& v = Get(key);
        if (!v.is_array() || v.size() != count)
            Fail(Path(key), "must be a list of " + std::to_string(count) + " numbers");
        std::vector<float> out;
        for (std::size_t i = 0; i < count; ++i) {
            if (!v[i].is_number() || v[i].get<double>() < min || v[i].get<double>() > max)
                Fail(Path(key) + "[" + std::to_string(i) + "]",
                     "must be a number between " + Text(min) + " and " + Text(max));
            out.push_back(v[i].get<float>());
        }
        return out;
    }
    /// Four numbers 0..1: red, green, blue, alpha.
    Engine::Color Colour(const std::string& key) {
        auto c = Numbers(key, 4, 0, 1);
        return Engine::Color(c[0], c[1], c[2], c[3]);
    }
    ContentReader Object(const std::string& key) {
        return ContentReader(file_, Get(key), Path(key));
    }
    /// Calls `each(ContentReader&)` for every object of the array field `key`, then its Done.
    template <class F>
    void Array(const std::string& key, F each, bool allowEmpty = false) {
        const json& v = Get(key);
        if (!v.is_array()) Fail(Path(key), "must be an array");
        if (!allowEmpty && v.empty()) Fail(Path(key), "must not be empty");
        for (std::size_t i = 0; i < v.size(); ++i) {
            ContentReader item(file_, v[i], Path(key) + "[" + std::to_string(i) + "]");
            each(item);
            item.Done();
        }
    }
    /// The field as it stands, marked as read.
    const json& Raw(const std::string& key) { return Get(key); }
    /// Faults on any field that was not read.
    void Done() const {
        for (const auto& [key, value] : node_.items())
            if (!read_.count(key)) Fail(Path(key), "unknown field");
    }
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ContentError(file_, field, problem);
    }
    std::string Path(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    const std::string& file() const { return file_; }

  private:
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    const json& Get(const std::string& key) {
        auto it = node_.find(key);
        if (it == node_.end()) Fail(Path(key), "missing");
        read_.insert(key);
        return *it;
    }

    std::string file_;
    const json& node_;
    std::string path_;
    std::set<std::string> read_;
};

}  // namespace Quillomb::Content
