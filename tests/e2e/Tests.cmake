qv_add_test(qv_command_walk_tests LABEL db GUI SOURCES CommandWalkTest.cpp ProgramStart.cpp LIBS qv_shell_gui)
qv_add_test(qv_month_e2e_tests LABEL e2e GUI SOURCES MonthTest.cpp ProgramStart.cpp
  ../statistics/MailFixture.cpp ../statistics/SmtpPeers.cpp LIBS qv_shell_gui qv_calc_test_support qv_bookings qv_terminals qv_term_sim qv_statistics)
target_compile_definitions(qv_month_e2e_tests PRIVATE QV_STATISTICS_TESTS="${CMAKE_CURRENT_LIST_DIR}/../statistics")
