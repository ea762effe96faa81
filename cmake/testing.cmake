# Test registration shared by every test folder of the native build.
include(GoogleTest)

# Lists a GoogleTest program's tests when CTest runs them, not at build time, and gives the
# listing a limit that a loaded two-core machine keeps: the sanitizer build's program takes
# seconds just to start, beyond gtest_discover_tests' default of 5 s.
function(kl_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 ${ARGN})
endfunction()
