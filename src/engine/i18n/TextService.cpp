/*
 * Loads language files into a map keyed by code and answers text, font and name lookups from it.
 * LoadFolder collects candidate paths, LoadFile validates each one and stores the language, and
 * the ordered code list is then rebuilt from what was stored. Lookups go through Find, whose null
 * for an unloaded code becomes a fallback, an empty string or a null result. Pointers into the map
 * end with the next LoadFolder, which clears it.
 */
#include "engine/i18n/TextService.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/render/Font.h"
#include "engine/storage/AtomicFile.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// Accepts 1 to 16 ASCII letters, digits, '-' or '_'. "pt-BR" passes; the stem "en.old" of
// "en.old.json" fails at its dot.
bool ValidCode(std::string_view code) {
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

}  // namespace

TextService::TextService(Log& log) : log_(log) {}

TextService::TextService(Log& log, const std::string& folder) : log_(log) {
    LoadFolder(folder);
}

void TextService::LoadFolder(const std::string& folder) {
    languages_.clear();
    codes_.clear();

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // Saved now because the loop below reuses `ec`. It later keeps an unreadable folder from also
    // being reported as a missing English file.
    const bool readable = !ec;
    if (!readable) {
        log_.Warning("Language folder " + folder + " cannot be read (" + ec.message() +
                     "); texts show their keys");
    } else {
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            const auto& path = it->path();
            if (path.extension() == ".json" && it->is_regular_file(ec)) files.push_back(path);
        }
    }
    // Directory iteration has no specified order; sorting makes the order of loading and of
    // warnings repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string code = path.stem().string();
        if (!ValidCode(code)) {
            log_.Warning("Language file " + path.string() +
                         " skipped: its name is not a language code");
            continue;
        }
        LoadFile(path.string(), code);
    }

    if (languages_.count(kEnglish))
        codes_.emplace_back(kEnglish);
    else if (readable)
        log_.Warning("Language file " + folder + "/en.json is missing; texts show their keys");
    // The map iterates in code order, so loaded de, en and fr are listed as en, de, fr.
    for (const auto& [code, language] : languages_)
        if (code != kEnglish) codes_.push_back(code);
    if (!HasLanguage(current_)) current_ = kEnglish;
}

// Fills a local Language and moves it into the map only at the end, so every early return leaves
// the map without a half-read entry.
void TextService::LoadFile(const std::string& path, const std::string& code) {
    auto skip = [&](const std::string& what) {
        log_.Warning("Language file " + path + " skipped: " + what);
    };
    std::string text, error;
    if (!ReadFile(path, text, &error)) return skip(error);
    // With exceptions off, a syntax error yields a discarded value, which the next line tests.
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return skip("not valid JSON");
    if (!root.is_object()) return skip("an object was expected");

    auto meta = root.find("language");
    if (meta == root.end() || !meta->is_object()) return skip("no \"language\" object");
    Language language;
    // All three fields must be proven strings before the reads below, because get and get_ref
    // throw on another type.
    for (const char* field : {"code", "name", "font"}) {
        auto f = meta->find(field);
        if (f == meta->end() || !f->is_string())
            return skip(std::string("\"language.") + field + "\" is not a text");
    }
    if ((*meta)["code"].get_ref<const std::string&>() != code)
        return skip("\"language.code\" is not \"" + code + "\", the file's name");
    language.displayName = (*meta)["name"].get<std::string>();
    language.fontName = (*meta)["font"].get<std::string>();
    if (!IsPlainFontName(language.fontName)) {
        // The name is joined into a path: one that could leave the font folder is refused.
        log_.Warning("Language file " + path + ": font \"" + language.fontName +
                     "\" refused (a font is named by its file name); the default font is used");
        language.fontName.clear();
    }

    auto texts = root.find("texts");
    if (texts == root.end() || !texts->is_object()) return skip("no \"texts\" object");
    for (auto t = texts->begin(); t != texts->end(); ++t) {
        if (t.value().is_string())
            language.texts.emplace(t.key(), t.value().get<std::string>());
        else
            log_.Warning("Language file " + path + ": text \"" + t.key() +
                         "\" ignored (not a text)");
    }
    languages_[code] = std::move(language);
}

const TextService::Language* TextService::Find(std::string_view code) const {
    auto it = languages_.find(code);
    return it == languages_.end() ? nullptr : &it->second;
}

bool TextService::HasLanguage(std::string_view code) const {
    return Find(code) != nullptr;
}

bool TextService::SetCurrentLanguage(std::string_view code) {
    if (!HasLanguage(code)) {
        log_.Warning("Unknown language \"" + std::string(code) + "\"; keeping \"" + current_ +
                     "\"");
        return false;
    }
    // The temporary string lets `code` be a view into current_ itself. The assignment comes before
    // the event so that listeners already read the new language.
    current_ = std::string(code);
    LanguageChanged.Raise();
    return true;
}

// Tries the variant text and then the plain one in the current language before doing the same in
// English. With variant "pad", key "Jump" is looked up as "Jump@pad", then "Jump", so a plain
// current text wins over an English variant.
std::string TextService::Get(std::string_view key) const {
    const std::string* found = nullptr;
    const std::string variantKey =
        variant_.empty() ? std::string() : std::string(key) + "@" + variant_;
    for (const Language* language : {Find(current_), Find(kEnglish)}) {
        if (!language || found) continue;
        if (!variantKey.empty())
            if (auto it = language->texts.find(variantKey); it != language->texts.end())
                found = &it->second;
        if (!found)
            if (auto it = language->texts.find(key); it != language->texts.end())
                found = &it->second;
    }
    if (!found) return std::string(key);
    if (placeholders_.empty() || found->find('{') == std::string::npos) return *found;
    std::string out;
    out.reserve(found->size());
    // Copies the text while replacing known placeholders. In "Press {jump}" the brace is at 6 and
    // its close at 11, so the name is the 4 characters from 7. An unknown name or unclosed brace
    // is copied literally, one character at a time, so a later "{" is still tried. Inserted values
    // are not scanned again.
    for (std::size_t i = 0; i < found->size();) {
        const std::size_t close = (*found)[i] == '{' ? found->find('}', i) : std::string::npos;
        if (close != std::string::npos) {
            auto it = placeholders_.find(found->substr(i + 1, close - i - 1));
            if (it != placeholders_.end()) {
                out += it->second;
                i = close + 1;
                continue;
            }
        }
        out += (*found)[i++];
    }
    return out;
}

void TextService::SetVariant(std::string variant, std::map<std::string, std::string> placeholders) {
    // Setting equal values again returns early, so listeners are not made to fetch every text for
    // nothing.
    if (variant == variant_ && placeholders == placeholders_) return;
    variant_ = std::move(variant);
    placeholders_ = std::move(placeholders);
    LanguageChanged.Raise();
}

// Tests the key exactly as given and ignores the current variant: a text stored only as "Jump@pad"
// does not count for "Jump".
bool TextService::HasText(std::string_view key) const {
    for (const Language* language : {Find(current_), Find(kEnglish)})
        if (language && language->texts.count(key)) return true;
    return false;
}

// Variant entries are listed too, under their full "key@variant" names.
std::vector<std::string> TextService::Keys(std::string_view code) const {
    std::vector<std::string> keys;
    if (const Language* language = Find(code))
        for (const auto& [key, text] : language->texts)
            keys.push_back(key);
    return keys;
}

const std::string* TextService::TextIn(std::string_view code, std::string_view key) const {
    const Language* language = Find(code);
    if (!language) return nullptr;
    auto it = language->texts.find(key);
    return it == language->texts.end() ? nullptr : &it->second;
}

// English is used only when the current language is not loaded. A loaded language with an empty
// font name returns that empty name.
std::string TextService::FontName() const {
    if (const Language* language = Find(current_)) return language->fontName;
    if (const Language* english = Find(kEnglish)) return english->fontName;
    return {};
}

// Empty can also mean a known language whose font was refused; HasLanguage tells the two apart.
std::string TextService::FontName(std::string_view code) const {
    const Language* language = Find(code);
    return language ? language->fontName : std::string();
}

std::string TextService::DisplayName(std::string_view code) const {
    const Language* language = Find(code);
    return language ? language->displayName : std::string();
}

}  // namespace Engine
