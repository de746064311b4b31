// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "FontFileWidths.h"

#include "FaceSubstitutes.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <stdexcept>

namespace muhe::layout {

struct FontFileWidths::Library
{
    FT_Library freetype = nullptr;
    FcConfig* config = nullptr;

    // FreeType starts first; when fontconfig then fails, the constructor releases FreeType itself,
    // since a constructor that throws runs no destructor.
    Library()
    {
        if (FT_Init_FreeType(&freetype) != 0)
            throw std::runtime_error("FreeType cannot start");
        config = FcInitLoadConfigAndFonts();
        if (!config) {
            FT_Done_FreeType(freetype);
            throw std::runtime_error("fontconfig cannot read its configuration");
        }
    }
    ~Library()
    {
        FcConfigDestroy(config);
        FT_Done_FreeType(freetype);
    }
    // A copy would free the same handles twice.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// One face in the fallback order; its file is opened when a character needs it.
struct FontFileWidths::Candidate
{
    std::string file;
    // The face's index inside its file, for files that hold several faces; 0 when fontconfig gives
    // none.
    int index = 0;
    FcCharSet* charset = nullptr; // owned by the sorted set
    // Opened on first use by advanceEm and closed by ~Fallbacks.
    FT_Face face = nullptr;
    // Advances in em, by code point, of this face alone.
    std::unordered_map<char32_t, double> emAdvances;
};

struct FontFileWidths::Fallbacks
{
    FcFontSet* sorted = nullptr;
    std::vector<Candidate> candidates;
    // Code point to the face that draws it; nullptr is cached too, for a code point that no face
    // holds. The pointers stay valid because candidates is filled once, in fallbacksFor, and never
    // changed after.
    std::unordered_map<char32_t, Candidate*> chosen;
    std::unordered_map<char32_t, double> emAdvances; // of the face that draws each one

    Fallbacks() = default;
    Fallbacks(const Fallbacks&) = delete;
    Fallbacks& operator=(const Fallbacks&) = delete;
    // The faces close before the sorted set, which owns the charsets the candidates point to.
    ~Fallbacks()
    {
        for (Candidate& candidate : candidates) {
            if (candidate.face)
                FT_Done_Face(candidate.face);
        }
        if (sorted)
            FcFontSetDestroy(sorted);
    }
};

FontFileWidths::FontFileWidths() : m_library(std::make_unique<Library>()) {}

FontFileWidths::~FontFileWidths()
{
    // The faces go before the library that opened them.
    m_last = nullptr;
    m_faces.clear();
}

FontFileWidths::Fallbacks& FontFileWidths::fallbacksFor(const Face& face) const
{
    // A text asks for one face character after character.
    if (m_last && m_last->first.second == face.bold && m_last->first.first == face.family)
        return *m_last->second;
    // Keyed by family and boldness; std::map nodes do not move on insert, so m_last stays valid
    // across later lookups.
    const auto key = std::make_pair(face.family, face.bold);
    const auto found = m_faces.find(key);
    if (found != m_faces.end()) {
        m_last = &*found;
        return *found->second;
    }

    FcPattern* pattern = FcPatternCreate();
    // The family, then the faces the quiz puts in its place, as Qt tries them.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family.c_str()));
    for (const std::string& substitute : SubstitutesFor(face.family))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(substitute.c_str()));
    // Only the weight varies: bold or regular.
    FcPatternAddInteger(pattern, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // fontconfig's configuration rules and its defaults are applied to the pattern before sorting,
    // as for any match.
    FcConfigSubstitute(m_library->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    auto fallbacks = std::make_unique<Fallbacks>();
    // FcFalse keeps every font in the sort, not only those that add characters.
    fallbacks->sorted = FcFontSort(m_library->config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (fallbacks->sorted) {
        for (int i = 0; i < fallbacks->sorted->nfont; ++i) {
            FcPattern* font = fallbacks->sorted->fonts[i];
            FcChar8* file = nullptr;
            int index = 0;
            FcCharSet* charset = nullptr;
            // A font without a file or a charset cannot be measured and is skipped; a missing face
            // index leaves 0.
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            Candidate candidate;
            candidate.file = reinterpret_cast<const char*>(file);
            candidate.index = index;
            candidate.charset = charset;
            fallbacks->candidates.push_back(std::move(candidate));
        }
    }
    // Nothing is cached when no face is found, so a later call for the same face searches and
    // throws again.
    if (fallbacks->candidates.empty())
        throw std::runtime_error("no installed font for " + face.family);
    m_last = &*m_faces.emplace(key, std::move(fallbacks)).first;
    return *m_last->second;
}

FontFileWidths::Candidate* FontFileWidths::candidateFor(Fallbacks& fallbacks, char32_t codePoint) const
{
    const auto known = fallbacks.chosen.find(codePoint);
    if (known != fallbacks.chosen.end())
        return known->second;
    Candidate* chosen = nullptr;
    for (Candidate& candidate : fallbacks.candidates) {
        // The first face in sort order that holds the code point draws it.
        if (FcCharSetHasChar(candidate.charset, codePoint)) {
            chosen = &candidate;
            break;
        }
    }
    fallbacks.chosen.emplace(codePoint, chosen);
    return chosen;
}

double FontFileWidths::advanceEm(Candidate& candidate, char32_t codePoint) const
{
    const auto known = candidate.emAdvances.find(codePoint);
    if (known != candidate.emAdvances.end())
        return known->second;
    // A file is opened only when one of its characters is first measured; a file that fails to
    // open throws each time it is needed.
    if (!candidate.face &&
        FT_New_Face(m_library->freetype, candidate.file.c_str(), candidate.index, &candidate.face) != 0)
        throw std::runtime_error("cannot read the font file " + candidate.file);
    const FT_UInt glyph = FT_Get_Char_Index(candidate.face, codePoint);
    FT_Fixed units = 0;
    // FT_LOAD_NO_SCALE gives the advance in font units, unhinted.
    if (FT_Get_Advance(candidate.face, glyph, FT_LOAD_NO_SCALE, &units) != 0)
        throw std::runtime_error("cannot read an advance from the font file " + candidate.file);
    // Dividing by the units per em makes the advance size-free: 1024 units in a 2048-unit em is
    // 0.5 em, which advance turns into 18.5 pixels at 37.
    const double em = static_cast<double>(units) / candidate.face->units_per_EM;
    candidate.emAdvances.emplace(codePoint, em);
    return em;
}

double FontFileWidths::advance(const Face& face, char32_t codePoint, int pixels) const
{
    Fallbacks& fallbacks = fallbacksFor(face);
    // The em advance is cached by code point for the face asked for, so one entry serves every
    // pixel size.
    const auto known = fallbacks.emAdvances.find(codePoint);
    if (known != fallbacks.emAdvances.end())
        return known->second * pixels;
    Candidate* candidate = candidateFor(fallbacks, codePoint);
    // No face holds it: the first face draws its missing-glyph box.
    Candidate& drawing = candidate ? *candidate : fallbacks.candidates.front();
    // A code point no face holds is measured as code point 0 of the first face, and cached here
    // under the code point asked for.
    const double em = advanceEm(drawing, candidate ? codePoint : 0);
    fallbacks.emAdvances.emplace(codePoint, em);
    return em * pixels;
}

std::pair<std::string, int> FontFileWidths::fileFor(const Face& face, char32_t codePoint) const
{
    const Candidate* candidate = candidateFor(fallbacksFor(face), codePoint);
    // An empty file name and index 0 mean that no installed face holds the code point.
    return candidate ? std::make_pair(candidate->file, candidate->index) : std::make_pair(std::string(), 0);
}

} // namespace muhe::layout
