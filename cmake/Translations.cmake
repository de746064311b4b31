# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
# The operator's messages in other languages: po/DOMAIN/LANG.po, compiled by msgfmt
# into the build's share/locale (where the tests point MUHE_LOCALEDIR) and installed
# into the system's.
#
#   muhe_add_catalogue(DOMAIN SOURCES file...)
#
# SOURCES are the files whose Tr("…") and N_("…") strings belong to DOMAIN (C++ or,
# by their extension-less name in packaging/, shell). The target update-translations
# extracts them again and merges them into each po file (msgmerge); the test
# translations.DOMAIN fails while a message has no translation or a translation
# drops one of its %1…%9.
find_program(MUHE_MSGFMT msgfmt REQUIRED)
find_program(MUHE_XGETTEXT xgettext REQUIRED)
find_program(MUHE_MSGMERGE msgmerge REQUIRED)
set(MUHE_CATALOGUE_DIR "${CMAKE_BINARY_DIR}/share/locale")
set(MUHE_LOCALE_DIR "/usr/share/locale" CACHE PATH "Where the installed programs find their message catalogues")

if(NOT TARGET muhe_catalogues)
  add_custom_target(muhe_catalogues ALL)
  add_custom_target(update-translations)
endif()

function(muhe_add_catalogue domain)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  set(po_dir "${PROJECT_SOURCE_DIR}/po/${domain}")
  file(GLOB po_files CONFIGURE_DEPENDS "${po_dir}/*.po")
  set(sources)
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${source}")
  endforeach()
  set(list_file "${CMAKE_BINARY_DIR}/po/${domain}.sources")
  list(JOIN sources "\n" source_lines)
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${source_lines}\n")

  set(catalogues)
  foreach(po IN LISTS po_files)
    get_filename_component(language "${po}" NAME_WE)
    set(mo "${MUHE_CATALOGUE_DIR}/${language}/LC_MESSAGES/${domain}.mo")
    add_custom_command(
      OUTPUT "${mo}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${MUHE_CATALOGUE_DIR}/${language}/LC_MESSAGES"
      COMMAND "${MUHE_MSGFMT}" --check -o "${mo}" "${po}"
      DEPENDS "${po}"
      COMMENT "Compiling the ${language} messages of ${domain}"
      VERBATIM)
    list(APPEND catalogues "${mo}")
    set_property(GLOBAL APPEND PROPERTY MUHE_CATALOGUE_FILES "${language}|${mo}")
  endforeach()
  add_custom_target(muhe_catalogue_${domain} DEPENDS ${catalogues})
  add_dependencies(muhe_catalogues muhe_catalogue_${domain})

  set(script "${PROJECT_SOURCE_DIR}/scripts/translations.sh")
  add_custom_target(update-translations-${domain}
    COMMAND bash "${script}" update "${domain}" "${list_file}" "${po_dir}"
    VERBATIM)
  add_dependencies(update-translations update-translations-${domain})
  if(MUHE_BUILD_TESTS)
    add_test(NAME translations.${domain} COMMAND bash "${script}" check "${domain}" "${list_file}" "${po_dir}")
    set_tests_properties(translations.${domain} PROPERTIES LABELS unit)
  endif()
endfunction()
