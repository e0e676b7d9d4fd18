qv_add_test(qv_catalog_tests LABEL unit SOURCES TableCatalogTest.cpp LIBS qv_common)
qv_add_test(qv_dbtable_tests LABEL db SOURCES DbTableTest.cpp LIBS qv_common)
qv_add_test(qv_schema_tests LABEL db SOURCES TableColumnsTest.cpp DatabasePreparationTest.cpp SchemaQueries.cpp LIBS qv_common)
qv_add_test(qv_dates_tests LABEL unit SOURCES DateUtilTest.cpp MinutesFormatTest.cpp MinutesParseTest.cpp NumberFormatTest.cpp LIBS qv_common)
qv_add_test(qv_options_tests LABEL db SOURCES GeneralOptionsTest.cpp LangTextTest.cpp PasswordDigestTest.cpp SchemaQueries.cpp LIBS qv_common)
qv_add_test(qv_edits_tests LABEL gui SOURCES DateEditTest.cpp MaskEditTest.cpp TimeEditTest.cpp ControlTest.cpp LIBS qv_common_gui)
qv_add_test(qv_controls_tests LABEL gui
  SOURCES AppDialogTest.cpp ExampleDlg.cpp ExampleListView.cpp GridBaseTest.cpp QVGridCtrlTest.cpp ZoomViewTest.cpp
          SeparatorStaticTest.cpp ImageButtonTest.cpp ControlTest.cpp
  LIBS qv_common_gui)
qv_add_test(qv_controls_db_tests LABEL db GUI SOURCES CaptionsDbTest.cpp LIBS qv_common_gui)
qv_add_test(qv_startup_tests LABEL db SOURCES DatabaseStartupTest.cpp LIBS qv_common)
