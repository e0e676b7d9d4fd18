qv_add_test(qv_catalog_tests LABEL unit SOURCES TableCatalogTest.cpp LIBS qv_common)
qv_add_test(qv_dbtable_tests LABEL db SOURCES DbTableTest.cpp LIBS qv_common)
qv_add_test(qv_dates_tests LABEL unit SOURCES DateUtilTest.cpp MinutesFormatTest.cpp MinutesParseTest.cpp NumberFormatTest.cpp LIBS qv_common)
