// Every edit of a fixed layout, clicked or double-clicked into with the
// mouse and then typed into, as a user does.

#include "ControlTest.h"
#include "common/gui/DateEdit.h"
#include "common/gui/MaskEdit.h"
#include "common/gui/MaskedEdit.h"
#include "common/gui/SignedTimeEdit.h"
#include "common/gui/TimeEdit.h"
#include "support/LastPlaceClick.h"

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

// A toolbox masked edit holding text in its mask.
std::function<QLineEdit*(QWidget* parent)> Masked(const char* mask, const char* text)
{
  return [mask, text](QWidget* p) {
    return Make<CMaskedEdit>(p, [mask, text](CMaskedEdit& e) {
      e.SetMask(mask);
      e.SetInputText(text);
    });
  };
}

// The case's edit in a window of its own, the focus on another edit.
struct ClickForm {
  explicit ClickForm(const ClickCase& c)
      : edit(c.make(&window))
  {
    window.resize(300, 60);
    edit->setGeometry(0, 30, 200, 24);
    FocusControl(&other);
  }

  CNoticeWindow window;
  QLineEdit other{&window};
  QLineEdit* edit;
};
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
    ClickForm form(c);
    QLineEdit* edit = form.edit;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    TypeText(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
  }
}

// A double click on the last digit of a time, its minutes, selects the
// whole text; a time typed then goes in as typed, a colon after one digit
// of the hours ending them (a point a date's day or month in the toolbox
// mask).
TEST(ClickTypingTest, ADoubleClickSelectsTheWholeTimeAndATimeTypedThenGoesIn)
{
  const ClickCase cases[] = {
    {"time", [](QWidget* p) { return Make<CTimeEdit>(p, [](CTimeEdit& e) { e.SetMinutes(0); }); }, "1:00", " 1:00"},
    {"duration", [](QWidget* p) { return Make<CDurationEdit>(p, [](CDurationEdit& e) { e.SetMinutes(481); }); },
     "8:00", " 8:00"},
    {"extended time",
     [](QWidget* p) { return Make<CExtendedTimeEdit>(p, [](CExtendedTimeEdit& e) { e.SetMinutes(-90); }); }, "+9:15",
     "  9:15"},
    {"signed hours", [](QWidget* p) { return Make<CSignedTimeEdit>(p, [](CSignedTimeEdit& e) { e.setText("+000:00"); }); },
     "12:30", "+ 12:30"},
    {"toolbox time", Masked("AAA:AA", "  0:00"), "1:00", "001:00"},
    {"toolbox balance", Masked("+AAA:AA", "+010:30"), "8:00", "+008:00"},
    {"toolbox date", Masked("AA.AA.AAAA", "01.11.2026"), "5.3.1990", "05.03.1990"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClickForm form(c);
    QLineEdit* edit = form.edit;
    const QString shown = edit->text();
    DoubleClickLastPlace(edit);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), shown);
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
