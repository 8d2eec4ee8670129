#include "velomar/ui/Translator.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/files/files.h"
#include "platform/kernel/threads.h"
#include "platform/shell/launch.h"
#include "platform/xml/msxml.h"
#include "teskautils/TeskaUtils.h"
#include "velomar/core/CannotStart.h"
#include "velomar/core/Config.h"
#include "velomar/ui/DomHelpers.h"

namespace {

constexpr std::size_t kMaxPathChars = 259;
const std::u16string kMissing = u"????";

std::recursive_mutex g_instanceMutex;
// The instance GetInstance made itself (nobody else owns it).
CTranslator* g_madeOnDemand = nullptr;
CTranslator* g_instance = nullptr;

// A program that could not start says so in its exit code.
void ExitProgram() { TerminateProcess(GetCurrentProcess(), 1); }
std::atomic<velomar::seam::EndProgramHandler> g_endProgram{ExitProgram};

using velomar::ui::Bstr;
using velomar::ui::Ref;
using velomar::ui::SelectElement;

std::u16string AttributeOf(IXMLDOMElement* element, const char16_t* name) {
  return velomar::ui::Attribute(element, name).value_or(std::u16string());
}

// Ends the program after saying why: on standard error and in an error box.
void EndProgram(const std::u16string& reason) {
  velomar::TellCannotStart(reason);
  ErrorBox(nullptr, u"%s", reason.c_str());
  g_endProgram.load()();
}

// Why a start without any language file cannot go on, in words: which files are missing where,
// and how a device gets them.
std::u16string NoTextsReason(const std::u16string& folder) {
  return u"No texts file (*.xml) in " + folder +
         u": Velomar is not installed on this device, or its files were removed. Set the device up "
         u"with devicesetup (devicesetup --device <device folder> velomar), which installs the "
         u"program, its texts and its themes.";
}

// The system's own texts this thread shows (the buttons of its boxes) in the language of the
// loaded texts, where the device has that language.
void SpeakLanguageOf(IXMLDOMDocument* document) {
  static constexpr struct {
    const char16_t* tag;
    LANGID language;
  } kLanguages[] = {{u"en", MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)},
                    {u"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)}};
  Ref<IXMLDOMElement> language;
  *language.out() = SelectElement(document, u"/velomar/languages/language");
  const std::u16string tag = language.get() ? AttributeOf(language.get(), u"tag") : std::u16string();
  for (const auto& known : kLanguages)
    if (tag == known.tag) SetThreadUILanguage(known.language);
}

// Every "*.xml" file of the folder, in the order the file system gives them.
template <class Visit>
void ForEachLanguageFile(const std::u16string& folder, Visit visit) {
  const std::u16string pattern = folder + u"\\*.xml";
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!visit(folder + u"\\" + std::u16string(data.cFileName))) break;
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

}  // namespace

CTranslator::CTranslator() {
  InitializeCriticalSection(&m_lock);
  LoadLanguage();
  std::lock_guard<std::recursive_mutex> lock(g_instanceMutex);
  if (g_instance == nullptr) g_instance = this;
}

CTranslator::~CTranslator() {
  {
    std::lock_guard<std::recursive_mutex> lock(g_instanceMutex);
    if (g_instance == this) g_instance = nullptr;
  }
  if (m_document) m_document->Release();
  m_document = nullptr;
  DeleteCriticalSection(&m_lock);
}

CTranslator* CTranslator::GetInstance() {
  std::lock_guard<std::recursive_mutex> lock(g_instanceMutex);
  if (g_instance == nullptr) g_madeOnDemand = new CTranslator();  // registers itself; lives until the process ends
  return g_instance;
}

std::u16string CTranslator::Folder() {
  WCHAR folder[MAX_PATH] = {};
  GetCurrentDirectory(folder);
  folder[MAX_PATH - 1] = 0;
  std::u16string path = std::u16string(folder) + u"\\traductions";
  if (path.size() > kMaxPathChars) path.resize(kMaxPathChars);
  return path;
}

IXMLDOMDocument* CTranslator::LoadDocument(const std::u16string& path) { return velomar::ui::LoadDocument(path); }

bool CTranslator::OpenLanguageFile(const std::u16string& path, FileInfo& info, bool& damaged) {
  damaged = false;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    EndProgram(u"Error locating texts file " + path + u". ");
    return false;
  }
  Ref<IXMLDOMDocument> document;
  *document.out() = LoadDocument(path);
  if (!document.get()) {
    damaged = true;
    return false;
  }
  info = FileInfo{};
  Ref<IXMLDOMElement> language;
  *language.out() = SelectElement(document.get(), u"/velomar/languages/language");
  if (language.get()) {
    info.name = AttributeOf(language.get(), u"name");
    info.tag = AttributeOf(language.get(), u"tag");
    info.author = AttributeOf(language.get(), u"author");
    info.isDefault = AttributeOf(language.get(), u"default");
  }
  return true;
}

void CTranslator::LoadLanguage() {
  m_language = CConfig::GetInstance()->GetString(u"language");
  CoInitializeEx(nullptr, 0);

  // A damaged file stops no start by itself: it is left out, and the texts come from the file the
  // setting names, else the default one, else (the damaged file may have been either) the first
  // file that reads. The user is told which texts are used.
  std::u16string default_path, first_damaged, first_readable, first_readable_name;
  IXMLDOMDocument* chosen = nullptr;
  std::u16string chosen_path, chosen_name, default_name;
  bool any_file = false;
  ForEachLanguageFile(Folder(), [&](const std::u16string& path) {
    any_file = true;
    FileInfo info;
    bool damaged = false;
    if (!OpenLanguageFile(path, info, damaged)) {
      if (damaged && first_damaged.empty()) first_damaged = path;
      return true;  // left out, or the program has been told to end
    }
    m_author = info.author;
    if (first_readable.empty()) first_readable = path, first_readable_name = info.name;
    if (info.isDefault == u"yes") default_path = path, default_name = info.name;
    // An absent setting asks for no file in particular, also not for one that names no tag.
    if (m_language.empty() || info.tag != m_language) return true;
    chosen = LoadDocument(path);
    if (!chosen) EndProgram(u"Error reading texts file " + path + u". ");
    chosen_path = path;
    chosen_name = info.name;
    return false;
  });
  // No texts at all: the program is not installed here (a device folder set up for something else,
  // or its files removed). Every text would read "????", the reason for ending too.
  if (!any_file) EndProgram(NoTextsReason(Folder()));
  if (!chosen && !default_path.empty()) {
    chosen = LoadDocument(default_path);
    if (!chosen) EndProgram(u"Error reading texts file " + default_path + u". ");
    chosen_path = default_path;
    chosen_name = default_name;
  }
  if (!chosen && !first_damaged.empty()) {
    if (first_readable.empty()) {
      EndProgram(u"Error reading texts file " + first_damaged +
                 u". No other texts file can be read: the texts are damaged.");
    } else {
      chosen = LoadDocument(first_readable);
      if (!chosen) EndProgram(u"Error reading texts file " + first_readable + u". ");
      chosen_path = first_readable;
      chosen_name = first_readable_name;
    }
  }
  if (chosen && !first_damaged.empty()) {
    const std::u16string which = chosen_name.empty() ? chosen_path : chosen_name + u" (" + chosen_path + u")";
    ErrorBox(nullptr, u"Error reading texts file %s. \n\nThe texts of %s are used.", first_damaged.c_str(),
             which.c_str());
  }

  if (chosen) SpeakLanguageOf(chosen);
  EnterCriticalSection(&m_lock);
  if (m_document) m_document->Release();
  m_document = chosen;
  m_cache.clear();
  LeaveCriticalSection(&m_lock);
}

std::u16string CTranslator::GetText(const std::u16string& id) {
  EnterCriticalSection(&m_lock);
  std::u16string result = kMissing;
  auto cached = m_cache.find(id);
  if (cached != m_cache.end()) {
    result = cached->second;
  } else if (m_document && id.find(u'\'') == std::u16string::npos) {
    // An id is put in the query between single quotes: one holding a quote is no id of the file
    // (and could make the query pick another text).
    Ref<IXMLDOMElement> text;
    *text.out() = SelectElement(m_document, u"/velomar/texts/text[@id='" + id + u"']");
    Bstr content;
    if (text.get() && text.get()->get_text(content.out()) == S_OK) {
      result = content.str();
      m_cache.emplace(id, result);
    }
  }
  const std::size_t pair = result.find(u"\\n");
  if (pair != std::u16string::npos) result.replace(pair, 2, u"\n");
  LeaveCriticalSection(&m_lock);
  return result;
}

std::u16string CTranslator::WithStorageReason(const std::u16string& text, DWORD error) {
  const char16_t* reason = nullptr;
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) reason = u"DEVICE FULL";
  if (error == ERROR_ACCESS_DENIED) reason = u"DEVICE READ ONLY";
  if (error == ERROR_TOO_MANY_OPEN_FILES) reason = u"DEVICE TOO MANY OPEN FILES";
  if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) reason = u"DEVICE NO MEMORY";
  if (error == ERROR_BUSY || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) reason = u"DEVICE BUSY";
  return reason ? text + u" " + GetText(reason) : text;
}

void CTranslator::EnumLanguages(std::map<std::u16string, std::u16string>& languages) {
  languages.clear();
  ForEachLanguageFile(Folder(), [&](const std::u16string& path) {
    FileInfo info;
    bool damaged = false;
    // A damaged file was told at start (and gone on without): it is just not offered.
    if (OpenLanguageFile(path, info, damaged)) languages.emplace(info.name, info.tag);
    return true;
  });
}

std::u16string CTranslator::GetAuthor() {
  EnterCriticalSection(&m_lock);
  std::u16string author = m_author;
  LeaveCriticalSection(&m_lock);
  return author;
}

namespace velomar::seam {
void SetTranslatorEndProgram(EndProgramHandler handler) { g_endProgram = handler ? handler : ExitProgram; }
void ForgetTranslator() {
  std::lock_guard<std::recursive_mutex> lock(g_instanceMutex);
  if (g_instance != nullptr && g_instance == g_madeOnDemand) delete g_madeOnDemand;  // (clears g_instance)
  g_madeOnDemand = nullptr;
  g_instance = nullptr;
}
}  // namespace velomar::seam
