qv_add_test(qv_booking_day_tests LABEL unit SOURCES BookingDayTest.cpp LIBS qv_bookings)
qv_add_test(qv_booking_store_tests LABEL db
  SOURCES BookingStoreTest.cpp DayAccountsTest.cpp DayProgramResolverTest.cpp
  LIBS qv_bookings qv_calc_test_support qv_notice_listener)
qv_add_test(qv_bookings_pane_tests LABEL db GUI SOURCES BookingsPaneTest.cpp
  LIBS qv_bookings_gui qv_app qv_calc_test_support qv_notice_listener)
qv_add_test(qv_absence_store_tests LABEL db SOURCES AbsenceStoreTest.cpp LIBS qv_bookings qv_calc_test_support)
qv_add_test(qv_absence_dlg_tests LABEL db GUI SOURCES AbsenceDlgTest.cpp
  LIBS qv_bookings_gui qv_app qv_calc_test_support)
qv_add_test(qv_count_corr_store_tests LABEL db SOURCES CountCorrStoreTest.cpp
  LIBS qv_bookings qv_calc_test_support)
qv_add_test(qv_account_windows_tests LABEL db GUI SOURCES AccountWindowsTest.cpp
  LIBS qv_bookings_gui qv_app qv_calc_test_support)
qv_add_test(qv_repair_store_tests LABEL db
  SOURCES BadBookingsTest.cpp CorrectionRequestsTest.cpp GroupBookingTest.cpp LostDataTest.cpp
  LIBS qv_bookings qv_calc_test_support)
qv_add_test(qv_repair_dialog_tests LABEL db GUI SOURCES RepairDialogsTest.cpp
  LIBS qv_bookings_gui qv_app qv_calc_test_support)
qv_add_test(qv_bad_bookings_intake_tests LABEL db SOURCES BadBookingsIntakeTest.cpp
  LIBS qv_bookings qv_native_term_fixture)
qv_add_test(qv_failure_list_tests LABEL db GUI SOURCES FailureListDlgTest.cpp
  LIBS qv_bookings_gui qv_app qv_calc_test_support)
target_compile_definitions(qv_failure_list_tests PRIVATE QV_BOOKINGS_TESTS="${CMAKE_CURRENT_LIST_DIR}")
# Workstations on two nodes of the test cluster.
qv_add_test(qv_cluster_absence_tests LABEL cluster SOURCES ClusterAbsenceTest.cpp LIBS qv_bookings)
target_compile_definitions(qv_cluster_absence_tests PRIVATE QV_TEST_CLUSTERDIR="${QV_TEST_CLUSTERDIR}")
