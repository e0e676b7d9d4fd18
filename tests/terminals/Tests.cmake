add_library(qv_terminals_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/TermFakes.cpp)
target_link_libraries(qv_terminals_test_support PUBLIC qv_test_support qv_terminals)
target_precompile_headers(qv_terminals_test_support REUSE_FROM qv_test_pch)

qv_add_test(qv_jobtext_tests LABEL unit SOURCES JobTextTest.cpp LIBS qv_terminals)
qv_add_test(qv_termjournal_tests LABEL unit SOURCES TermJournalTest.cpp LIBS qv_terminals_test_support)
qv_add_test(qv_recalcqueue_tests LABEL db SOURCES RecalcQueueTest.cpp LIBS qv_terminals_test_support)
qv_add_test(qv_modemsettings_tests LABEL unit SOURCES ModemSettingsTest.cpp LIBS qv_terminals)
qv_add_test(qv_term_setup_rules_tests LABEL unit SOURCES TermSetupRulesTest.cpp LIBS qv_terminals)
qv_add_test(qv_term_setup_dlg_tests LABEL db GUI
  SOURCES TermSetupShots.cpp ComParamsDlgTest.cpp ModemDlgTest.cpp TermDefDlgTest.cpp TermGroupDlgTest.cpp
          ../common/gui/ControlTest.cpp
  LIBS qv_terminals_gui)
qv_add_test(qv_nativeframes_tests LABEL unit SOURCES NativeFramesTest.cpp LIBS qv_terminals_test_support)

add_library(qv_native_term_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/NativeTermFixture.cpp)
target_link_libraries(qv_native_term_fixture PUBLIC qv_terminals_test_support qv_term_sim)
target_precompile_headers(qv_native_term_fixture REUSE_FROM qv_test_pch)
qv_add_test(qv_nativeexchange_tests LABEL db SOURCES NativeExchangeTest.cpp LIBS qv_native_term_fixture)
qv_add_test(qv_bookingintake_tests LABEL db SOURCES BookingIntakeTest.cpp LIBS qv_native_term_fixture)
qv_add_test(qv_termcomm_dlg_tests LABEL db GUI SOURCES TermCommDlgTest.cpp
  LIBS qv_native_term_fixture qv_terminals_gui qv_notice_listener qv_calc_test_support)
# The queue after a booking-file import goes to worker processes of the program.
add_dependencies(qv_termcomm_dlg_tests quorvalis)
target_compile_definitions(qv_termcomm_dlg_tests PRIVATE QUORVALIS_PROGRAM="$<TARGET_FILE:quorvalis>")
qv_add_test(qv_mctermdef_dlg_tests LABEL db GUI SOURCES TermSetupShots.cpp MCTermDefTest.cpp LIBS qv_terminals_gui)
qv_add_test(qv_timetask_dlg_tests LABEL db GUI SOURCES TimeTaskDlgTest.cpp LIBS qv_terminals_gui qv_terminals_test_support)
qv_add_test(qv_timetask_program_tests LABEL db SOURCES TimeTaskProgramTest.cpp LIBS qv_native_term_fixture qv_drivers)
add_dependencies(qv_timetask_program_tests quorvalis)
target_compile_definitions(qv_timetask_program_tests PRIVATE QUORVALIS_PROGRAM="$<TARGET_FILE:quorvalis>")
qv_add_test(qv_connectsoc_tests LABEL unit SOURCES ConnectSocTest.cpp LIBS qv_terminals)
# The terminal service and workstations on different nodes of the test cluster.
qv_add_test(qv_cluster_intake_tests LABEL cluster SOURCES ClusterIntakeTest.cpp
  LIBS qv_native_term_fixture qv_calc_test_support qv_shell)
add_dependencies(qv_cluster_intake_tests qv_calc_child)
target_compile_definitions(qv_cluster_intake_tests PRIVATE QV_TEST_CLUSTERDIR="${QV_TEST_CLUSTERDIR}"
  QV_CLUSTER_SCRIPT="${CMAKE_SOURCE_DIR}/scripts/cluster.sh" QV_CALC_CHILD="$<TARGET_FILE:qv_calc_child>")
qv_add_test(qv_bookingfile_import_tests LABEL db SOURCES BookingFileImportTest.cpp LIBS qv_terminals_test_support)
# An import in a process of its own, beside the test's.
add_executable(qv_booking_import_child ${CMAKE_CURRENT_LIST_DIR}/BookingImportChild.cpp)
target_link_libraries(qv_booking_import_child PRIVATE qv_terminals)
# A writer of a booking file in a process of its own.
add_executable(qv_booking_writer_child ${CMAKE_CURRENT_LIST_DIR}/BookingWriterChild.cpp)
target_link_libraries(qv_booking_writer_child PRIVATE Qt6::Core)
# Holds an importer at its rename (LD_PRELOAD), so that a test orders two of them there.
add_library(qv_hold_rename MODULE ${CMAKE_CURRENT_LIST_DIR}/HoldRename.cpp)
target_link_libraries(qv_hold_rename PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(qv_bookingfile_import_tests qv_booking_import_child qv_booking_writer_child qv_hold_rename)
target_compile_definitions(qv_bookingfile_import_tests PRIVATE QV_IMPORT_CHILD="$<TARGET_FILE:qv_booking_import_child>"
  QV_WRITER_CHILD="$<TARGET_FILE:qv_booking_writer_child>" QV_HOLD_RENAME="$<TARGET_FILE:qv_hold_rename>")
qv_add_test(qv_bookingfile_take_tests LABEL db SOURCES BookingFileTakeTest.cpp LIBS qv_terminals_test_support)
add_dependencies(qv_bookingfile_take_tests qv_booking_import_child qv_booking_writer_child qv_hold_rename)
target_compile_definitions(qv_bookingfile_take_tests PRIVATE QV_IMPORT_CHILD="$<TARGET_FILE:qv_booking_import_child>"
  QV_WRITER_CHILD="$<TARGET_FILE:qv_booking_writer_child>" QV_HOLD_RENAME="$<TARGET_FILE:qv_hold_rename>")
# Importers of one booking file on two nodes.
add_dependencies(qv_cluster_intake_tests qv_booking_import_child qv_booking_writer_child)
target_compile_definitions(qv_cluster_intake_tests PRIVATE QV_IMPORT_CHILD="$<TARGET_FILE:qv_booking_import_child>"
  QV_WRITER_CHILD="$<TARGET_FILE:qv_booking_writer_child>")
# The look at a folder's renamed files, with importers on other mounts, clocks and failing listings.
qv_add_test(qv_bookingfile_look_tests LABEL db SOURCES BookingFileLookTest.cpp LIBS qv_terminals_test_support)
find_library(QV_FAKETIME_LIBRARY NAMES libfaketime.so.1 PATH_SUFFIXES faketime)
# The store of an importer of the last release, beside this one's.
add_executable(qv_old_release_import_child ${CMAKE_CURRENT_LIST_DIR}/OldReleaseImportChild.cpp)
target_link_libraries(qv_old_release_import_child PRIVATE qv_terminals)
add_dependencies(qv_bookingfile_look_tests qv_booking_import_child qv_booking_writer_child qv_hold_rename
  qv_old_release_import_child)
target_compile_definitions(qv_bookingfile_look_tests PRIVATE QV_IMPORT_CHILD="$<TARGET_FILE:qv_booking_import_child>"
  QV_WRITER_CHILD="$<TARGET_FILE:qv_booking_writer_child>" QV_HOLD_RENAME="$<TARGET_FILE:qv_hold_rename>"
  QV_OLD_RELEASE_CHILD="$<TARGET_FILE:qv_old_release_import_child>" QV_FAKETIME="${QV_FAKETIME_LIBRARY}")
qv_add_test(qv_checkinout_import_tests LABEL db SOURCES CheckInOutImportTest.cpp LIBS qv_terminals_test_support)
