#pragma once
// Push buttons with an image and a caption from the language table. The
// key-named buttons (OK, cancel, add, ...) look their caption up once, when
// they are built, in the language current then. At its first showing a
// button applies it: a dialog caption of the form "text\ntooltip" (or just
// "\ntooltip": an image-only button) is split into text and tooltip, and a
// language caption takes the place of the text, or of the tooltip when the
// dialog gave one.

#include <QColor>
#include <QPushButton>
#include <QString>
#include <initializer_list>

class QPainter;

// The text and tooltip a button shows, from the caption the dialog gave it
// and the caption from the language table (empty when there is none).
struct ButtonTexts {
  QString text;
  QString toolTip;  // empty: the button keeps no tooltip of its own
};
ButtonTexts ButtonTextsFor(const QString& dialogCaption, const QString& languageCaption);

// Gives the buttons one common size, the largest width and height among them.
void GiveCommonSize(std::initializer_list<QPushButton*> buttons);

class CImageButton : public QPushButton {
  Q_OBJECT
public:
  explicit CImageButton(QWidget* parent = nullptr);

  // Set after the image was given: the button then sizes itself to image
  // and text when it is first shown.
  bool m_bSizeToContent = false;

  // As EnableWindow: true when the button was disabled before.
  bool EnableButton(bool enable);
  // The background becomes a horizontal gradient from color to white.
  void SetGradientColor(const QColor& color);
  // Looks the caption key up in the language table.
  void LoadCaption();

protected:
  CImageButton(const QString& captionKey, QWidget* parent);

  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Under the button's face: the gradient, and the highlight while the
  // mouse is over the button and it is not pressed.
  virtual void OnFillBackground(QPainter& painter, const QRect& rect);

private:
  QString m_strCaption;
  QString m_strKey;
  QColor m_gradientColor;
  bool m_bGradient = false;
  bool m_bCaptionApplied = false;
};

// The standard buttons, named by the key of their caption in StaticID.
class CButtonOk : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonOk(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBOK"), parent) {}
};

class CButtonCancel : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonCancel(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBCANCEL"), parent) {}
};

class CButtonCancel2 : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonCancel2(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBCANCEL2"), parent) {}
};

class CButtonAdd : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonAdd(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBADD"), parent) {}
};

class CButtonDelete : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonDelete(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBDELETE"), parent) {}
};

class CButtonCopy : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonCopy(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBCOPY"), parent) {}
};

class CButtonPrint : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonPrint(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBPRINT"), parent) {}
};

class CButtonGroup : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonGroup(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBGROUP"), parent) {}
};

class CButtonRelease : public CImageButton {
  Q_OBJECT
public:
  explicit CButtonRelease(QWidget* parent = nullptr) : CImageButton(QStringLiteral("BBRELEASE"), parent) {}
};
