// The dialogs whose procedures give their fields the program's larger fonts show their texts whole
// at 240 x 320 and at 480 x 640: each dialog opened with its procedure under the program's font
// table of that screen, its fields given the widest values they show in flight, and every control
// measured in the font it draws with.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "cumulor/app/ui/dialog_run.h"
#include "cumulor/app/ui/fonts.h"
#include "cumulor/app/ui/screen_layout.h"
#include "cumulor/map/inflight/flight_dialogs.h"
#include "cumulor/map/navbox_ui/nav_box_dialogs.h"
#include "cumulor/map/tap/map_tap.h"
#include "cumulor/map/team/team_dialogs.h"
#include "cumulor/nav/polar/flight_state.h"
#include "platform/display/display.h"
#include "platform/window/window.h"
#include "tests/dialog_fit.h"

using namespace cumulor;
using cumulor_test::AppTest;

namespace {

class DialogTexts : public AppTest {
 protected:
  void TearDown() override {
    ce::display::SetScreenSize(ce::display::kPortrait);
    GetDesktopRect();
    FontTableInit();
    AppTest::TearDown();
  }
};

TEST_F(DialogTexts, FieldsButtonsAndTabsShowTheirTextsWhole) {
  struct {
    int id;
    DLGPROC proc;
    std::vector<std::pair<int, std::u16string>> values;  // the widest a pilot meets
  } dialogs[] = {
      {kPolarDialog,
       PolarDialogProc,
       {{kParamMass, u"375"}, {kParamWater, u"180"}, {kParamSpeed1, u"220"}, {kParamSink3, u"-3.54"},
        {kParamGlide1, u"40.25"}, {1161, u"40.25"}}},
      {kWindDialog,
       WindDialogProc,
       {{kParamQnhAltitude, u"1579"}, {kParamWaterFill, u"100"}, {kParamBugs, u"100"}, {kParamWindDirection, u"359"},
        {kParamWindSpeed, u"120"}}},
      {kTeamSetupTemplate, TeamSetupProc, {{kIdTeamOwnCode, u"D5 H1 H1"}}},
      {kTapChooserDialog, TapChooserProc, {}},
      {kNavBoxListDialog, NavBoxListDialogProc, {}},
  };
  for (const ce::display::ScreenSize size : {ce::display::kPortrait, ce::display::kVga}) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    GetDesktopRect();
    FontTableInit();  // the roles' heights of this screen, as the program's start makes them
    const std::string at = " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
    for (const auto& d : dialogs) {
      HWND dialog = CreateModelessDialog(d.id, nullptr, d.proc, 0);
      ASSERT_NE(dialog, nullptr) << d.id;
      for (const auto& [control, text] : d.values) SetDlgItemTextW(dialog, control, text.c_str());
      for (const std::string& problem : dialog_fit::CutTexts(dialog))
        ADD_FAILURE() << "dialog " << d.id << at << ", " << problem;
      DestroyWindow(dialog);
    }
  }
}

}  // namespace
