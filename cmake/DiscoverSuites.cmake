# Run after a test program is linked (cmake -P): lists its tests and writes the
# ctest tests that run them. A process per test cost about half a CPU second
# each before its first check (the GL context, the sanitizers' set-up and leak
# scan), more than many of the tests themselves, and a process with a GPU hub
# pays for the first load of the package's shaders (seconds under the
# sanitizers; later hubs of the same process take the programs linked before).
# So neighbouring suites of a program share one process until their times in
# COSTS (ctest's cost format, seconds of a normal build) reach GROUP_SECONDS;
# a suite at or over it runs alone, and GROUP_SECONDS 0 gives every suite a
# process of its own, as does a suite listed in ALONE (one that needs a process
# whose state no other suite touched). A test is named after its first suite
# and how many follow it ("LayerStackTest+3"); `ctest -N -V` shows each one's
# suites in its filter. A suite missing from COSTS counts 1 s. Each test's COST
# property (which orders a parallel ctest run, and which ctest prefers to the
# times of earlier runs) is its suites' seconds, or its own in ORDER_COSTS
# (same format, by test name) when that file lists it.
# In: PROGRAM, OUT, WORKDIR, LABELS, ENVIRONMENT (';' in LABELS as '|'),
# COSTS, GROUP_SECONDS, ALONE, ORDER_COSTS (optional).
cmake_policy(SET CMP0057 NEW) # if(IN_LIST) in script mode
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed: ${status}")
endif()
if(NOT DEFINED GROUP_SECONDS OR GROUP_SECONDS STREQUAL "")
  set(GROUP_SECONDS 0)
endif()
# Sets <prefix><name> to the seconds of each line of a cost file (ctest's format).
macro(read_costs file prefix)
  if(EXISTS "${file}")
    file(STRINGS "${file}" cost_lines)
    foreach(cost_line IN LISTS cost_lines)
      if(cost_line MATCHES "^([^ ]+) [0-9]+ ([0-9.]+)$")
        set("${prefix}${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endif()
endmacro()
read_costs("${COSTS}" cost_)
read_costs("${ORDER_COSTS}" order_)
set(alone "")
if(DEFINED ALONE AND EXISTS "${ALONE}")
  file(STRINGS "${ALONE}" alone REGEX "^[^#]")
endif()
string(REPLACE "|" ";" labels "${LABELS}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends in a dot (a typed or
  # parameterised suite's may carry a comment after it); its tests are indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "(^|/)DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()
if(suites STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()

set(content "")
set(group "")
set(group_cost 0)
# Writes the test of the suites in `group` (at least one).
macro(write_group)
  list(GET group 0 name)
  list(LENGTH group more)
  math(EXPR more "${more} - 1")
  if(more GREATER 0)
    set(name "${name}+${more}")
  endif()
  list(JOIN group ".*:" filter)
  math(EXPR group_seconds "(${group_cost} + 999) / 1000")
  if(DEFINED "order_${name}")
    set(group_seconds "${order_${name}}")
  endif()
  string(APPEND content
         "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}.*]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
         " LABELS [==[${labels}]==] ENVIRONMENT [==[${ENVIRONMENT}]==] COST ${group_seconds})\n")
  set(group "")
  set(group_cost 0)
endmacro()
foreach(suite IN LISTS suites)
  set(cost 1)
  if(DEFINED "cost_${suite}")
    set(cost "${cost_${suite}}")
  endif()
  # CMake's arithmetic is integer: compare in milliseconds.
  string(REGEX REPLACE "^([0-9]+)(\\.([0-9]?[0-9]?[0-9]?).*)?$" "\\1" whole "${cost}")
  string(REGEX REPLACE "^[0-9]+\\.?([0-9]?[0-9]?[0-9]?).*$" "\\1" fraction "${cost}")
  string(SUBSTRING "${fraction}000" 0 3 fraction)
  math(EXPR cost_ms "${whole} * 1000 + 1${fraction} - 1000")
  math(EXPR limit_ms "${GROUP_SECONDS} * 1000")
  math(EXPR sum_ms "${group_cost} + ${cost_ms}")
  if(suite IN_LIST alone)
    if(NOT group STREQUAL "")
      write_group()
    endif()
    set(group "${suite}")
    set(group_cost ${cost_ms})
    write_group()
    continue()
  endif()
  if(NOT group STREQUAL "" AND sum_ms GREATER limit_ms)
    write_group()
    set(sum_ms ${cost_ms})
  endif()
  list(APPEND group "${suite}")
  set(group_cost ${sum_ms})
endforeach()
if(NOT group STREQUAL "")
  write_group()
endif()
file(WRITE "${OUT}" "${content}")
