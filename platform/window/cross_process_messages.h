// Which messages another process may hand to a window of this one.
//
// Only a message's two integers cross between processes. A parameter that is an address in the
// receiving process (a text, a structure to fill or read, a procedure to call) or an object of
// that process (a GDI object, an image list) means nothing when another process chose it: such a
// message is refused, by the sender before it leaves and again by the receiver, and the sender is
// told so (ERROR_ACCESS_DENIED).
#pragma once

#include <string_view>

#include "platform/window/window.h"

namespace ce::window {

// Whether a window of class `window_class` may be handed `msg` with these parameters by another
// process. The rule, one place for both ends:
// - System messages (below WM_USER) pass, except those that carry an address (WM_SETTEXT,
//   WM_GETTEXT, WM_CREATE, WM_INITDIALOG, WM_NOTIFY, WM_DRAWITEM, WM_COPYDATA, WM_TIMER with a
//   procedure, ...) and the edit, scroll bar, static, combo box and list box messages, many of
//   which take texts.
// - A window of one of the platform's controls (and the soft-key bar) takes, from WM_USER on, only
//   those of its class's messages whose parameters are integers or window handles (window handles
//   are the device's, the same in every process); any other, known or not, is refused.
// - Other windows serve the programs' own messages: from WM_USER on they pass as integers, except
//   the two of the Today screen's contract that carry the host's structures
//   (WM_TODAYCUSTOM_QUERYREFRESHCACHE to an item, TODAYM_DRAWWATERMARK to the host's window).
// - Registered messages (0xC000 to 0xFFFF) pass to every window.
bool AcceptedFromAnotherProcess(std::u16string_view window_class, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace ce::window
