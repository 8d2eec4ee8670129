// The controls of another process: a message whose parameters would be addresses in that process
// (a text, a structure to fill, a procedure) or objects of it is refused, sent or posted, and the
// sender is told so; the messages whose parameters are integers pass, and the process runs on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/controls/commctrl.h"
#include "platform/testing/child_process.h"
#include "platform/base/errors.h"
#include "platform/kernel/last_error.h"
#include "platform/testing/device_process.h"
#include "platform/testing/device_test.h"
#include "platform/text/utf.h"
#include "tests/platform/controls/address_messages.h"

namespace {

constexpr LPARAM kWild = 0x10;  // an address of the sender's (or nothing), meaningless in the peer

class CrossProcessControlsTest : public ce::testing::DeviceTest {
 protected:
  // Starts the peer and reads the handles it names; false when it did not come up.
  bool StartPeer() {
    peer_ = ce::testing::StartDeviceToolWithOutput(CONTROLS_PEER_PROGRAM, device_folder());
    if (!peer_->started()) return false;
    while (auto line = peer_->ReadLine(60000)) {
      if (*line == "ready") return true;
      const auto space = line->find(' ');
      if (space == std::string::npos) return false;
      controls_[line->substr(0, space)] =
          reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(line->c_str() + space + 1, nullptr, 16)));
    }
    return false;
  }
  HWND Control(const char16_t* cls) { return controls_[ce::text::ToUtf8(cls)]; }
  // Closes the peer's host window and waits for its end: its exit code.
  int ClosePeer() {
    PostMessageW(FindWindowW(u"ControlsHost", nullptr), WM_CLOSE, 0, 0);
    return peer_->Wait();
  }

  std::unique_ptr<ce::testing::ChildProcess> peer_;
  std::map<std::string, HWND> controls_;
};

TEST_F(CrossProcessControlsTest, AddressesAreRefusedSentOrPostedAndTheSenderIsTold) {
  ASSERT_TRUE(StartPeer());
  for (const auto& m : ce::testing::kAddressMessages) {
    SCOPED_TRACE(ce::text::ToUtf8(m.cls) + " " + m.name);
    if (std::u16string_view(m.cls) == u"menu_worker") continue;  // no soft-key bar here: Velomar's has one
    HWND control = Control(m.cls);
    ASSERT_NE(control, nullptr);
    DWORD_PTR answer = 7;
    SetLastError(0);
    EXPECT_FALSE(SendMessageTimeoutW(control, m.msg, kWild, kWild, SMTO_NORMAL, 30000, &answer));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(answer, 0u);
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(control, m.msg, kWild, kWild));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  // The integers pass: what was set is read back.
  const struct {
    const char16_t* cls;
    UINT set;
    WPARAM set_w;
    LPARAM set_l;
    UINT get;
    LRESULT got;
  } integers[] = {
      {UPDOWN_CLASSW, UDM_SETRANGE32, 5, 9, UDM_GETRANGE, MAKELONG(9, 5)},
      {TRACKBAR_CLASSW, TBM_SETPOS, TRUE, 17, TBM_GETPOS, 17},
      {PROGRESS_CLASSW, PBM_SETPOS, 30, 0, PBM_GETPOS, 30},
      {WC_LISTVIEWW, LVM_SETSELECTIONMARK, 0, 16, LVM_GETSELECTIONMARK, 16},
      {WC_LISTVIEWW, LVM_ENSUREVISIBLE, 19, FALSE, LVM_GETITEMCOUNT, 20},
      {WC_BUTTONW, BM_SETCHECK, BST_CHECKED, 0, BM_GETCHECK, BST_CHECKED},
  };
  for (const auto& c : integers) {
    SCOPED_TRACE(ce::text::ToUtf8(c.cls) + " " + std::to_string(c.get));
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(Control(c.cls), c.set, c.set_w, c.set_l, SMTO_NORMAL, 30000, &answer));
    EXPECT_TRUE(SendMessageTimeoutW(Control(c.cls), c.get, 0, 0, SMTO_NORMAL, 30000, &answer));
    EXPECT_EQ(static_cast<LRESULT>(answer), c.got);
  }
  EXPECT_EQ(ClosePeer(), 0);
}

// devicectl, a process of its own, hears the refusal and says so; a message of integers passes.
TEST_F(CrossProcessControlsTest, DevicectlIsToldTheMessageWasRefused) {
  ASSERT_TRUE(StartPeer());
  for (const char* kind : {"send", "post"}) {
    for (UINT msg : {LVM_GETITEMRECT, LVM_SETITEMTEXTW}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(msg));
      const auto run = ce::testing::RunDeviceTool(DEVICECTL_PATH, device_folder(),
                                                  {kind, "SysListView32", std::to_string(msg), "16", "16"}, true);
      EXPECT_EQ(run.code, 1);
      EXPECT_NE(run.err.find("refused the message (error 5"), std::string::npos) << run.err;
    }
  }
  const auto count = ce::testing::RunDeviceTool(DEVICECTL_PATH, device_folder(),
                                                {"send", "SysListView32", std::to_string(LVM_GETITEMCOUNT)}, true);
  EXPECT_EQ(count.code, 0) << count.err;
  EXPECT_EQ(count.out, "20\n");
  EXPECT_EQ(ClosePeer(), 0);
}

}  // namespace
