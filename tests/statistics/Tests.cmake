qv_add_test(qv_mail_tests LABEL unit SOURCES Golden.cpp MimeMessageTest.cpp SmtpTextTest.cpp LIBS qv_statistics)
target_compile_definitions(qv_mail_tests PRIVATE QV_STATISTICS_TESTS="${CMAKE_CURRENT_LIST_DIR}")
qv_add_test(qv_smtp_tests LABEL proto
  SOURCES Golden.cpp SmtpPeers.cpp SmtpSinkTest.cpp SmtpDialogueTest.cpp
  LIBS qv_statistics)
target_compile_definitions(qv_smtp_tests PRIVATE QV_STATISTICS_TESTS="${CMAKE_CURRENT_LIST_DIR}")
qv_add_test(qv_mail_report_tests LABEL db GUI
  SOURCES Golden.cpp SmtpPeers.cpp MailFixture.cpp ReportMailTest.cpp MailReportDlgTest.cpp MailReportCommandTest.cpp
    ../reports/ReportFixture.cpp ../reports/ReportTables.cpp
  LIBS qv_statistics_ui)
target_compile_definitions(qv_mail_report_tests PRIVATE QV_STATISTICS_TESTS="${CMAKE_CURRENT_LIST_DIR}")
qv_add_test(qv_statistic_output_tests LABEL unit SOURCES Golden.cpp StatisticDefTest.cpp StatisticOutputTest.cpp LIBS qv_statistics)
target_compile_definitions(qv_statistic_output_tests PRIVATE QV_STATISTICS_TESTS="${CMAKE_CURRENT_LIST_DIR}")
qv_add_test(qv_statistic_calc_tests LABEL db SOURCES StatisticCalcTest.cpp LIBS qv_statistics qv_calc)
qv_add_test(qv_statistic_gen_tests LABEL db GUI SOURCES StatisticGenDlgTest.cpp LIBS qv_statistics_ui)
qv_add_test(qv_statistic_commands_tests LABEL db GUI SOURCES StatisticCommandsTest.cpp LIBS qv_statistics_ui qv_app)
qv_add_test(qv_person_import_tests LABEL db GUI SOURCES PersonImportTest.cpp ImportDlgTest.cpp LIBS qv_person_import_ui)
