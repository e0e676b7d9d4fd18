// Every edit of a fixed layout, clicked into with the mouse behind what it
// holds and then typed into, as a user does.

#include "ControlTest.h"
#include "common/gui/DateEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/MaskedEdit.h"
#include "common/gui/TimeEdit.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct ClickCase {
  const char* name;
  std::function<QLineEdit*(QWidget* parent)> make;
  const char* typed;
  const char* shown;
};

template <class Edit>
QLineEdit* Make(QWidget* parent, const std::function<void(Edit&)>& setUp = {})
{
  auto* edit = new Edit(parent);
  if (setUp)
    setUp(*edit);
  return edit;
}

CMaskEdit& Length3(CMaskEdit& edit)
{
  edit.m_nLength = 3;
  return edit;
}
} // namespace

TEST(ClickTypingTest, AClickBehindTheTextLetsTypingFillTheFreePlaces)
{
  const ClickCase cases[] = {
    {"empty time", [](QWidget* p) { return Make<CTimeEdit>(p); }, "0830", "08:30"},
    {"full time: typing starts over", [](QWidget* p) { return Make<CTimeEdit>(p, [](CTimeEdit& e) { e.setText("08:30"); }); },
     "0915", "09:15"},
    {"duration", [](QWidget* p) { return Make<CDurationEdit>(p); }, "1230", "12:30"},
    {"extended time", [](QWidget* p) { return Make<CExtendedTimeEdit>(p); }, "-0130", "-01:30"},
    {"date", [](QWidget* p) { return Make<CDateEdit>(p, [](CDateEdit& e) { e.m_nLength = 8; }); },
     "07122026", "07.12.2026"},
    {"empty code", [](QWidget* p) { return Make<CMaskEdit>(p, [](CMaskEdit& e) { Length3(e); }); }, "AB", "AB_"},
    {"code partly typed", [](QWidget* p) { return Make<CMaskEdit>(p, [](CMaskEdit& e) { Length3(e).SetText("A"); }); },
     "B", "AB_"},
    {"digits", [](QWidget* p) { return Make<CDigitEdit>(p, [](CDigitEdit& e) { Length3(e); }); }, "12", "12_"},
    {"toolbox mask", [](QWidget* p) { return Make<CMaskedEdit>(p, [](CMaskedEdit& e) { e.SetMask("AAA:AA"); }); },
     "12345", "123:45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CNoticeWindow window;
    window.resize(300, 60);
    QLineEdit other(&window);
    QLineEdit* edit = c.make(&window);
    edit->setGeometry(0, 30, 200, 24);
    FocusControl(&other);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    TypeText(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
  }
}

TEST(ClickTypingTest, TypingOverASelectedCodeReplacesIt)
{
  CNoticeWindow window;
  CDigitEdit edit(&window);
  edit.m_nLength = 3;
  edit.SetText(QStringLiteral("21"));
  FocusControl(&edit);
  edit.selectAll();
  TypeText(&edit, QStringLiteral("2"));
  EXPECT_EQ(edit.GetText(), QStringLiteral("2  "));
  edit.selectAll();
  TypeText(&edit, QStringLiteral("\b"));
  EXPECT_EQ(edit.GetText(), QStringLiteral("   "));
}
