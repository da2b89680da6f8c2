include(GoogleTest)

# Every test program shares these helpers (fixtures, image checks).
file(GLOB_RECURSE TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)

file(GLOB_RECURSE ALL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/*_test.cpp
     ${CMAKE_SOURCE_DIR}/tests/game/*_test.cpp)
add_executable(vantrel_tests ${ALL_TESTS} ${TEST_SUPPORT})
target_include_directories(vantrel_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(vantrel_tests PRIVATE vantrel_game GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(vantrel_tests PRIVATE VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VANTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")

# Per-layer test programs for working on one layer alone: `ninja vantrel_tests_physics`.
foreach(l ${VANTREL_LAYERS})
  file(GLOB layer_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/${l}_*test.cpp
       ${CMAKE_SOURCE_DIR}/tests/platform/${l}/*_test.cpp)
  if(layer_tests)
    vantrel_layer_objects(objs ${l})
    add_executable(vantrel_tests_${l} EXCLUDE_FROM_ALL ${layer_tests} ${TEST_SUPPORT} ${objs})
    target_include_directories(vantrel_tests_${l} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(vantrel_tests_${l} PRIVATE vp_${l}_usage GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(vantrel_tests_${l} PRIVATE VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VANTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
endforeach()

# A private X server for the tests that open a real window; ctest starts it before them and stops it after.
set(VANTREL_TEST_DISPLAY ":87" CACHE STRING "X display the test run's Xvfb uses")
add_test(NAME xvfb_start COMMAND ${CMAKE_SOURCE_DIR}/tools/xvfb.sh start ${VANTREL_TEST_DISPLAY} ${CMAKE_BINARY_DIR})
add_test(NAME xvfb_stop COMMAND ${CMAKE_SOURCE_DIR}/tools/xvfb.sh stop ${VANTREL_TEST_DISPLAY} ${CMAKE_BINARY_DIR})
set_tests_properties(xvfb_start PROPERTIES FIXTURES_SETUP xvfb)
set_tests_properties(xvfb_stop PROPERTIES FIXTURES_CLEANUP xvfb)

set(VANTREL_TEST_ENV
  "DISPLAY=${VANTREL_TEST_DISPLAY}"
  "ALSOFT_DRIVERS=null"
  "SDL_AUDIODRIVER=dummy"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data")
gtest_discover_tests(vantrel_tests
  DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED xvfb TIMEOUT 300)
# A list passed through gtest_discover_tests's PROPERTIES is split into separate words on the way, so
# every variable after the first was lost. The environment is set by a file of our own, read by ctest
# after the discovered tests exist.
# Tests that open a real GL context (Mesa's llvmpipe) skip the exit-time leak check: its tracer was
# seen to crash on the driver's threads under a loaded machine, aborting tests whose bodies passed.
# Every other test keeps the check, and the null backend runs the same render code under it.
set(VANTREL_GL_TEST_ENV ${VANTREL_TEST_ENV})
list(TRANSFORM VANTREL_GL_TEST_ENV REPLACE "detect_leaks=1" "detect_leaks=0")
set(VANTREL_GL_TESTS "^(GlFeatureTest|GlRenderTest|UiScreenshot|ArenaLookTest|FighterLookTest|AnimModelLook|FighterBrushLook|EffectsLookTest|AppWindowTest|MainWindowTest|MenuWindowTest|HudWindowTest)\\.")
# Tests with a window on the test X server run one at a time: a window that opens takes the keyboard
# focus from another (there is no window manager), and the mouse tests need theirs to keep it.
set(VANTREL_X11_TESTS "^(MainWindowTest\\.|AppWindowTest\\.|HudWindowTest\\.|.*UnderXvfb$)")
file(WRITE ${CMAKE_BINARY_DIR}/vantrel_tests_env.cmake
  "set_tests_properties(\${vantrel_tests_TESTS} PROPERTIES ENVIRONMENT [==[${VANTREL_TEST_ENV}]==])\n"
  "foreach(t IN LISTS vantrel_tests_TESTS)\n"
  "  if(t MATCHES [==[${VANTREL_GL_TESTS}]==])\n"
  "    set_tests_properties(\${t} PROPERTIES ENVIRONMENT [==[${VANTREL_GL_TEST_ENV}]==])\n"
  "  endif()\n"
  "  if(t MATCHES [==[${VANTREL_X11_TESTS}]==])\n"
  "    set_tests_properties(\${t} PROPERTIES RESOURCE_LOCK x11_focus)\n"
  "  endif()\n"
  "endforeach()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/vantrel_tests_env.cmake)

file(GLOB_RECURSE BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(BENCH_SOURCES)
  add_executable(vantrel_bench ${BENCH_SOURCES})
  target_include_directories(vantrel_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(vantrel_bench PRIVATE vantrel_game benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(vantrel_bench PRIVATE VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

# Nothing in src/platform may include a game header. The second test runs the same check on a folder
# made to break the rule, so a check that stopped finding anything would fail too.
add_test(NAME platform_includes_no_game_header
  COMMAND ${CMAKE_COMMAND} -DSCAN_DIR=${CMAKE_SOURCE_DIR}/src/platform -P ${CMAKE_SOURCE_DIR}/cmake/CheckPlatformIncludes.cmake)
add_test(NAME platform_include_check_finds_a_game_header
  COMMAND ${CMAKE_COMMAND} -DSCAN_DIR=${CMAKE_SOURCE_DIR}/tests/layering/includes_game
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckPlatformIncludes.cmake)
set_tests_properties(platform_include_check_finds_a_game_header PROPERTIES
  PASS_REGULAR_EXPRESSION "uses_game.h: #  include \"game/fighter/fighter.h\"")

# Every layer includes only what stands below it (the build runs the same check before compiling).
# The second test runs it on a folder made to break the rule, and the allowed include there stays
# out of the report.
add_test(NAME layer_includes_point_down
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/src -DMAP=${CMAKE_BINARY_DIR}/layer_map.txt
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
add_test(NAME layer_include_check_finds_an_upward_include
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/tests/layering/upward_include
          -DMAP=${CMAKE_SOURCE_DIR}/tests/layering/upward_include/layers.txt
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
set_tests_properties(layer_include_check_finds_an_upward_include PROPERTIES
  PASS_REGULAR_EXPRESSION "game/world/uses_fighter.h: #include \"game/fighter/fighter.h\""
  FAIL_REGULAR_EXPRESSION "uses_world.h")
