qv_add_test(qv_edits_tests LABEL gui
  SOURCES DateEditTest.cpp MaskEditTest.cpp TimeEditTest.cpp ClickTypingTest.cpp ControlTest.cpp
  LIBS qv_common_gui)
qv_add_test(qv_controls_tests LABEL gui
  SOURCES AppDialogTest.cpp ExampleDlg.cpp ExampleListView.cpp ExampleNumberDlg.cpp GridBaseTest.cpp QVGridCtrlTest.cpp ZoomViewTest.cpp PrintGridTest.cpp
          SeparatorStaticTest.cpp ImageButtonTest.cpp ControlTest.cpp TGChangeGridTest.cpp
  LIBS qv_common_gui)
qv_add_test(qv_controls_db_tests LABEL db GUI SOURCES CaptionsDbTest.cpp LIBS qv_common_gui)
qv_add_test(qv_master_data_tests LABEL db GUI SOURCES MasterDataDlgTest.cpp ExampleMasterDlg.cpp LIBS qv_common_gui)
qv_add_test(qv_sql_dialogs_tests LABEL db GUI SOURCES SqlDialogsTest.cpp LIBS qv_common_gui)
qv_add_test(qv_selection_dialog_tests LABEL db GUI
  SOURCES FilterDlgTest.cpp SelectionDlgTest.cpp SelectorFixture.cpp ControlTest.cpp
  LIBS qv_common_gui)
