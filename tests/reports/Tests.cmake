qv_add_test(qv_report_doc_tests LABEL db GUI SOURCES TestDocTest.cpp ReportFixture.cpp LIBS qv_reports qv_shell_gui)
qv_add_test(qv_report_condition_tests LABEL unit SOURCES ReportConditionTest.cpp LIBS qv_reports)
qv_add_test(qv_person_rows_tests LABEL db GUI SOURCES PersonRowsTest.cpp ReportFixture.cpp ReportTables.cpp LIBS qv_reports)
qv_add_test(qv_web_day_overview_tests LABEL db GUI SOURCES WebDayOverviewDlgTest.cpp LIBS qv_reports)
