#pragma once
// The windows of the other subsystems, as the main frame opens them: each
// subsystem registers its dialogs, modeless windows, documents, panes and
// calls here under the class names it is known by, once at start-up. A
// command whose target nobody registered does nothing.

#include <QString>
#include <functional>
#include <map>

class CDocument;
class QWidget;

// Builds the dialog in a mode (0 unless a command says otherwise), runs it
// modally and returns how it ended.
using ModalFactory = std::function<int(QWidget* parent, int mode)>;
// Builds and shows a modeless window in a mode; it announces its closing to
// its parent with its closing code.
using ModelessFactory = std::function<QWidget*(QWidget* parent, int mode)>;
using DocumentFactory = std::function<CDocument*()>;
using ViewFactory = std::function<QWidget*(CDocument* document)>;
using PaneFactory = std::function<QWidget*(QWidget* parent)>;

struct DocumentClasses {
  DocumentFactory document;
  ViewFactory view;
};

class CShellRegistry {
public:
  void RegisterModal(const QString& className, ModalFactory factory);
  void RegisterModeless(const QString& className, ModelessFactory factory);
  void RegisterDocument(const QString& className, DocumentClasses classes);
  void RegisterPane(int paneId, PaneFactory factory);
  void RegisterCall(const QString& name, std::function<void()> call);
  // A call that takes one text (a list's name, an export's code).
  void RegisterTextCall(const QString& name, std::function<void(const QString&)> call);

  // IDCANCEL when the dialog is not registered.
  int RunModal(const QString& className, QWidget* parent, int mode = 0) const;
  QWidget* CreateModeless(const QString& className, QWidget* parent, int mode) const;
  const DocumentClasses* Document(const QString& className) const;
  QWidget* CreatePane(int paneId, QWidget* parent) const;
  // False when the call is not registered.
  bool Call(const QString& name) const;
  bool Call(const QString& name, const QString& text) const;

  void Clear();

private:
  std::map<QString, ModalFactory> m_modal;
  std::map<QString, ModelessFactory> m_modeless;
  std::map<QString, DocumentClasses> m_documents;
  std::map<int, PaneFactory> m_panes;
  std::map<QString, std::function<void()>> m_calls;
  std::map<QString, std::function<void(const QString&)>> m_textCalls;
};

CShellRegistry& ShellRegistry();

// Registers a dialog that is built with its parent only and run modally.
template <class Dialog>
void RegisterModalDialog(const char* className)
{
  ShellRegistry().RegisterModal(QString::fromLatin1(className), [](QWidget* parent, int) {
    Dialog dialog(parent);
    return dialog.DoModal();
  });
}
