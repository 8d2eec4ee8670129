// Texts by id from the chosen language file. The language files are the XML files
// "<program folder>\traductions\*.xml":
//
//   <velomar>
//     <languages><language name="English" tag="en" author="..." default="yes"/></languages>
//     <texts><text id="SAVE">Save</text> ...</texts>
//   </velomar>
//
// The file whose tag equals the setting "language" is loaded, else the (last) file marked default.
// A damaged file (no XML) is left out: when it leaves neither of those, the first file that reads
// is used; the user is told which texts are used, or, when no file reads, that the texts are
// damaged, and the program ends. A file that cannot be found ends the program. Every end is told
// in an error box and on standard error. Lookups are
// cached; an id the file lacks gives "????". The first backslash-n pair of a text is a line break.
// The thread that loads the texts shows the buttons of the system's boxes in their language, where
// the device has it (English, Spanish).
#pragma once

#include <map>
#include <string>

#include "platform/base/types.h"
#include "platform/kernel/sync.h"
#include "platform/text/format.h"

struct IXMLDOMDocument;

class CTranslator {
 public:
  // Initialises the fields and loads the language (a test may build its own; the first one built
  // is the instance).
  CTranslator();
  virtual ~CTranslator();
  CTranslator(const CTranslator&) = delete;
  CTranslator& operator=(const CTranslator&) = delete;

  // The instance; the first call builds it.
  static CTranslator* GetInstance();

  // The text of `id`, or "????". Any thread.
  std::u16string GetText(const std::u16string& id);
  // The text of `id` used as a printf-style format. The format comes from a file: when its
  // conversions do not fit the arguments, the text is given back as it stands.
  template <class... Args>
  std::u16string GetFormatted(const std::u16string& id, const Args&... args) {
    return ce::text::FormatChecked(GetText(id), args...);
  }
  // `text` followed by what a failed call's `error` means for the user, where it is the device's
  // state: the device is full ("DEVICE FULL"), its storage cannot be written ("DEVICE READ ONLY"),
  // too many files are open ("DEVICE TOO MANY OPEN FILES"), no memory is left ("DEVICE NO
  // MEMORY"), or what was needed is held ("DEVICE BUSY"); `text` alone for any other error.
  std::u16string WithStorageReason(const std::u16string& text, DWORD error);
  // Fills `languages` (cleared first) with name -> tag from every language file; the first file
  // with a name wins.
  void EnumLanguages(std::map<std::u16string, std::u16string>& languages);

  // The author of the last language file examined at start.
  std::u16string GetAuthor();

 protected:
  // Chooses and loads the language file; run once, by the constructor.
  virtual void LoadLanguage();

 private:
  struct FileInfo {
    std::u16string name, tag, author, isDefault;
  };
  // Opens one language file and reads its description. False when it could not be located (the
  // program has been told to end) or read (`damaged` set: the caller leaves it out).
  bool OpenLanguageFile(const std::u16string& path, FileInfo& info, bool& damaged);
  IXMLDOMDocument* LoadDocument(const std::u16string& path);
  static std::u16string Folder();

  IXMLDOMDocument* m_document = nullptr;
  std::u16string m_language;
  std::map<std::u16string, std::u16string> m_cache;
  std::u16string m_author;
  CRITICAL_SECTION m_lock{};
};

namespace velomar::seam {
// What ends the program when a language file cannot be found or no file reads. By default the
// process exits with code 1; a test records the call instead, and the translator then goes on without
// that file.
using EndProgramHandler = void (*)();
void SetTranslatorEndProgram(EndProgramHandler handler);
// Forgets the instance, so that the next translator built, or the next GetInstance, becomes the
// instance. One that GetInstance made itself is deleted; one a caller built stays the caller's.
void ForgetTranslator();
}  // namespace velomar::seam
