# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
# One target that carries the language standard, warnings and strict Qt defines;
# every target of ours links it.
add_library(muhe_build_config INTERFACE)
target_compile_features(muhe_build_config INTERFACE cxx_std_17)
set(CMAKE_CXX_EXTENSIONS OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(muhe_build_config INTERFACE -Wall -Wextra -Wpedantic)
endif()
target_compile_definitions(muhe_build_config INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER)
