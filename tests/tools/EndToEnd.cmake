# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
# Runs the real muhe-bank: packs a small bank, unpacks it and compares, and checks
# that a faulty bank text fails. Called by CTest as
#   cmake -DTOOL=<muhe-bank> -DWORK=<scratch folder> -DEXAMPLES=<assets/examples> -P EndToEnd.cmake
if(NOT TOOL OR NOT WORK OR NOT EXAMPLES)
  message(FATAL_ERROR "TOOL, WORK and EXAMPLES must be given")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(bank "中国的首都是哪里？■Ａ.北京||Ｂ.上海||Ｃ.广州||Ｄ.深圳■北京\n水的化学式是什么？■Ａ.CO2||Ｂ.H2O■H2O\n")
file(WRITE "${WORK}/bank.txt" "${bank}")

function(run_tool expected_status)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "muhe-bank ${ARGN}: exit status ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  set(tool_out "${out}" PARENT_SCOPE)
endfunction()

run_tool(0 check "${WORK}/bank.txt")
run_tool(0 pack "${WORK}/bank.txt" --out "${WORK}/data" --key "end-to-end-key")
run_tool(0 unpack "${WORK}/data" --out "${WORK}/unpacked.txt")
file(READ "${WORK}/unpacked.txt" unpacked)
if(NOT unpacked STREQUAL bank)
  message(FATAL_ERROR "unpack gave back\n${unpacked}\ninstead of\n${bank}")
endif()

# A spreadsheet and a GIFT file through convert, pack and unpack --to csv.
run_tool(0 convert "${EXAMPLES}/questions.xlsx" "${EXAMPLES}/questions.gift" --out "${WORK}/converted.txt")
run_tool(0 pack "${WORK}/converted.txt" --out "${WORK}/data2" --key "end-to-end-key")
run_tool(0 unpack "${WORK}/data2" --to csv --out "${WORK}/bank.csv")
file(STRINGS "${WORK}/bank.csv" rows)
list(LENGTH rows row_count)
if(NOT row_count EQUAL 9)
  message(FATAL_ERROR "unpack --to csv gave ${row_count} rows instead of a header and 8 questions")
endif()

file(WRITE "${WORK}/faulty.txt" "no separators here\n")
run_tool(1 check "${WORK}/faulty.txt")
run_tool(2 pack "${WORK}/bank.txt")

file(REMOVE_RECURSE "${WORK}")
