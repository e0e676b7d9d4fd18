qv_add_test(qv_dates_tests LABEL unit SOURCES DateUtilTest.cpp MinutesFormatTest.cpp MinutesParseTest.cpp NumberFormatTest.cpp StoredColorTest.cpp TextUtilTest.cpp LIBS qv_common_format)
