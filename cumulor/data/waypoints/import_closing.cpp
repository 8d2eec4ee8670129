#include "cumulor/data/waypoints/import_closing.h"

#include "cumulor/data/waypoints/waypoint_ui.h"

namespace cumulor {

int CloseImport(const ImportClosing& closing, std::u16string message) {
  const std::u16string note = closing ? closing() : std::u16string();
  if (!note.empty()) message = message.empty() ? note : message + u"\n" + note;
  if (!message.empty()) WaypointMessage(message);
  return 1;
}

}  // namespace cumulor
