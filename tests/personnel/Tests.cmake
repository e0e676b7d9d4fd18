qv_add_test(qv_organisation_tests LABEL db GUI SOURCES OrganisationDlgTest.cpp TestFrame.cpp LIBS qv_personnel_gui)
qv_add_test(qv_change_log_tests LABEL db GUI SOURCES ChangeLogTest.cpp TestFrame.cpp LIBS qv_personnel_gui)
qv_add_test(qv_change_comment_tests LABEL db GUI SOURCES ChangeCommentTest.cpp TestFrame.cpp LIBS qv_personnel_gui)
