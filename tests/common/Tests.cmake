qv_add_test(qv_dbtable_tests LABEL db SOURCES DbTableTest.cpp TableCatalogTest.cpp LIBS qv_common)
