qv_add_test(qv_command_walk_tests LABEL db GUI SOURCES CommandWalkTest.cpp LIBS qv_shell_gui)
