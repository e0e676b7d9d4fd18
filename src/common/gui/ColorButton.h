#pragma once
// A push button that shows a colour and offers a palette when clicked: the
// entry "Automatisch" (drawn in RGB 255,0,255, stored as -1), forty
// colours in ten columns and "Andere ..." for any colour of the colour
// dialog. The value is the stored form (StoredColor.h). A choice signals
// colorChosen.

#include <QColor>
#include <QPushButton>
#include <QString>

class QMenu;

// The notification under which a dialog routes colorChosen as a command
// (a kit colour button reported a chosen colour as its command).
constexpr int CPN_COLORCHOSEN = 0x1001;

class CColorButton : public QPushButton {
  Q_OBJECT
public:
  explicit CColorButton(QWidget* parent = nullptr);

  static constexpr int kColumns = 10;
  static const QColor kAutomaticShown;  // RGB(255,0,255)

  // The stored form: -1 automatic.
  int GetColor() const { return m_nColor; }
  void SetColor(int stored);

  // What the palette's entries do (also for tests without a pop-up).
  void ChooseAutomatic();
  void ChooseColor(const QColor& color);
  // Asks the colour dialog; a cancelled dialog changes nothing.
  void ChooseOther();

  // The palette, built on the first click.
  QMenu* Palette() const { return m_pPalette; }

  // Room for the swatch beside the text.
  QSize sizeHint() const override;

signals:
  void colorChosen(int stored);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void ShowPalette();
  void BuildPalette();
  void Choose(int stored);

  int m_nColor = -1;
  QMenu* m_pPalette = nullptr;
};
