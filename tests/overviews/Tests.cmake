qv_add_test(qv_month_overview_tests LABEL db GUI SOURCES MonthOvViewTest.cpp MonthFrame.cpp LIBS qv_overviews qv_app)
qv_add_test(qv_month_layout_tests LABEL db GUI SOURCES MonthOvLayoutDlgTest.cpp MonthFrame.cpp LIBS qv_overviews)
qv_add_test(qv_week_list_tests LABEL db GUI SOURCES WeekListTest.cpp LIBS qv_overviews qv_app)
qv_add_test(qv_vacation_overview_tests LABEL db GUI SOURCES VacationDocTest.cpp LIBS qv_overviews)
qv_add_test(qv_exception_list_tests LABEL db GUI SOURCES SaldoDocTest.cpp LIBS qv_overviews qv_app)
qv_add_test(qv_year_absence_tests LABEL db GUI SOURCES YearAbsenceTest.cpp
  LIBS qv_overviews qv_app qv_calc_test_support)
qv_add_test(qv_grid_print_tests LABEL db GUI SOURCES GridPrintTest.cpp MonthFrame.cpp LIBS qv_overviews qv_app)
qv_add_test(qv_personnel_overview_tests LABEL db GUI SOURCES PersDocTest.cpp MonthFrame.cpp LIBS qv_overviews qv_app)
