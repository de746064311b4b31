// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Glyph widths read from the font files the quiz draws with. A family name is
// resolved as the quiz's fonts resolve it: fontconfig sorts the installed faces
// for the name, then the faces that stand in for it (FaceSubstitutes.h), and the
// weight, and each character is taken from the first face that holds it (so on
// Debian 黑体 is drawn from Noto Sans CJK SC). Advances are the faces' own,
// unhinted, scaled to the pixel size, as the quiz measures them too.

#include "TextLayout.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace muhe::layout {

// Not safe to share between threads: it keeps what it has read.
class FontFileWidths final : public WidthSource
{
public:
    // Throws std::runtime_error when fontconfig or FreeType cannot start.
    FontFileWidths();
    ~FontFileWidths() override;
    FontFileWidths(const FontFileWidths&) = delete;
    FontFileWidths& operator=(const FontFileWidths&) = delete;

    // Throws std::runtime_error when no installed face can be found for the face.
    double advance(const Face& face, char32_t codePoint, int pixels) const override;

    // The file (and its face index) that draws the code point in the face; empty
    // when no installed face holds it.
    std::pair<std::string, int> fileFor(const Face& face, char32_t codePoint) const;

private:
    struct Candidate;
    struct Fallbacks;

    Fallbacks& fallbacksFor(const Face& face) const;
    Candidate* candidateFor(Fallbacks& fallbacks, char32_t codePoint) const;
    double advanceEm(Candidate& candidate, char32_t codePoint) const;

    struct Library;
    std::unique_ptr<Library> m_library;
    using Faces = std::map<std::pair<std::string, bool>, std::unique_ptr<Fallbacks>>;
    mutable Faces m_faces;
    mutable Faces::value_type* m_last = nullptr;
};

} // namespace muhe::layout
