// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The faces that Debian installs for the classic face names the windows ask for
// ("黑体", "宋体", "仿宋_GB2312", "Arial Black", "MS Sans Serif"). The quiz hands
// them to Qt as substitutes and the bank tool to fontconfig, in this order, so
// that both measure the text with the faces that draw it.

#include <string>
#include <vector>

namespace muhe::layout {

struct FaceSubstitute
{
    const char* classicFace; // UTF-8
    const char* faces;       // first choice first, comma-separated
};

// Heiti is a sans face, Songti a serif one; FangSong has no free twin on Debian,
// and the calligraphic Kai face of AR PL comes closest to its brush strokes.
inline constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"黑体", "Noto Sans CJK SC,WenQuanYi Zen Hei,DejaVu Sans"},
    {"宋体", "Noto Serif CJK SC,AR PL UMing CN,DejaVu Serif"},
    {"仿宋_GB2312", "AR PL UKai CN,Noto Serif CJK SC"},
    {"Arial Black", "DejaVu Sans,Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans,DejaVu Sans,Noto Sans CJK SC"},
};

// The faces that stand in for a classic face, first choice first; none for
// another name.
inline std::vector<std::string> SubstitutesFor(const std::string& classicFace)
{
    std::vector<std::string> faces;
    for (const FaceSubstitute& substitute : kFaceSubstitutes) {
        if (classicFace != substitute.classicFace)
            continue;
        const std::string list = substitute.faces;
        std::size_t start = 0;
        for (std::size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
            faces.push_back(list.substr(start, comma - start));
            start = comma + 1;
        }
        faces.push_back(list.substr(start));
    }
    return faces;
}

} // namespace muhe::layout
