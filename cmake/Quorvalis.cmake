# Shared helpers of the build: library targets with precompiled Qt headers,
# and one way to register tests.

# A library of one source folder. Widget-free targets get only Qt Core in
# their precompiled header, so nothing there pulls in widgets by accident.
function(qv_add_library name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_GUI)
    target_precompile_headers(${name} PRIVATE <QString> <QStringList> <QWidget> <QDialog> <vector>)
  else()
    target_precompile_headers(${name} PRIVATE <QString> <QStringList> <vector>)
  endif()
endfunction()

include(GoogleTest)

# A test program of one behaviour group. LABEL is unit, db, gui, proto, e2e or
# cluster (tests against the three-node cluster that the run starts, fixture
# cluster; one at a time).
# gui tests get a QApplication on the offscreen platform; db tests share the
# private server that the test run starts once (fixture db_server), and so do
# the e2e tests (whole scenarios through the real windows). The test
# main sets the environment, so nothing here depends on how ctest passes it.
# GUI gives a test of another label the gui tests' QApplication as well (a db
# test of windows over data).
function(qv_add_test name)
  cmake_parse_arguments(ARG "GUI" "LABEL" "SOURCES;LIBS" ${ARGN})
  # Test folders are included into tests/, so that every test program shares
  # one binary folder (Qt's test module defines it into each) and the header.
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_LABEL STREQUAL "gui" OR ARG_GUI)
    target_link_libraries(${name} PRIVATE qv_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE qv_test_main)
  endif()
  target_link_libraries(${name} PRIVATE qv_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM qv_test_pch)
  set(props LABELS ${ARG_LABEL})
  if(ARG_LABEL MATCHES "^(db|e2e)$")
    list(APPEND props FIXTURES_REQUIRED db_server)
  elseif(ARG_LABEL STREQUAL "cluster")
    list(APPEND props FIXTURES_REQUIRED cluster RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 PROPERTIES ${props})
endfunction()
