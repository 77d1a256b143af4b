# Sourced by tools/run.sh and tools/test.sh: the options of the normal build
# tree (build/release). tools/run.sh builds the program in it and
# tools/test.sh the rest and its suite, so the program a user starts is the
# one the suite tests, and the suite's build goes on from the program's.
# The test programs' own files unoptimised (tools/test.sh says why); the
# program's libraries at -O2. Warnings are errors in the project's own builds.
normal_options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DTAMBORELLE_TEST_PROGRAM_OPTIONS=-O0 -DTAMBORELLE_LOCK_CHECKS=ON -DTAMBORELLE_UNITY=ON -DTAMBORELLE_WERROR=ON)
