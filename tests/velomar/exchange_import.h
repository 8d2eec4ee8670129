// Puts the places of the device's "\Velomar.xml" into a database as the program's import does it:
// the tables replaced by the file's places in one step.
#pragma once

#include <string>

#include "platform/xml/msxml.h"
#include "velomar/places/DB.h"

namespace velomar_test {

// True when the file was read and the new tables are in place.
inline bool ImportExchangeFileInto(CDB& db) {
  IXMLDOMDocument* document = CDB::LoadExchangeFile();
  if (document == nullptr) return false;
  std::u16string failure;
  CDB::ImportCounts counts;
  const bool replaced = db.ReplaceFromExchange(document, failure, counts);
  document->Release();
  return replaced;
}

}  // namespace velomar_test
