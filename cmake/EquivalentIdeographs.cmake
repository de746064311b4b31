# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
# Turns Unicode's EquivalentUnifiedIdeograph.txt (Debian's unicode-data) into a C++
# table of {first, last, ideograph} ranges at build time, so that the importer's
# radical fixes need no data file at run time. Called as
#   cmake -DINPUT=<EquivalentUnifiedIdeograph.txt> -DOUTPUT=<header> -P EquivalentIdeographs.cmake
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "INPUT and OUTPUT must be given")
endif()
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-F]")
set(rows "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9A-F]+)(\\.\\.([0-9A-F]+))? *; *([0-9A-F]+)")
    set(first "${CMAKE_MATCH_1}")
    set(last "${CMAKE_MATCH_3}")
    if(last STREQUAL "")
      set(last "${first}")
    endif()
    string(APPEND rows "    {0x${first}, 0x${last}, 0x${CMAKE_MATCH_4}},\n")
  endif()
endforeach()
if(rows STREQUAL "")
  message(FATAL_ERROR "${INPUT} holds no equivalent ideographs")
endif()
set(content "// Generated from Unicode's EquivalentUnifiedIdeograph.txt; do not edit.\n#pragma once\n\nnamespace muhe::import::generated {\n\nstruct EquivalentIdeograph\n{\n    char32_t first;\n    char32_t last;\n    char32_t ideograph;\n};\n\ninline constexpr EquivalentIdeograph kEquivalentIdeographs[] = {\n${rows}};\n\n} // namespace muhe::import::generated\n")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
