/*
 * Keeps one map per kind of target and turns a class name, pane number or call name into the
 * factory or function registered for it. The Register methods fill the maps and the lookup methods
 * only read them, so registration has to come first. A lookup that finds nothing gives a neutral
 * result instead of an error: IDCANCEL, a null pointer or false.
 */
#include "shell/ShellRegistry.h"

#include "platform/MessageBox.h"

namespace {
template <class Map, class Key>
const typename Map::mapped_type* Find(const Map& map, const Key& key)
{
  // find() instead of operator[], which would insert an empty entry for an unknown name.
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
} // namespace

void CShellRegistry::RegisterModal(const QString& className, ModalFactory factory)
{
  // A second registration under the same name replaces the first.
  m_modal[className] = std::move(factory);
}

void CShellRegistry::RegisterModeless(const QString& className, ModelessFactory factory)
{
  m_modeless[className] = std::move(factory);
}

void CShellRegistry::RegisterDocument(const QString& className, DocumentClasses classes)
{
  m_documents[className] = std::move(classes);
}

void CShellRegistry::RegisterPane(int paneId, PaneFactory factory) { m_panes[paneId] = std::move(factory); }

void CShellRegistry::RegisterCall(const QString& name, std::function<void()> call) { m_calls[name] = std::move(call); }

void CShellRegistry::RegisterTextCall(const QString& name, std::function<void(const QString&)> call)
{
  m_textCalls[name] = std::move(call);
}

int CShellRegistry::RunModal(const QString& className, QWidget* parent, int mode) const
{
  const auto* factory = Find(m_modal, className);
  return factory ? (*factory)(parent, mode) : IDCANCEL;
}

QWidget* CShellRegistry::CreateModeless(const QString& className, QWidget* parent, int mode) const
{
  const auto* factory = Find(m_modeless, className);
  return factory ? (*factory)(parent, mode) : nullptr;
}

const DocumentClasses* CShellRegistry::Document(const QString& className) const
{
  // The pointer leads into the map: it survives the registration of other names, but not Clear().
  return Find(m_documents, className);
}

QWidget* CShellRegistry::CreatePane(int paneId, QWidget* parent) const
{
  const auto* factory = Find(m_panes, paneId);
  return factory ? (*factory)(parent) : nullptr;
}

bool CShellRegistry::Call(const QString& name) const
{
  const auto* call = Find(m_calls, name);
  if (call)
    (*call)();
  return call != nullptr;
}

bool CShellRegistry::Call(const QString& name, const QString& text) const
{
  const auto* call = Find(m_textCalls, name);
  if (call)
    (*call)(text);
  return call != nullptr;
}

void CShellRegistry::Clear()
{
  m_modal.clear();
  m_modeless.clear();
  m_documents.clear();
  m_panes.clear();
  m_calls.clear();
  m_textCalls.clear();
}

CShellRegistry& ShellRegistry()
{
  // Built on the first call, so registration finds it ready however early it runs.
  static CShellRegistry registry;
  return registry;
}
