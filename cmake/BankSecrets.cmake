# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
# The values that bind a bank to the programs that read it. A deployment picks its
# own at configure time; the quiz and the operator tool are built with the same ones.
set(MUHE_CONTAINER_KEY "Mh7Qz2Lw9Rt4Xk1Bv8Nc3Pd6Fy5Gj" CACHE STRING
    "Item container key: 29 ASCII letters and digits")
set(MUHE_KEY_SEED "0x5A3C" CACHE STRING "Bank key descrambler: 16-bit starting value")
set(MUHE_KEY_MULTIPLIER "0x6D2B" CACHE STRING "Bank key descrambler: 16-bit multiplier")
set(MUHE_KEY_ADDEND "0x3E91" CACHE STRING "Bank key descrambler: 16-bit addend")

if(NOT MUHE_CONTAINER_KEY MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "MUHE_CONTAINER_KEY must hold ASCII letters and digits only")
endif()
string(LENGTH "${MUHE_CONTAINER_KEY}" _muhe_key_length)
if(NOT _muhe_key_length EQUAL 29)
  message(FATAL_ERROR "MUHE_CONTAINER_KEY must be 29 characters long, not ${_muhe_key_length}")
endif()
foreach(_muhe_word MUHE_KEY_SEED MUHE_KEY_MULTIPLIER MUHE_KEY_ADDEND)
  math(EXPR _muhe_value "${${_muhe_word}}")
  if(_muhe_value LESS 0 OR _muhe_value GREATER 65535)
    message(FATAL_ERROR "${_muhe_word} must be a 16-bit value")
  endif()
endforeach()

configure_file("${CMAKE_CURRENT_LIST_DIR}/BankSecrets.h.in"
               "${CMAKE_BINARY_DIR}/generated/muhe/BankSecrets.h" @ONLY)
