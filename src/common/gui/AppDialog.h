#pragma once
// The base of the system's dialogs. A dialog builds its controls in code
// and registers each under its numeric id (GetDlgItem finds it again); it
// maps the controls' notifications to its handlers, and the base calls
// OnAnyCommand before every one of them. Grid and time-edit notices arrive
// in OnNotify with their codes; the user's typing into a registered grid's
// cell editor runs as that grid's EN_CHANGE command (OnGridEditing), so a
// store button waiting for a change is offered while the editor is open.
// OnInitDialog runs each time the dialog starts (DoModal, or show for a
// modeless one); OK and Cancel end it unless the dialog maps its own
// handlers to IDOK and IDCANCEL. A modeless dialog is ended (EndDialog)
// before it is deleted.

#include "common/gui/Notify.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <utility>

class QEvent;
class QHBoxLayout;
class QPushButton;

// The notifications of the controls, as their commands carry them.
enum ControlNotification : int {
  BN_CLICKED = 0,      // a button, check box or radio button was clicked
  CBN_SELCHANGE = 1,   // the user chose another entry of a combo box
  CBN_EDITCHANGE = 5,  // the user changed the text of an editable combo box
  EN_KILLFOCUS = 0x200,
  EN_CHANGE = 0x300,   // the text of an edit changed, by the user or not
};

// How a message names the control's field: the label in front of it as
// the user reads it (without "&" and a closing ":"), else the fallback.
QString FieldCaption(QWidget* control, const QString& fallback);

// Return or Enter pressed, with no modifier but the keypad's.
bool IsEnterPress(const QEvent& event);

class CAppDialog : public QDialog, public CNotifyReceiver {
  Q_OBJECT
public:
  explicit CAppDialog(int templateId, QWidget* parent = nullptr);

  // Runs the dialog modally (through the modal seam, platform/ModalDialog.h);
  // the code it ended with (IDOK, IDCANCEL, or what OnInitDialog passed to
  // EndDialog when it ended the dialog there).
  int DoModal();
  void EndDialog(int result);
  int TemplateId() const { return m_nTemplateId; }

  // The control registered under the id; none for an unknown id.
  QWidget* GetDlgItem(int id) const;
  QString GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const QString& text);

  // The dialogs ask for the visual manager's look here. The look comes from
  // the application's style and palette, and there is no glass frame on
  // this platform, so there is nothing left to switch.
  void EnableVisualStyle(bool glass);

  // Grid and edit notices; the base handles none (0).
  int OnNotify(int code, NotifyRecord& record) override;

protected:
  // Registers a control under its id. Clicks of buttons (BN_CLICKED),
  // changes and focus losses of edits (EN_CHANGE, EN_KILLFOCUS), the
  // user's choices in combo boxes (CBN_SELCHANGE, CBN_EDITCHANGE) and typing
  // into a grid's cell editor (OnGridEditing) then run as commands. The
  // button registered as IDOK is the default button. An id names one
  // control: a second one under a known id is refused (reported, and an
  // assertion in debug builds).
  template <class T>
  T* AddControl(int id, T* control)
  {
    RegisterControl(id, control);
    return control;
  }
  void RegisterControl(int id, QWidget* control);
  // The closing buttons with their texts at the right of a row, registered
  // as IDOK and IDCANCEL.
  QHBoxLayout* ClosingButtonRow(QPushButton* ok, const QString& okText, QPushButton* cancel,
                                const QString& cancelText);
  // The editors' row: "&Hinzufügen", "&Löschen", "&Übernehmen" and the
  // closing button at the left, "Hilfe" at the right, each registered
  // under its id.
  struct EditorButton {
    QPushButton* button;
    int id;
  };
  QHBoxLayout* EditorButtonRow(EditorButton add, EditorButton remove, EditorButton apply, EditorButton close,
                               const QString& closeText, EditorButton help);
  // The dialog's message map: the handler of one notification of a control.
  void MapCommand(int id, int code, std::function<void()> handler);
  // Runs a notification: OnAnyCommand, then the mapped handler (OnOK and
  // OnCancel for IDOK and IDCANCEL clicks without one).
  void RouteCommand(int id, int code);
  // Replaces the control's text by the language text of key (and suffix)
  // when the language table holds the key.
  bool TranslateItem(int id, const QString& key, const QString& suffix = QString());

  virtual void OnInitDialog() {}
  // Called before the handler of every command and control notification.
  virtual void OnAnyCommand() {}
  // The user changed the text of a cell editor open in the grid registered
  // under id: its EN_CHANGE command.
  virtual void OnGridEditing(int id);
  virtual void OnOK();
  virtual void OnCancel();

  void setVisible(bool visible) override;
  void done(int result) override;
  void accept() override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool BeginRun();

  int m_nTemplateId;
  bool m_bRunning = false;
  std::map<std::pair<int, int>, std::function<void()>> m_handlers;
  std::map<int, QPointer<QWidget>> m_controls;
};
