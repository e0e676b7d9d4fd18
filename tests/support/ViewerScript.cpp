/*
 * Hooks installed at construction answer colour dialogs from a first-in, first-out queue and
 * collect help paths until destruction.
 */
#include "support/ViewerScript.h"

#include "platform/HelpViewer.h"

#include <gtest/gtest.h>

ViewerScript::ViewerScript()
{
  SetColorDialogHook([this](const ColorDialogRequest&) -> std::optional<unsigned> {
    ++m_nColorDialogs;
    if (m_colors.empty()) {
      ADD_FAILURE() << "unexpected colour dialog";
      return std::nullopt;
    }
    const QColor next = m_colors.front();
    m_colors.pop_front();
    // rgb() sets alpha to opaque, so pure red is returned as 0xffff0000.
    return next.isValid() ? std::optional<unsigned>(next.rgb()) : std::nullopt;
  });
  SetHelpViewerHook([this](const QString& path) { m_help << path; });
}

ViewerScript::~ViewerScript()
{
  // Both hooks capture this, so neither may outlive the object.
  SetColorDialogHook(nullptr);
  SetHelpViewerHook(nullptr);
  EXPECT_TRUE(m_colors.empty()) << m_colors.size() << " scripted colour(s) never asked for";
}

void ViewerScript::ExpectColor(const QColor& color) { m_colors.push_back(color); }
