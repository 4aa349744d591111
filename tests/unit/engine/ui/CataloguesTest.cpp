// The shipped catalogues (assets/lang): every language has every text of the English one with the same
// places, the plural forms its numbers need, and nothing the font cannot draw.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/platform/File.h"
#include "engine/platform/Lang.h"
#include "engine/platform/Paths.h"
#include "engine/render/Draw2D.h"

namespace fw {
namespace {

// A file that cannot be read or parsed is reported here and comes back as an empty catalogue, so
// the caller can go on and the failure names the path.
lang::Catalogue Read(std::string_view code) {
    const std::string path = AssetsDir() + "/lang/" + std::string(code) + ".json";
    FileBytes file = ReadFile(path);
    EXPECT_TRUE(file.ok()) << path << ": " << file.error;
    std::string error;
    auto c = lang::Parse(file.bytes, code, error);
    EXPECT_TRUE(c) << path << ": " << error;
    return c ? *c : lang::Catalogue{};
}

using Forms = std::map<std::string, std::string>;
// Groups the texts by key and then by form; a plain text has the empty form. A key gets in only
// together with a form, so no Forms in the result is empty. If a key and form come twice, the
// later text wins.
std::map<std::string, Forms> ByKey(const lang::Catalogue& c) {
    std::map<std::string, Forms> out;
    for (const lang::Entry& e : c.entries)
        for (const auto& [form, text] : e.forms) out[e.key][form] = text;
    return out;
}

// The forms a language's numbers fall into.
std::set<std::string> FormsOf(std::string_view code) {
    std::set<std::string> out;
    // Asks for the form of every whole number up to 1000 instead of keeping a table. Rules that
    // look at the last one or two digits go through their whole cycle several times in that range.
    for (long long n = 0; n <= 1000; ++n) out.insert(std::string(lang::PluralForm(code, n)));
    return out;
}

TEST(Catalogues, EveryLanguageHasEveryTextWithItsPlacesAndPluralForms) {
    const auto english = ByKey(Read("en"));
    // English is the measure for all the rest, so a nearly empty catalogue must stop the test;
    // otherwise the loops below would have nothing to compare and would pass.
    ASSERT_GT(english.size(), 100u);
    for (const Language& l : lang::Languages()) {
        SCOPED_TRACE(std::string(l.code));
        const lang::Catalogue c = Read(l.code);
        EXPECT_EQ(c.name, l.name);
        const auto texts = ByKey(c);
        const std::set<std::string> needed = FormsOf(l.code);
        for (const auto& [key, en] : english) {
            auto it = texts.find(key);
            if (it == texts.end()) {
                ADD_FAILURE() << "no text '" << key << "'";
                // Goes on to the next key, so one run lists all the missing texts of a language.
                continue;
            }
            const Forms& forms = it->second;
            // The places of the first English form stand for the whole entry. There is always a
            // first one, because ByKey makes no key without a form.
            const std::vector<std::string> places = lang::Places(en.begin()->second);
            if (en.count("")) {
                // Stops the test here, since forms.at("") below would throw without the plain
                // form.
                ASSERT_TRUE(forms.count("")) << key << " is a plain text in English";
                EXPECT_EQ(lang::Places(forms.at("")), places) << key << ": " << forms.at("");
                EXPECT_FALSE(forms.at("").empty()) << key;
                continue;
            }
            EXPECT_FALSE(forms.count("")) << key << " has plural forms in English";
            for (const std::string& f : needed) EXPECT_TRUE(forms.count(f)) << key << " has no form " << f;
            for (const auto& [form, text] : forms) {
                // "other" is allowed even where no whole number up to 1000 takes it.
                EXPECT_TRUE(needed.count(form) || form == "other") << key << " has the unused form " << form;
                // Every form must keep the places, so a singular that spells out its number
                // instead of showing it fails too.
                EXPECT_EQ(lang::Places(text), places) << key << " (" << form << "): " << text;
            }
        }
        // The other direction: a key left behind after English dropped or renamed it is found
        // here.
        for (const auto& [key, forms] : texts)
            EXPECT_TRUE(english.count(key)) << "'" << key << "' is not English's";
    }
}

// A label on screen follows a language change by its text: two keys that read the same in one language must
// read the same in every language, or the label could take the other key's words.
TEST(Catalogues, TextsThatReadTheSameInOneLanguageDoInEvery) {
    // In the order of Languages(), so an index into this list also names the language in the
    // failure message.
    std::vector<std::map<std::string, Forms>> all;
    for (const Language& l : lang::Languages()) all.push_back(ByKey(Read(l.code)));
    for (std::size_t a = 0; a < all.size(); ++a) {
        // Turns the catalogue round, from text to the keys that read so. Plural texts and texts
        // with places are left out.
        std::map<std::string, std::vector<std::string>> keysOf;
        for (const auto& [key, forms] : all[a])
            if (forms.count("") && lang::Places(forms.at("")).empty()) keysOf[forms.at("")].push_back(key);
        for (const auto& [text, keys] : keysOf)
            for (std::size_t k = 1; k < keys.size(); ++k)
                for (std::size_t b = 0; b < all.size(); ++b)
                    EXPECT_EQ(all[b][keys[0]][""], all[b][keys[k]][""])
                        << "'" << keys[0] << "' and '" << keys[k] << "' read \"" << text << "\" in "
                        << lang::Languages()[a].code << " but differ in " << lang::Languages()[b].code;
    }
}

// Reads one UTF-8 character at i and moves i past it. The first byte tells how many bytes follow,
// and the mask keeps its payload bits: 0x1F, 0x0F or 0x07 for one, two or three more. For C3 A9,
// C3 gives 3, and 3 << 6 joined with 0x29 is 0xE9. The text must be valid UTF-8 and i must stand
// on a first byte; nothing is checked.
uint32_t Next(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

TEST(Catalogues, TheShippedFontDrawsEveryCharacterOfEveryCatalogue) {
    ASSERT_TRUE(Draw2D::FontLoaded());
    for (const Language& l : lang::Languages()) {
        const lang::Catalogue c = Read(l.code);
        std::set<uint32_t> missing;
        auto check = [&](const std::string& text) {
            // No step in the loop head, because Next moves i by the length of the character.
            for (std::size_t i = 0; i < text.size();) {
                const uint32_t cp = Next(text, i);
                // A line break is never drawn, so the font needs no glyph for it. The set names
                // each missing character once, in order of its code.
                if (cp != '\n' && !Draw2D::HasGlyph(cp)) missing.insert(cp);
            }
        };
        check(c.name);
        for (const lang::Entry& e : c.entries)
            for (const auto& [form, text] : e.forms) check(text);
        std::string list;
        for (uint32_t cp : missing) {
            char hex[16];
            // At least four digits, as in " U+00E9". Next yields at most 21 bits, six digits, so
            // the buffer is large enough.
            std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(cp));
            list += hex;
        }
        EXPECT_TRUE(missing.empty()) << l.code << " has characters the font does not draw:" << list;
    }
}

}  // namespace
}  // namespace fw
