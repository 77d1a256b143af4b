# Run after a test program is linked (cmake -P): lists its tests and writes one
# ctest test per test suite, which runs the suite's tests in one process
# (--gtest_filter=<suite>.*). A process per test cost about half a CPU second
# each before its first check (the GL context, the sanitizers' set-up and leak
# scan), more than many of the tests themselves.
# In: PROGRAM, OUT, WORKDIR, LABELS, ENVIRONMENT (';' in LABELS as '|').
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed: ${status}")
endif()
string(REPLACE "|" ";" labels "${LABELS}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(suites 0)
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends in a dot (a typed or
  # parameterised suite's may carry a comment after it); its tests are indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    math(EXPR suites "${suites} + 1")
    string(APPEND content
           "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
           " LABELS [==[${labels}]==] ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  endif()
endforeach()
if(suites EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE "${OUT}" "${content}")
