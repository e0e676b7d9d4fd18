#pragma once
// The one way the system asks for a colour. Widget-free like the message
// seam: the window layer registers the dialog, tests script the answer.
// Colours travel as Qt's 0xAARRGGBB values (QColor::rgb, QColor::fromRgb).

#include <QString>
#include <functional>
#include <optional>

struct ColorDialogRequest {
  unsigned initial = 0xFF000000;  // the colour shown first
  QString title;
};

using ColorDialogHandler = std::function<std::optional<unsigned>(const ColorDialogRequest&)>;

// The chosen colour, or none when the user cancels (or nobody is there).
std::optional<unsigned> AskColor(const ColorDialogRequest& request);

void SetColorDialogPresenter(ColorDialogHandler presenter);
void SetColorDialogHook(ColorDialogHandler hook);
