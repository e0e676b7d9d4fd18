qv_add_test(qv_function_code_tests LABEL unit SOURCES FunctionCodeTest.cpp LIBS qv_rules)
qv_add_test(qv_function_code_dlg_tests LABEL db GUI SOURCES FunctionCodeDlgTest.cpp LIBS qv_rules qv_calc)
qv_add_test(qv_settings_dlg_tests LABEL db GUI SOURCES SettingsDlgTest.cpp LIBS qv_rules)
qv_add_test(qv_language_table_tests LABEL db GUI SOURCES LanguageTableDlgTest.cpp LIBS qv_rules)
