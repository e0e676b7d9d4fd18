#include "reports/TestDoc.h"

#include <gtest/gtest.h>

TEST(ReportRowChain, AddRowLinksBothWaysAndFreeRowsEmptiesTheChain)
{
  CTestDoc doc;
  doc.AddRow();
  doc.AddRow();
  ASSERT_NE(doc.m_pFirstRow, doc.m_pLastRow);
  EXPECT_EQ(doc.m_pFirstRow->next, doc.m_pLastRow);
  EXPECT_EQ(doc.m_pLastRow->prev, doc.m_pFirstRow);
  EXPECT_EQ(doc.m_pCurRow, doc.m_pLastRow);
  doc.FreeRows();
  EXPECT_EQ(doc.m_pFirstRow, nullptr);
  EXPECT_EQ(doc.m_pCurRow, nullptr);
}
