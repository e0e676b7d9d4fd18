add_library(qv_calc_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/PlanWriter.cpp)
target_link_libraries(qv_calc_test_support PUBLIC qv_test_support qv_calc)
target_precompile_headers(qv_calc_test_support REUSE_FROM qv_test_pch)

qv_add_test(qv_holiday_tests LABEL db SOURCES HolidaysTest.cpp LIBS qv_calc_test_support)
qv_add_test(qv_dayprog_tests LABEL db SOURCES DayProgLoadTest.cpp LIBS qv_calc_test_support)
qv_add_test(qv_dayplan_tests LABEL db SOURCES DayPlanResolutionTest.cpp LIBS qv_calc_test_support)
qv_add_test(qv_timecalc_tests LABEL db SOURCES TimeCalcTest.cpp LIBS qv_calc_test_support)
qv_add_test(qv_calchelper_tests LABEL db SOURCES CalcHelperTest.cpp LIBS qv_calc_test_support)
