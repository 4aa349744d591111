#pragma once
// The game's texts in the player's language: one catalogue per language (assets/lang/CODE.json, read through
// the file layer), every text found by a stable key. English is the catalogue every other one is checked
// against and the one a missing text falls back to (with one line naming the key). A catalogue that cannot
// be read is one line, and the game goes on in English.
//
// A text is a string with numbered places ({0}, {1}, ...) filled by the caller, or a set of plural forms
// ("one", "few", "many", "other") chosen by the count that fills {n}.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// One language the game ships.
struct Language {
    std::string_view code;  ///< file name under assets/lang: "en", "pt-BR", ...
    std::string_view name;  ///< its name in its own words, as the settings show it
};

namespace lang {

/// The shipped languages, in the settings' order; English first.
std::span<const Language> Languages();
/// The language in force ("en" until one is chosen).
std::string_view Current();
/// Puts a language in force at once (its catalogue read on first use). An unknown code or a catalogue that
/// cannot be read is one error line and English.
void Use(std::string_view code);
/// Counts language changes, so that what shows a text can put it in the new language.
uint64_t Generation();

/// The shipped language for the system's preferred locales ("de", "pt_BR", "pt-BR", ...; best first): the
/// first one with an exact match, else with the same language, else English.
std::string_view Match(const std::vector<std::string>& preferred);
/// The language the system asks for (fw::PreferredLocales matched to a shipped one).
std::string_view SystemLanguage();

/// The plural form of `n` in a language: "one", "few", "many" or "other".
std::string_view PluralForm(std::string_view code, long long n);

/// The text of `key` in the language in force, its places filled by `args` ({0} is args[0]).
std::string Text(std::string_view key, const std::vector<std::string>& args = {});
/// The text of `key` when the catalogues have it, else `fallback` without a line (for texts named by a data
/// file, which may carry words no catalogue knows).
std::string TextOr(std::string_view key, std::string_view fallback);
/// The plural text of `key` for the count `n` (which fills {n}), its other places filled by `args`.
std::string Plural(std::string_view key, long long n, const std::vector<std::string>& args = {});

/// The key whose plain text in language `code` is `text` (a text with places never matches).
std::optional<std::string> KeyOf(std::string_view text, std::string_view code);

/// A catalogue as read from a file: each key with its forms ("" for a plain text).
struct Entry {
    std::string key;
    std::vector<std::pair<std::string, std::string>> forms;  ///< ("", text) or ("one", ...), ("other", ...)
};
struct Catalogue {
    std::string code;
    std::string name;
    std::vector<Entry> entries;
};
/// Reads a catalogue's bytes; nullopt with `error` set when it is not one (bad JSON, no "texts" object, a
/// value that is neither a text nor an object of plural forms).
std::optional<Catalogue> Parse(std::string_view bytes, std::string_view code, std::string& error);
/// The places ("0", "1", "n") a text uses.
std::vector<std::string> Places(std::string_view text);

/// Forgets every catalogue read and goes back to English (tests).
void Reset();

}  // namespace lang

/// The text of `key` in the player's language; its places {0}, {1}, ... filled in order by `args`.
template <class... Args>
std::string Tr(std::string_view key, const Args&... args) {
    return lang::Text(key, {std::string(args)...});
}
/// The plural text of `key` for the count `n`.
template <class... Args>
std::string TrN(std::string_view key, long long n, const Args&... args) {
    return lang::Plural(key, n, {std::string(args)...});
}

}  // namespace fw
