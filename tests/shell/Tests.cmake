qv_add_test(qv_shell_rules_tests LABEL unit SOURCES ShellRulesTest.cpp ServiceAccountTest.cpp LIBS qv_shell)
qv_add_test(qv_login_tests LABEL db GUI SOURCES LoginTest.cpp PasswordGroupTest.cpp LIBS qv_shell_gui)
qv_add_test(qv_mainframe_tests LABEL db GUI SOURCES MainFrameTest.cpp LIBS qv_shell_gui)
target_compile_definitions(qv_mainframe_tests PRIVATE QUORVALIS_RELEASE_TEXT="${PROJECT_VERSION}")
