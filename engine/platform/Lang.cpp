/*
 * Turns a text key into words in the language in force, from catalogues that are read on first use
 * and then cached. Text and Plural find the key through Get, and Fill puts the arguments into what
 * was found. A key the current language lacks is looked up in English, and failing that the key
 * itself is returned. Everything works on one State that has no lock, so callers have to keep to
 * one thread.
 */
#include "engine/platform/Lang.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/File.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Paths.h"

namespace fw {
namespace lang {
namespace {

// A catalogue's file is small; anything much larger is not one.
constexpr std::size_t kMaxCatalogueBytes = 1024u * 1024u;

constexpr std::array<Language, 10> kLanguages = {{
    {"en", "English"},
    {"es", "Español"},
    {"pt-BR", "Português (Brasil)"},
    {"fr", "Français"},
    {"de", "Deutsch"},
    {"it", "Italiano"},
    {"ru", "Русский"},
    {"tr", "Türkçe"},
    {"pl", "Polski"},
    {"id", "Bahasa Indonesia"},
}};

// A catalogue ready for look-ups: the plain texts and the plural forms by key.
struct Loaded {
    // Stays false for a catalogue that could not be loaded; its maps are then empty, so look-ups
    // in it find nothing and move on to English.
    bool ok = false;
    std::unordered_map<std::string, std::string> plain;
    std::unordered_map<std::string, std::map<std::string, std::string>> plural;
    std::unordered_map<std::string, std::string> keyOf;  // plain text -> its first key
};

struct State {
    std::string current = "en";
    // Goes up when the language really changes and on each Reset, so a caller that remembers the
    // value can tell that its texts are stale.
    uint64_t generation = 0;
    // std::less<> lets find take a string_view without building a string. Failed catalogues are
    // kept here too, so their file is not read again and their error is logged once until Reset.
    std::map<std::string, std::unique_ptr<Loaded>, std::less<>> loaded;
    std::set<std::string, std::less<>> reported;  // missing keys already named in the log
};

State& S() {
    static State s;
    return s;
}

bool Known(std::string_view code) {
    return std::any_of(kLanguages.begin(), kLanguages.end(),
                       [&](const Language& l) { return l.code == code; });
}

// The catalogue of a shipped language, read on first use; one line when it cannot be.
const Loaded& Get(std::string_view code) {
    // The code becomes part of a file name, so it must be a shipped one: Use and KeyOf check it
    // with Known first, and the other callers pass the current language or "en".
    State& s = S();
    auto it = s.loaded.find(code);
    if (it != s.loaded.end()) return *it->second;
    auto l = std::make_unique<Loaded>();
    const std::string path = AssetsDir() + "/lang/" + std::string(code) + ".json";
    FileBytes file = ReadFile(path, kMaxCatalogueBytes);
    std::string error = file.error;
    std::optional<Catalogue> c;
    if (file.ok()) c = Parse(file.bytes, code, error);
    if (c) {
        l->ok = true;
        for (const Entry& e : c->entries) {
            // Parse gives a plain text the empty form name and accepts just the four named forms
            // otherwise, so an empty name here means a plain text.
            if (e.forms.size() == 1 && e.forms[0].first.empty()) {
                l->plain[e.key] = e.forms[0].second;
                // A text with places is left out because its filled form would not equal the
                // stored one. emplace keeps the key already there when two keys share a text; the
                // JSON object yields keys in sorted order, so the alphabetically first one wins.
                if (Places(e.forms[0].second).empty()) l->keyOf.emplace(e.forms[0].second, e.key);
            } else {
                auto& forms = l->plural[e.key];
                for (const auto& [form, text] : e.forms) forms[form] = text;
            }
        }
    } else {
        Log::Error("Language catalogue '" + path + "' couldn't be read: " + error +
                   "; the game's texts are in English");
    }
    return *s.loaded.emplace(std::string(code), std::move(l)).first->second;
}

// Logs a key once per language: "de:menu.play" and "en:menu.play" are separate entries, so a key
// absent from both gives two lines. Without the set, a text drawn every frame would flood the log.
void Missing(std::string_view key, std::string_view code) {
    State& s = S();
    const std::string id = std::string(code) + ":" + std::string(key);
    if (!s.reported.insert(id).second) return;
    if (code == "en")
        Log::Error("Text '" + std::string(key) + "' is in no catalogue; its key is shown");
    else
        Log::Error("Text '" + std::string(key) + "' is missing from the '" + std::string(code) +
                   "' catalogue; it is shown in English");
}

// Makes a single pass over the text and never scans what it inserts, so an argument that itself
// contains "{1}" appears as it is. With the argument "Ann", "Hi {0}, {1}" becomes "Hi Ann, {1}": a
// place without an argument stays visible. Text passes no count, so {n} stays as written there.
std::string Fill(std::string text, const std::vector<std::string>& args, const std::string* n) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string::npos) {
                const std::string place = text.substr(i + 1, close - i - 1);
                if (place == "n" && n) {
                    out += *n;
                    i = close;
                    continue;
                }
                // At most two digits are accepted, which limits the index to 0..99 and keeps
                // std::stoi from throwing on an empty, non-numeric or huge place.
                if (!place.empty() && place.size() < 3 &&
                    std::all_of(place.begin(), place.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const std::size_t k = static_cast<std::size_t>(std::stoi(place));
                    if (k < args.size()) {
                        out += args[k];
                        i = close;
                        continue;
                    }
                }
            }
        }
        // Reached for ordinary characters and for a brace that opened no fillable place; just the
        // brace is copied, and the loop goes on with the character after it.
        out += text[i];
    }
    return out;
}

// The plain text of key in the language in force, English when it has none, the key when neither has.
const std::string* PlainText(std::string_view key) {
    const std::string k(key);
    const std::string& code = S().current;
    const Loaded& l = Get(code);
    if (auto it = l.plain.find(k); it != l.plain.end()) return &it->second;
    Missing(key, code);
    if (code != "en") {
        const Loaded& en = Get("en");
        if (auto it = en.plain.find(k); it != en.plain.end()) return &it->second;
        Missing(key, "en");
    }
    // A null result tells Text to show the key. Non-null results point into the cached catalogue
    // and last until Reset.
    return nullptr;
}

}  // namespace

std::span<const Language> Languages() {
    return kLanguages;
}

// The view refers to the string in State, so it should not be kept across a call to Use or Reset.
std::string_view Current() {
    return S().current;
}

// Loads the catalogue before switching, so a language whose file fails is replaced by English here
// rather than text by text later.
void Use(std::string_view code) {
    State& s = S();
    std::string chosen(code);
    if (!Known(code)) {
        Log::Error("No language '" + std::string(code) + "' is shipped; the game's texts are in English");
        chosen = "en";
    } else if (!Get(code).ok) {
        chosen = "en";  // its one line has been written
    }
    // Done before the check for no change: at start the choice may equal the default "en", and the
    // page would otherwise not be told.
    TellPageLanguage(chosen);  // the page's notices follow the game's texts
    if (chosen == s.current) return;
    s.current = chosen;
    ++s.generation;
}

uint64_t Generation() {
    return S().generation;
}

// Each preference is tried in full, exact code first and then base language, before the next one.
// So {"de-AT", "fr"} gives "de", although "fr" matches exactly, and "pt_PT.UTF-8" becomes "pt-pt",
// whose base "pt" finds "pt-BR".
std::string_view Match(const std::vector<std::string>& preferred) {
    auto norm = [](std::string c) {
        std::replace(c.begin(), c.end(), '_', '-');
        if (auto dot = c.find_first_of(".@"); dot != std::string::npos) c.resize(dot);  // "de_DE.UTF-8"
        for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return c;
    };
    for (const std::string& p : preferred) {
        const std::string want = norm(p);
        const std::string base = want.substr(0, want.find('-'));
        for (const Language& l : kLanguages)
            if (norm(std::string(l.code)) == want) return l.code;
        for (const Language& l : kLanguages) {
            const std::string c = norm(std::string(l.code));
            if (c.substr(0, c.find('-')) == base) return l.code;
        }
    }
    return "en";
}

std::string_view SystemLanguage() {
    return Match(PreferredLocales());
}

// The sign is ignored. In Russian 21 is "one", 22 is "few", and 11 and 12 are "many", because the
// teens are excluded through the last two digits. Polish keeps "one" for exactly 1, so 21 is
// "many" there. In French and Brazilian Portuguese 0 is "one" as well; in the languages of the
// last line it is "other".
std::string_view PluralForm(std::string_view code, long long n) {
    const long long a = n < 0 ? -n : n;
    const long long d10 = a % 10, d100 = a % 100;
    const bool few = d10 >= 2 && d10 <= 4 && !(d100 >= 12 && d100 <= 14);
    if (code == "ru") {
        if (d10 == 1 && d100 != 11) return "one";
        return few ? "few" : "many";
    }
    if (code == "pl") {
        if (a == 1) return "one";
        return few ? "few" : "many";
    }
    if (code == "id") return "other";
    if (code == "fr" || code == "pt-BR") return a <= 1 ? "one" : "other";
    return a == 1 ? "one" : "other";
}

std::string Text(std::string_view key, const std::vector<std::string>& args) {
    const std::string* t = PlainText(key);
    return t ? Fill(*t, args, nullptr) : std::string(key);
}

std::string TextOr(std::string_view key, std::string_view fallback) {
    const std::string k(key);
    // Goes to the catalogues directly instead of through PlainText, which would log a missing key.
    // Places in the text are returned unfilled.
    for (const std::string& code : {S().current, std::string("en")}) {
        const Loaded& l = Get(code);
        if (auto it = l.plain.find(k); it != l.plain.end()) return it->second;
    }
    return std::string(fallback);
}

std::string Plural(std::string_view key, long long n, const std::vector<std::string>& args) {
    const std::string k(key), count = std::to_string(n);
    // Finds the form for n by the rule of the language being searched, then tries "other". When
    // English steps in for Russian, 21 therefore takes the English "other", not the Russian "one".
    auto pick = [&](std::string_view code) -> const std::string* {
        const Loaded& l = Get(code);
        auto it = l.plural.find(k);
        if (it == l.plural.end()) return nullptr;
        auto f = it->second.find(std::string(PluralForm(code, n)));
        if (f == it->second.end()) f = it->second.find("other");
        return f == it->second.end() ? nullptr : &f->second;
    };
    const std::string& code = S().current;
    const std::string* t = pick(code);
    if (!t) {
        Missing(key, code);
        if (code != "en") t = pick("en");
        if (!t && code != "en") Missing(key, "en");
    }
    return t ? Fill(*t, args, &count) : std::string(key);
}

// Needs the exact text, byte for byte; an unknown code is turned away before Get can try to open a
// file for it.
std::optional<std::string> KeyOf(std::string_view text, std::string_view code) {
    if (!Known(code)) return std::nullopt;
    const Loaded& l = Get(code);
    auto it = l.keyOf.find(std::string(text));
    if (it == l.keyOf.end()) return std::nullopt;
    return it->second;
}

// Accepts a catalogue whole or not at all: one bad entry rejects the file, and an empty object of
// forms counts as bad. The false passed to the JSON parser makes it return a discarded value
// instead of throwing. On success error is left untouched.
std::optional<Catalogue> Parse(std::string_view bytes, std::string_view code, std::string& error) {
    const nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object() || !j.contains("texts") || !j["texts"].is_object()) {
        error = "no \"texts\" object";
        return std::nullopt;
    }
    Catalogue c;
    c.code = std::string(code);
    if (j.contains("language") && j["language"].is_string()) c.name = j["language"].get<std::string>();
    for (const auto& [key, value] : j["texts"].items()) {
        Entry e{key, {}};
        if (value.is_string()) {
            e.forms.emplace_back("", value.get<std::string>());
        } else if (value.is_object() && !value.empty()) {
            for (const auto& [form, text] : value.items()) {
                if (!text.is_string() ||
                    (form != "one" && form != "few" && form != "many" && form != "other")) {
                    error = "text '" + key + "' has a form that is not one, few, many or other with a text";
                    return std::nullopt;
                }
                e.forms.emplace_back(form, text.get<std::string>());
            }
        } else {
            error = "text '" + key + "' is neither a text nor an object of plural forms";
            return std::nullopt;
        }
        c.entries.push_back(std::move(e));
    }
    return c;
}

// Returns each place once, in text order rather than by number: "{1} {0} {1}" gives "0", "1", and
// "10" would come before "2". An opening brace with no closing one after it ends the search.
std::vector<std::string> Places(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1)) {
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) break;
        std::string place(text.substr(i + 1, close - i - 1));
        if (std::find(out.begin(), out.end(), place) == out.end()) out.push_back(place);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Raises the generation even if English was already in force, since the catalogues are read anew
// and cached texts may differ. The page is not told.
void Reset() {
    State& s = S();
    s.current = "en";
    s.loaded.clear();
    s.reported.clear();
    ++s.generation;
}

}  // namespace lang
}  // namespace fw
