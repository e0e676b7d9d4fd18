qv_add_test(qv_command_walk_tests LABEL db GUI SOURCES CommandWalkTest.cpp ProgramStart.cpp LIBS qv_app)
qv_add_test(qv_month_e2e_tests LABEL e2e GUI SOURCES MonthTest.cpp ProgramStart.cpp
  ../statistics/MailFixture.cpp ../statistics/SmtpPeers.cpp LIBS qv_app qv_calc_test_support qv_bookings qv_terminals qv_term_sim qv_statistics)
qv_add_test(qv_new_database_tests LABEL db GUI SOURCES NewDatabaseTest.cpp ProgramStart.cpp
  LIBS qv_app qv_statistics qv_bookings qv_personnel)
# The month test starts the program's background mode on the scenario's clock.
find_library(QV_FAKETIME_LIBRARY NAMES libfaketime.so.1 PATH_SUFFIXES faketime)
add_dependencies(qv_month_e2e_tests quorvalis)
target_compile_definitions(qv_month_e2e_tests PRIVATE QUORVALIS_PROGRAM="$<TARGET_FILE:quorvalis>"
  QV_FAKETIME="${QV_FAKETIME_LIBRARY}" QV_STATISTICS_TESTS="${CMAKE_CURRENT_LIST_DIR}/../statistics")
