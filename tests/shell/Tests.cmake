qv_add_test(qv_shell_rules_tests LABEL unit SOURCES ShellRulesTest.cpp ServiceAccountTest.cpp TerminalLibraryTest.cpp LIBS qv_shell)
qv_add_test(qv_database_check_tests LABEL db SOURCES DatabaseCheckTest.cpp LIBS qv_shell)
qv_add_test(qv_termination_tests LABEL db SOURCES TerminationTest.cpp LIBS qv_common_data)
add_dependencies(qv_termination_tests quorvalis)
target_compile_definitions(qv_termination_tests PRIVATE QUORVALIS_PROGRAM="$<TARGET_FILE:quorvalis>")
# Worker processes of the program itself, against the golden company.
qv_add_test(qv_calc_workers_tests LABEL db SOURCES CalcWorkersTest.cpp LIBS qv_shell qv_calc_test_support qv_terminals_test_support)
add_dependencies(qv_calc_workers_tests quorvalis)
target_compile_definitions(qv_calc_workers_tests PRIVATE QUORVALIS_PROGRAM="$<TARGET_FILE:quorvalis>"
                                                          QV_CALC_TESTS="${CMAKE_SOURCE_DIR}/tests/calc")
