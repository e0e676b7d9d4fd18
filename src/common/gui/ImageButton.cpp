/*
 * Buttons whose caption and background are settled late. The constructor looks the caption up by
 * its key, and the first showEvent merges it with the text the dialog has set by then. Each paint
 * lays gradient and highlight down first and lets QPushButton draw the face over them.
 */
#include "common/gui/ImageButton.h"

#include "common/data/LangText.h"

#include <QLinearGradient>
#include <QPainter>

// "Print\nPrints the list" with no language caption gives text and tooltip. With the language
// caption "Drucken" the text becomes empty and the tooltip "Drucken"; without the line feed
// "Drucken" is the text.
ButtonTexts ButtonTextsFor(const QString& dialogCaption, const QString& languageCaption)
{
  const qsizetype lineFeed = dialogCaption.indexOf(u'\n');
  if (languageCaption.isEmpty()) {
    if (lineFeed < 0)
      return {dialogCaption, {}};
    return {dialogCaption.left(lineFeed), dialogCaption.mid(lineFeed + 1)};
  }
  if (lineFeed < 0)
    return {languageCaption, {}};
  return {{}, languageCaption};
}

CImageButton::CImageButton(QWidget* parent)
    : CImageButton(QString(), parent)
{
}

CImageButton::CImageButton(const QString& captionKey, QWidget* parent)
    : QPushButton(parent)
    , m_strKey(captionKey)
{
  // A flat button does not fill its face while it is up, which would cover the background painted
  // before it.
  setFlat(true);
  LoadCaption();
}

void GiveCommonSize(std::initializer_list<QPushButton*> buttons)
{
  QSize size;
  // Hints of 80x24 and 60x30 give 80x30. A CImageButton not yet shown is measured with its dialog
  // caption.
  for (const QPushButton* button : buttons)
    size = size.expandedTo(button->sizeHint());
  for (QPushButton* button : buttons)
    button->setFixedSize(size);
}

bool CImageButton::EnableButton(bool enable)
{
  const bool wasDisabled = !isEnabled();
  setEnabled(enable);
  return wasDisabled;
}

void CImageButton::SetGradientColor(const QColor& color)
{
  m_gradientColor = color;
  m_bGradient = true;
  repaint();
}

void CImageButton::LoadCaption()
{
  if (m_strKey.isEmpty())
    return;
  QString text = m_strKey;
  if (CLangText().Lookup(text))
    m_strCaption = text;
}

void CImageButton::showEvent(QShowEvent* event)
{
  // Must run once: an image-only button has an empty text afterwards, and a second pass would find
  // no line feed and show the language caption as text.
  if (!m_bCaptionApplied) {
    m_bCaptionApplied = true;
    const ButtonTexts texts = ButtonTextsFor(text(), m_strCaption);
    setText(texts.text);
    if (!texts.toolTip.isEmpty())
      setToolTip(texts.toolTip);
    if (m_bSizeToContent)
      adjustSize();
  }
  QPushButton::showEvent(event);
}

void CImageButton::paintEvent(QPaintEvent* event)
{
  {
    // The inner block ends this painter before QPushButton opens its own, as a widget can have
    // just one active painter at a time.
    QPainter painter(this);
    OnFillBackground(painter, rect());
  }
  QPushButton::paintEvent(event);
}

void CImageButton::OnFillBackground(QPainter& painter, const QRect& rect)
{
  if (m_bGradient) {
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, m_gradientColor);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(rect, gradient);
  }
  if (underMouse() && !isDown()) {
    QColor highlight = palette().color(QPalette::Highlight);
    highlight.setAlpha(60);
    painter.fillRect(rect, highlight);
  }
}
