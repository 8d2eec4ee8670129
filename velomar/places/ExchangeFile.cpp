// The exchange file "\Velomar.xml": every place with its cells, LACs, periods and actions, written
// and read through the XML document object model.
//
//   <Velomar>
//     <place name=".." description=".." image=".." id="3">
//       <cell id=".."/> ... <lac id=".."/> ...
//       <schedule name=".." begin_hour=".." begin_minute=".." end_hour=".." end_minute="..">
//         <action id="kind" type="trigger" arg_int_1..3 arg_char_1..3
//                 arg_time_1_year .. arg_time_3_second/>
//       </schedule>
//     </place>
//   </Velomar>
//
// All values are attributes, numbers as decimal text. The import builds a new volume from the
// file (ReplaceFromExchange): a place with id 0 rewrites the default place, any other id becomes
// a new place with a new key. A row that cannot be stored as it stands is skipped and counted: a
// place (with everything in it) that has no "id", an id that is not a whole 32-bit number, or no
// name; a cell or LAC whose id is not a whole number from 0 up, or that an earlier place of the
// file already has (the first place keeps it); a schedule (with its actions) with no name, hours
// not 0 to 23 or minutes not 0 to 59; and an action with a number that is not a whole number
// (32-bit, or 0 to 65535 for its dates and times). A
// schedule goes in under the rules of the period dialogs: one that overlaps another period of its
// place (or a whole day beside others) is left out with its actions and counted apart, and one
// that lies wholly inside another splits that one.
#include <algorithm>
#include <climits>
#include <exception>
#include <utility>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cedb/cedb_batch.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"
#include "platform/xml/msxml.h"
#include "teskautils/TeskaUtils.h"
#include "velomar/core/Exceptions.h"
#include "velomar/places/DB.h"
#include "velomar/places/PeriodRules.h"
#include "velomar/places/TableActions.h"
#include "velomar/places/TableLocation.h"
#include "velomar/places/TablePeriods.h"
#include "velomar/places/TablePlaces.h"
#include "velomar/ui/Translator.h"

namespace {

constexpr const WCHAR* kExchangeFile = u"\\Velomar.xml";

// An interface pointer released when it goes.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { Reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  T** out() {
    Reset();
    return &m_ptr;
  }
  void Reset() {
    if (m_ptr) m_ptr->Release();
    m_ptr = nullptr;
  }
  void Swap(ComRef& other) { std::swap(m_ptr, other.m_ptr); }

 private:
  T* m_ptr = nullptr;
};

// A BSTR freed when it goes.
class Bstr {
 public:
  explicit Bstr(const std::u16string& text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    if (!m_text) throw CExceptionDB(u"COM error 0x8007000E");  // E_OUTOFMEMORY
  }
  ~Bstr() { SysFreeString(m_text); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return m_text; }

 private:
  BSTR m_text;
};

// A new document with validation, resolving of externals and white space switched off; null
// when none can be made.
bool NewDocument(ComRef<IXMLDOMDocument>& document) {
  if (CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                       reinterpret_cast<void**>(document.out())) != S_OK ||
      !document.get())
    return false;
  document->put_validateOnParse(VARIANT_FALSE);
  document->put_resolveExternals(VARIANT_FALSE);
  document->put_preserveWhiteSpace(VARIANT_FALSE);
  return true;
}

// The file name as a BSTR variant.
VARIANT FileVariant() {
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = SysAllocString(kExchangeFile);
  if (!file.bstrVal) throw CExceptionDB(u"COM error 0x8007000E");  // E_OUTOFMEMORY
  return file;
}

// ---- Writing ---------------------------------------------------------------------------------------

void SetAttribute(IXMLDOMElement* element, const std::u16string& name, VARIANT value) {
  Bstr attribute(name);
  element->setAttribute(attribute.get(), value);
}

void SetText(IXMLDOMElement* element, const std::u16string& name, const std::u16string& text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  SetAttribute(element, name, value);
  VariantClear(&value);
}

void SetInt(IXMLDOMElement* element, const std::u16string& name, int number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = number;
  SetAttribute(element, name, value);
}

void SetWord(IXMLDOMElement* element, const std::u16string& name, WORD number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_UI2;
  value.uiVal = number;
  SetAttribute(element, name, value);
}

// Creates an element of `document`, lets `fill` fill it and appends it to `parent`.
template <class Fill>
void AppendElement(IXMLDOMDocument* document, IXMLDOMNode* parent, const std::u16string& tag, Fill fill) {
  ComRef<IXMLDOMElement> element;
  Bstr name(tag);
  if (document->createElement(name.get(), element.out()) != S_OK || !element.get()) return;
  fill(element.get());
  parent->appendChild(element.get(), nullptr);
}

void SetTime(IXMLDOMElement* element, int index, const SYSTEMTIME& time) {
  const std::u16string prefix = u"arg_time_" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u"_";
  SetWord(element, prefix + u"year", time.wYear);
  SetWord(element, prefix + u"month", time.wMonth);
  SetWord(element, prefix + u"day", time.wDay);
  SetWord(element, prefix + u"hour", time.wHour);
  SetWord(element, prefix + u"minute", time.wMinute);
  SetWord(element, prefix + u"second", time.wSecond);
}

void WriteAction(IXMLDOMElement* element, const CStrAction& action) {
  SetInt(element, u"id", action.GetKind());
  SetInt(element, u"type", action.GetTrigger());
  SetInt(element, u"arg_int_1", action.GetIntOp1());
  SetInt(element, u"arg_int_2", action.GetIntOp2());
  SetInt(element, u"arg_int_3", action.GetIntOp3());
  SetText(element, u"arg_char_1", action.GetSzOp1());
  SetText(element, u"arg_char_2", action.GetSzOp2());
  SetText(element, u"arg_char_3", action.GetSzOp3());
  SetTime(element, 1, action.GetStOp1());
  SetTime(element, 2, action.GetStOp2());
  SetTime(element, 3, action.GetStOp3());
}

// ---- Reading ---------------------------------------------------------------------------------------

// A decimal number as the text-to-long conversion reads it: leading blanks, a sign, digits; text
// that is not a number reads as 0, and a number out of range as the nearest 32-bit limit.
int ParseLong(const std::u16string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A whole decimal number from `low` to `high` (leading blanks allowed, as the text-to-long
// conversion takes them); nothing for any other text.
std::optional<long long> WholeNumber(const std::u16string& text, long long low, long long high) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    if (value > high + 1LL) value = high + 1LL;  // out of range either way; no overflow
  }
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::u16string> Attribute(IXMLDOMElement* element, const std::u16string& name) {
  Bstr attribute(name);
  VARIANT value;
  VariantInit(&value);
  std::optional<std::u16string> text;
  if (element->getAttribute(attribute.get(), &value) == S_OK && value.vt == VT_BSTR)
    text = value.bstrVal ? std::u16string(value.bstrVal) : std::u16string();
  VariantClear(&value);
  return text;
}

void ReadText(IXMLDOMElement* element, const std::u16string& name, std::u16string& field) {
  if (auto text = Attribute(element, name)) field = *text;
}

template <class Number>
void ReadNumber(IXMLDOMElement* element, const std::u16string& name, Number& field) {
  if (auto text = Attribute(element, name)) field = static_cast<Number>(ParseLong(*text));
}

// Calls `visit(element, name)` for each child element of `parent`, in document order.
template <class Visit>
void ForEachChildElement(IXMLDOMNode* parent, Visit visit) {
  ComRef<IXMLDOMNode> child;
  parent->get_firstChild(child.out());
  while (child.get()) {
    DOMNodeType type = NODE_INVALID;
    child->get_nodeType(&type);
    if (type == NODE_ELEMENT) {
      ComRef<IXMLDOMElement> element;
      BSTR name = nullptr;
      child->get_nodeName(&name);
      const std::u16string tag = name ? std::u16string(name) : std::u16string();
      SysFreeString(name);
      if (child->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.out())) == S_OK && element.get())
        visit(element.get(), tag);
    }
    ComRef<IXMLDOMNode> next;
    child->get_nextSibling(next.out());
    child.Swap(next);
  }
}

SYSTEMTIME ReadTime(IXMLDOMElement* element, int index, SYSTEMTIME time) {
  const std::u16string prefix = u"arg_time_" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u"_";
  ReadNumber(element, prefix + u"year", time.wYear);
  ReadNumber(element, prefix + u"month", time.wMonth);
  ReadNumber(element, prefix + u"day", time.wDay);
  ReadNumber(element, prefix + u"hour", time.wHour);
  ReadNumber(element, prefix + u"minute", time.wMinute);
  ReadNumber(element, prefix + u"second", time.wSecond);
  return time;
}

// One import: the rows skipped, and the places done of all the places of the file for whoever
// shows the progress.
struct ImportRun {
  CDB& db;
  const CDB::ImportProgress* progress = nullptr;
  int skipped = 0;
  int overlapping = 0;
  int placesDone = 0;
  int placesTotal = 0;
  // The cell ids and LACs stored so far.
  std::set<int> cells{};
  std::set<int> lacs{};
};

// True when the attribute is absent or a whole number from `low` to `high`.
bool AbsentOrWithin(IXMLDOMElement* element, const std::u16string& name, long long low, long long high) {
  const std::optional<std::u16string> text = Attribute(element, name);
  return !text || WholeNumber(*text, low, high).has_value();
}

// The numbers of an action element, each absent or a whole number in its range.
bool ActionNumbersRead(IXMLDOMElement* element) {
  for (const char16_t* name : {u"id", u"type", u"arg_int_1", u"arg_int_2", u"arg_int_3"}) {
    if (!AbsentOrWithin(element, name, INT_MIN, INT_MAX)) return false;
  }
  for (int index = 1; index <= 3; ++index) {
    const std::u16string prefix = u"arg_time_" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u"_";
    for (const char16_t* part : {u"year", u"month", u"day", u"hour", u"minute", u"second"}) {
      if (!AbsentOrWithin(element, prefix + part, 0, 65535)) return false;
    }
  }
  return true;
}

void ImportAction(ImportRun& run, IXMLDOMElement* element, int period_key) {
  // "abc" would read as 0, a valid status ("Bluetooth off"): the action is left out instead.
  if (!ActionNumbersRead(element)) {
    ++run.skipped;
    return;
  }
  CDB& db = run.db;
  CStrAction action;
  action.SetIdPeriod(period_key);
  // Each field keeps its value when the element lacks it or it does not read.
  const auto number = [element](const std::u16string& name, int value) {
    ReadNumber(element, name, value);
    return value;
  };
  const auto text = [element](const std::u16string& name, std::u16string value) {
    ReadText(element, name, value);
    return value;
  };
  action.SetKind(number(u"id", action.GetKind()));
  action.SetTrigger(number(u"type", action.GetTrigger()));
  action.SetIntOp1(number(u"arg_int_1", action.GetIntOp1()));
  action.SetIntOp2(number(u"arg_int_2", action.GetIntOp2()));
  action.SetIntOp3(number(u"arg_int_3", action.GetIntOp3()));
  action.SetSzOp1(text(u"arg_char_1", action.GetSzOp1()));
  action.SetSzOp2(text(u"arg_char_2", action.GetSzOp2()));
  action.SetSzOp3(text(u"arg_char_3", action.GetSzOp3()));
  action.SetStOp1(ReadTime(element, 1, action.GetStOp1()));
  action.SetStOp2(ReadTime(element, 2, action.GetStOp2()));
  action.SetStOp3(ReadTime(element, 3, action.GetStOp3()));
  db.GetActionsTable()->Insert(action);
}

// `place_periods`: the periods of the place stored so far.
void ImportSchedule(ImportRun& run, IXMLDOMElement* element, int place_key, std::vector<CStrPeriod>& place_periods) {
  CDB& db = run.db;
  std::u16string name;
  ReadText(element, u"name", name);
  // A period with no name is one the period dialog would not store either.
  if (name.empty() || !AbsentOrWithin(element, u"begin_hour", 0, 23) ||
      !AbsentOrWithin(element, u"begin_minute", 0, 59) || !AbsentOrWithin(element, u"end_hour", 0, 23) ||
      !AbsentOrWithin(element, u"end_minute", 0, 59)) {
    ++run.skipped;  // its actions go with it
    return;
  }
  CStrPeriod period;
  period.SetIdPlace(place_key);
  period.SetName(name);
  SYSTEMTIME begin = period.GetBegin();
  SYSTEMTIME end = period.GetEnd();
  ReadNumber(element, u"begin_hour", begin.wHour);
  ReadNumber(element, u"begin_minute", begin.wMinute);
  ReadNumber(element, u"end_hour", end.wHour);
  ReadNumber(element, u"end_minute", end.wMinute);
  period.SetBegin(begin);
  period.SetEnd(end);
  if (!velomar::places::InsertImportedPeriod(db, period, place_periods)) {
    ++run.overlapping;  // its actions go with it
    return;
  }
  ForEachChildElement(element, [&](IXMLDOMElement* child, const std::u16string& tag) {
    if (tag == u"action") ImportAction(run, child, period.GetKey());
  });
}

void ImportLocation(ImportRun& run, CTableLocation* table, IXMLDOMElement* element, int place_key) {
  const std::optional<std::u16string> id = Attribute(element, u"id");
  const std::optional<long long> value = id ? WholeNumber(*id, 0, INT_MAX) : std::nullopt;
  if (!value) {
    ++run.skipped;
    return;
  }
  // A cell (or LAC) names one place: a repeat, under another place or the same, is left out and
  // the first place keeps it. (The volume is new: what it holds of the table came from this file.)
  std::set<int>& stored = table == run.db.GetCellsTable() ? run.cells : run.lacs;
  if (!stored.insert(static_cast<int>(*value)).second) {
    ++run.skipped;
    return;
  }
  std::unique_ptr<CStrBase> record = table->NewRecord();
  auto* location = dynamic_cast<CStrLocation*>(record.get());
  if (!location) return;
  location->SetPlace(place_key);
  location->SetValue(static_cast<int>(*value));
  table->Insert(*location);
}

void ImportPlace(ImportRun& run, IXMLDOMElement* element) {
  CDB& db = run.db;
  CStrPlace place;
  std::u16string text;
  ReadText(element, u"name", text = place.GetName());
  place.SetName(text);
  ReadText(element, u"description", text = place.GetDescription());
  place.SetDescription(text);
  ReadText(element, u"image", text = place.GetImage());
  place.SetImage(text);
  const std::optional<std::u16string> id = Attribute(element, u"id");
  const std::optional<long long> number = id ? WholeNumber(*id, INT_MIN, INT_MAX) : std::nullopt;
  // A place that is not stored owns nothing: its children are skipped too. An id that is no number
  // must not read as 0, which would rewrite the default place; a place with no name is one the
  // place dialog would not store either.
  if (!number || place.GetName().empty()) {
    ++run.skipped;
    return;
  }
  if (*number == 0) {
    place.SetIdPlace(0);
    db.GetPlacesTable()->Update(place);
  } else {
    db.GetPlacesTable()->Insert(place);  // a new key; the file's id is not used
  }
  const int key = place.GetIdPlace();
  // A new place has no period yet; the default place may have some already.
  std::vector<CStrPeriod> place_periods;
  if (key == 0) db.GetPeriodsTable()->GetAllRecordsForPlace(place_periods, key);
  ForEachChildElement(element, [&](IXMLDOMElement* child, const std::u16string& tag) {
    if (tag == u"cell") ImportLocation(run, db.GetCellsTable(), child, key);
    else if (tag == u"lac") ImportLocation(run, db.GetLacsTable(), child, key);
    else if (tag == u"schedule") ImportSchedule(run, child, key, place_periods);
  });
}

// How often the progress is told: about every hundredth of the places, and at the end.
bool ProgressDue(const ImportRun& run) {
  const int step = std::max(run.placesTotal / 100, 1);
  return run.placesDone % step == 0 || run.placesDone == run.placesTotal;
}

// Adds every place of the document. The root element's name is not checked.
void ImportPlaces(ImportRun& run, IXMLDOMDocument* document) {
  ComRef<IXMLDOMElement> root;
  document->get_documentElement(root.out());
  if (!root.get()) return;
  if (run.progress && *run.progress) {
    ForEachChildElement(root.get(), [&](IXMLDOMElement*, const std::u16string& tag) {
      if (tag == u"place") ++run.placesTotal;
    });
    (*run.progress)(0, run.placesTotal);
  }
  ForEachChildElement(root.get(), [&](IXMLDOMElement* element, const std::u16string& tag) {
    if (tag != u"place") return;
    ImportPlace(run, element);
    ++run.placesDone;
    if (run.progress && *run.progress && ProgressDue(run)) (*run.progress)(run.placesDone, run.placesTotal);
  });
}

// The size of a file, or -1 when there is none.
long long FileSize(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  return (static_cast<long long>(high) << 32) | low;
}

// The bytes free on the device that holds `path`'s folder, or -1 when that cannot be told.
long long FreeBytes(const std::u16string& path) {
  const std::u16string folder = path.substr(0, path.find_last_of(u'\\') + 1);
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return -1;
  return static_cast<long long>(available.QuadPart);
}

}  // namespace

void CStrPlace::ExportXml(IXMLDOMElement* element) const {
  if (!element) return;
  SetText(element, u"name", m_name);
  SetText(element, u"description", m_description);
  SetText(element, u"image", m_image);
  SetInt(element, u"id", m_idPlace);
  CDB* db = CDB::GetInstance();
  ComRef<IXMLDOMDocument> document;
  if (!db || element->get_ownerDocument(document.out()) != S_OK || !document.get()) return;

  for (CTableLocation* table : {static_cast<CTableLocation*>(db->GetCellsTable()),
                                static_cast<CTableLocation*>(db->GetLacsTable())}) {
    LocationList rows;
    table->GetRecordsOfPlace(rows, m_idPlace);
    const std::u16string tag = table == db->GetCellsTable() ? u"cell" : u"lac";
    for (const auto& row : rows)
      AppendElement(document.get(), element, tag, [&](IXMLDOMElement* child) { SetInt(child, u"id", row->GetValue()); });
  }

  std::vector<CStrPeriod> periods;
  db->GetPeriodsTable()->GetAllRecordsForPlace(periods, m_idPlace);
  for (const CStrPeriod& period : periods) {
    AppendElement(document.get(), element, u"schedule", [&](IXMLDOMElement* schedule) {
      SetText(schedule, u"name", period.GetName());
      SetWord(schedule, u"begin_hour", period.GetBegin().wHour);
      SetWord(schedule, u"begin_minute", period.GetBegin().wMinute);
      SetWord(schedule, u"end_hour", period.GetEnd().wHour);
      SetWord(schedule, u"end_minute", period.GetEnd().wMinute);
      std::vector<CStrAction> actions;
      db->GetActionsTable()->GetActionsOfPeriod(actions, period.GetKey());
      for (const CStrAction& action : actions)
        AppendElement(document.get(), schedule, u"action", [&](IXMLDOMElement* child) { WriteAction(child, action); });
    });
  }
}

void CDB::ExportXML() {
  CoInitializeEx(nullptr, 0);
  bool saved = false;
  try {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ComRef<IXMLDOMDocument> document;
    if (NewDocument(document)) {
      ComRef<IXMLDOMElement> root;
      Bstr name(u"Velomar");
      if (document->createElement(name.get(), root.out()) == S_OK && root.get()) {
        document->appendChild(root.get(), nullptr);
        std::vector<CStrPlace> places;
        m_places->GetAllRecords(places);
        for (const CStrPlace& place : places)
          AppendElement(document.get(), root.get(), u"place", [&](IXMLDOMElement* element) { place.ExportXml(element); });
        VARIANT file = FileVariant();
        saved = document->save(file) == S_OK;
        VariantClear(&file);
      }
    }
  } catch (const CBaseException&) {
    saved = false;  // nothing was written
  }
  CTranslator* texts = CTranslator::GetInstance();
  if (saved) {
    TextBox(nullptr, texts->GetText(u"DATA EXPORTED TO").c_str(), kExchangeFile);
  } else {
    ErrorBox(nullptr, texts->GetText(u"ERROR WRITING FILE").c_str(), kExchangeFile);
  }
}

IXMLDOMDocument* CDB::LoadExchangeFile() {
  CoInitializeEx(nullptr, 0);
  ComRef<IXMLDOMDocument> document;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  try {
    if (NewDocument(document)) {
      VARIANT file = FileVariant();
      const HRESULT hr = document->load(file, &loaded);
      VariantClear(&file);
      if (hr != S_OK) loaded = VARIANT_FALSE;
    }
  } catch (const CBaseException&) {
    loaded = VARIANT_FALSE;
  }
  if (loaded != VARIANT_TRUE) return nullptr;
  IXMLDOMDocument* out = document.get();
  out->AddRef();
  return out;
}

std::u16string CDB::ImportedText(const ImportCounts& counts) {
  CTranslator* texts = CTranslator::GetInstance();
  std::u16string text = texts->GetFormatted(u"MESSAGE_XML_IMPORT_SUCCESS", kExchangeFile);
  if (counts.skipped > 0) text += u"\n" + texts->GetFormatted(u"MESSAGE_XML_IMPORT_SKIPPED", counts.skipped);
  if (counts.overlapping > 0)
    text += u"\n" + texts->GetFormatted(u"MESSAGE_XML_IMPORT_OVERLAPPING", counts.overlapping);
  return text;
}

bool CDB::ReplaceFromExchange(IXMLDOMDocument* document, std::u16string& failure, ImportCounts& counts,
                              const ImportProgress& progress) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  CoInitializeEx(nullptr, 0);
  CTranslator* texts = CTranslator::GetInstance();
  const std::u16string aside = GetAsidePath();
  CloseDB();
  RemoveVolumeFiles(aside);
  // The new volume, with its default records and every place of the document, goes into a file of
  // its own; the volume file is not touched until that one is whole.
  m_buildingAside = true;
  m_deferFlushes = true;
  bool built = false;
  bool batched = false;
  DWORD error = ERROR_SUCCESS;  // the device's reason for the step that failed
  ImportRun run{*this, &progress};
  try {
    OpenDB();
    // The volume is ours alone until it is put in place: every record goes into one transaction.
    batched = ce::cedb::BeginBatch(&m_guid) != FALSE;
    if (document) ImportPlaces(run, document);
    counts = {run.skipped, run.overlapping};
    built = true;
  } catch (const CBaseException& e) {
    error = GetLastError();
    failure = e.GetMessage();
  } catch (const std::exception&) {
    error = GetLastError();
    failure.clear();
  }
  if (batched && !ce::cedb::EndBatch(&m_guid, built) && built) {
    error = GetLastError();
    built = false;  // the records did not reach the file: told as a volume that could not be written
    failure.clear();
  }
  m_deferFlushes = false;
  if (built && !CeFlushDBVol(&m_guid)) {
    error = GetLastError();
    built = false;
  }
  CloseDB();
  m_buildingAside = false;
  // Closed, the new file stands alone: a log left beside it holds what could not be written into it.
  if (built && FileSize(aside + u"-wal") > 0) {
    error = FreeBytes(aside) == 0 ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    built = false;
  }
  if (built && !MoveFileExW(aside.c_str(), m_volumePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = GetLastError();
    built = false;
    failure = texts->GetFormatted(u"DB NOT COPIED", static_cast<int>(error));
  }
  // A full device is said in words, whichever step ran out of room.
  if (!built && (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)) failure = texts->GetText(u"DEVICE FULL");
  RemoveVolumeFiles(aside);
  OpenDB();
  return built;
}
