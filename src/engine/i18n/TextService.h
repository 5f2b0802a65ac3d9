#pragma once
// Screen texts by key in the current language.
//
// Languages come from one JSON file per language in a folder (content/locale/<code>.json):
//   { "language": { "code": "de", "name": "Deutsch", "font": "DejaVuSans" },
//     "texts": { "languageN": "Deutsch", "Off": "Aus", "On": "An" } }
// The file name without ".json" is the language code and must equal "language.code". Every
// "*.json" file in the folder is a language; adding one needs no other change.
//
//  - Order of LanguageCodes(): English ("en") first, the others alphabetically by code.
//  - The current language starts as English; SetCurrentLanguage with an unknown code logs a
//    warning and keeps the current one.
//  - Get(key): the text in the current language, else the English text, else the key itself.
//  - Failures never throw: a missing folder, a missing English file or a corrupt file is logged
//    as a warning naming the file, and that language is skipped. A text entry that is not a
//    string is logged and dropped; the rest of its file is kept. A font name that is not a plain
//    file name (a slash, "..": see IsPlainFontName) is logged and the language gets the default
//    font ("").

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/log/Log.h"

namespace Engine {

class TextService {
  public:
    static constexpr std::string_view kEnglish = "en";

    /// A service with no languages (every key shows as itself) until LoadFolder().
    explicit TextService(Log& log);
    /// Loads the languages of `folder` (e.g. ContentFolder() + "/locale").
    TextService(Log& log, const std::string& folder);

    /// Replaces every loaded language with those in `folder`. The current language is kept when
    /// the folder has it, else it becomes English. Does not raise LanguageChanged.
    void LoadFolder(const std::string& folder);

    /// Loaded language codes: English first, then the others by code. Transient: do not store.
    const std::vector<std::string>& LanguageCodes() const { return codes_; }
    bool HasLanguage(std::string_view code) const;
    /// The current language's code ("en" at start, even when English failed to load).
    const std::string& CurrentLanguage() const { return current_; }
    /// Makes `code` current and raises LanguageChanged, also when it already was current. An
    /// unknown code is logged and changes nothing; returns whether the code was known.
    bool SetCurrentLanguage(std::string_view code);

    /// The text for `key` in the current language, falling back to English, then to the key.
    /// Where the current variant is set and the language has a text for "key@variant", that
    /// text is used instead. Every "{name}" of a placeholder set is replaced by its value.
    std::string Get(std::string_view key) const;

    /// Text variants and placeholders (the prompts of the device in use: "pad", "touch"; the
    /// keys bound to actions). Raises LanguageChanged, so that every shown text is taken again,
    /// when the variant or a value changed; an empty variant uses the plain texts.
    void SetVariant(std::string variant, std::map<std::string, std::string> placeholders);
    const std::string& variant() const { return variant_; }
    /// Whether the current language or English has a text for `key`.
    bool HasText(std::string_view key) const;
    /// The keys language `code` has a text for, sorted; none for an unknown code.
    std::vector<std::string> Keys(std::string_view code) const;
    /// The text of `key` in language `code` itself (no fallback); nullptr when it has none.
    /// Transient: do not store.
    const std::string* TextIn(std::string_view code, std::string_view key) const;

    /// The font name of the current language (of English when the current one is not loaded;
    /// empty when neither is).
    std::string FontName() const;
    /// The font name of language `code`, empty for an unknown code.
    std::string FontName(std::string_view code) const;
    /// The language's name for itself ("Deutsch"), empty for an unknown code.
    std::string DisplayName(std::string_view code) const;

    /// Raised after the current language was set.
    Event<> LanguageChanged;

  private:
    std::string variant_;
    std::map<std::string, std::string> placeholders_;
    struct Language {
        std::string displayName;
        std::string fontName;
        std::map<std::string, std::string, std::less<>> texts;
    };
    const Language* Find(std::string_view code) const;
    void LoadFile(const std::string& path, const std::string& code);

    Log& log_;
    std::map<std::string, Language, std::less<>> languages_;
    std::vector<std::string> codes_;
    std::string current_{kEnglish};
};

}  // namespace Engine
