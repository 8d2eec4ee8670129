// The popup of an airspace label while a flight is played in through the program's own replay, a
// fix a second, at both screen sizes: a glide northward beside the demonstration control zone, its
// label in view. A double tap as a person gives it, on the label as the last fix's
// frame drew it (no redraw before): the popup opens, and the fixes that follow neither close it
// nor draw the map over it (still there after five fixes); "Disable" tapped two seconds after the
// popup opened switches the airspace off for the day, also when commands (the task start the fixes
// send, a zoom key, a menu toggle) and status texts came while it was open: the popup keeps its
// text and its button, and a status text still current takes the line once it closes. The popup
// after the five fixes is left as airspace_popup_in_flight_<size>.png, the one after the commands
// as airspace_popup_after_commands_<size>.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/status_line.h"
#include "cumulor/data/airspace/airspace_module.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/text/utf.h"
#include "program_fixture.h"

using namespace cumulor;

namespace {

constexpr const WCHAR* kFlight = u"\\My Documents\\Popup_Flight.igc";

// Ten minutes at a fix a second, northward along 11°16'E from 47°28'N at 30 m/s and 300 m (below
// the control area's floor): the control zone's label passes on the right, clear of the aircraft
// and of the replay window at the top, at both screen sizes.
std::string GlideBesideTheControlZone() {
  std::string igc = "AXTS001\r\nHFDTE010626\r\n";
  for (int s = 0; s < 600; ++s) {
    const int second = 10 * 3600 + s;
    const int thousandths = 28000 + s * 162 / 10;  // of a minute of latitude
    char line[64];
    std::snprintf(line, sizeof line, "B%02d%02d%02d47%02d%03dN01116000EA0030000300\r\n", second / 3600, second / 60 % 60,
                  second % 60, thousandths / 1000, thousandths % 1000);
    igc += line;
  }
  return igc;
}

struct Label {
  std::string name;
  RECT rect{};
  POINT centre() const { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
};

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class AirspacePopupInFlight : public cumulor_test::ProgramTest {
 protected:
  // A label of a file airspace the last frame drew where a person taps it: wholly on the map, clear
  // of the boxes, the replay window, the aircraft, the corners' buttons and the information band at
  // the bottom.
  std::optional<Label> TappableLabel() {
    RECT replay{};
    if (HWND window = app->replayWindow.load(); window && GetWindowRect(window, &replay))
      MapWindowPoints(nullptr, app->mainWindow, reinterpret_cast<POINT*>(&replay), 2);
    MainLockGuard lock(*app);
    const RECT& map = app->mapRect;
    const LONG band = app->screen.highResolution ? 64 : 50;  // the corner buttons, the information box
    const LONG half = app->screen.highResolution ? 32 : 16;
    const POINT glider = app->screen.gliderPoint;
    const RECT aircraft{glider.x - half, glider.y - half, glider.x + half, glider.y + half};
    RECT wind = app->screen.gliderRect;
    InflateRect(&wind, 4, 4);
    const std::int32_t scale = kZoomTable[app->zoomIndex];
    for (int g = 1; g < kAirspaceGroupCount; ++g)
      for (const AirspaceShape& shape : app->airspace.group[g].shapes) {
        if (shape.labelCount < 1 || !shape.inView || scale > shape.zoomLimit || SwitchedOffUntil(shape) != 0) continue;
        const RECT r = shape.labelRects[0];
        if (IsRectEmpty(&r) || r.left < map.left + 10 || r.right > map.right - 10 || r.top < map.top + band ||
            r.bottom > map.bottom - band || Meet(r, aircraft) || Meet(r, wind) || Meet(r, replay))
          continue;
        bool free = true;
        for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
          if (app->navBoxes.on[n] && Meet(r, app->navBoxes.box[n].rect)) free = false;
        if (!free) continue;
        Label label;
        for (const WCHAR* c = shape.name; *c; ++c) label.name += static_cast<char>(*c);
        label.rect = r;
        return label;
      }
    return std::nullopt;
  }

  // The labels of the last frame and the map, for a failure's message.
  std::string LabelsShown() {
    MainLockGuard lock(*app);
    auto text = [](const RECT& r) {
      return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
             std::to_string(r.bottom);
    };
    std::string out = "map " + text(app->mapRect) + ", aircraft " + std::to_string(app->screen.gliderPoint.x) + "," +
                      std::to_string(app->screen.gliderPoint.y) + ", boxes";
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
      if (app->navBoxes.on[n]) out += " " + text(app->navBoxes.box[n].rect);
    RECT replay{};
    if (HWND window = app->replayWindow.load(); window && GetWindowRect(window, &replay))
      MapWindowPoints(nullptr, app->mainWindow, reinterpret_cast<POINT*>(&replay), 2);
    out += ", replay window " + text(replay) + ", zoom " + std::to_string(app->zoomIndex) + "; labels:";
    for (int g = 1; g < kAirspaceGroupCount; ++g)
      for (const AirspaceShape& shape : app->airspace.group[g].shapes) {
        if (shape.labelCount < 1 || !shape.inView) continue;
        out += " " + ce::text::ToUtf8(std::u16string(shape.name)) + " " + text(shape.labelRects[0]);
      }
    return out;
  }

  // The airspace popup shown now, its text; empty when none.
  std::u16string PopupText() {
    MainLockGuard lock(*app);
    const MapPopup& p = app->map.popup;
    return p.shown && p.kind == 1 && p.text ? std::u16string(p.text) : std::u16string();
  }

  void Post(UINT message, POINT at) {
    PostMessageW(app->mainWindow, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  }
  // A double tap as the window system delivers a person's: down, up, double click, up.
  void DoubleTap(POINT at) {
    Post(WM_LBUTTONDOWN, at);
    Post(WM_LBUTTONUP, at);
    Post(WM_LBUTTONDBLCLK, at);
    Post(WM_LBUTTONUP, at);
  }
  void Tap(POINT at) {
    Post(WM_LBUTTONDOWN, at);
    Post(WM_LBUTTONUP, at);
    Pump();
  }

  // Flies on until a label can be tapped, and opens its popup with a double tap.
  Label OpenAPopup() {
    std::optional<Label> label;
    for (int fix = 0; fix < 120 && !(label = TappableLabel()); ++fix) {
      NextFix();
      if (HasFatalFailure()) return {};
    }
    EXPECT_TRUE(label) << "no airspace label to tap in 120 fixes: " << LabelsShown();
    if (!label) return {};
    DoubleTap(label->centre());
    EXPECT_TRUE(PumpUntil([&] { return PopupText().find(ce::text::FromUtf8(label->name)) != std::u16string::npos; }))
        << "no popup for " << label->name << " at " << label->centre().x << "," << label->centre().y;
    return *label;
  }

  // Black pixels inside a rectangle of the window on the screen.
  int BlackIn(const RECT& r) {
    POINT origin{0, 0};
    ClientToScreen(app->mainWindow, &origin);
    int black = 0;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, app->mapRect.bottom); ++y)
      for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, app->mapRect.right); ++x)
        black += ce::gdi::BitmapPixel(ce::display::ScreenBitmap(), origin.x + x, origin.y + y) == 0;
    return black;
  }
  // The popup's texts inside its box on the screen.
  int BlackInPopup() {
    RECT box{};
    {
      MainLockGuard lock(*app);
      box = app->map.popupBox;
    }
    return BlackIn(RECT{box.left + 4, box.top + 2, box.right - 4, box.bottom - 2});
  }
  // The caption of the popup's button on the screen (its hit rectangle reaches 20 pixels beyond it).
  int BlackInButton() {
    RECT button{};
    {
      MainLockGuard lock(*app);
      button = app->map.popup.buttons[0];
    }
    return BlackIn(RECT{button.left + 4, button.top + 22, button.right - 4, button.bottom - 22});
  }

  // The airspace popup is up whole: its text, and its "Disable" button with a place to tap.
  ::testing::AssertionResult PopupWhole(const std::u16string& text) {
    MainLockGuard lock(*app);
    const MapPopup& p = app->map.popup;
    if (!p.shown || p.kind != 1) return ::testing::AssertionFailure() << "shown " << p.shown << ", kind " << p.kind;
    if (!p.text || p.text != text) return ::testing::AssertionFailure() << "another text";
    if (p.state != 2 || IsRectEmpty(&p.buttons[0])) return ::testing::AssertionFailure() << "state " << p.state;
    return ::testing::AssertionSuccess();
  }

  const AirspaceShape* Shape(const std::string& name) {
    for (int g = 1; g < kAirspaceGroupCount; ++g)
      for (const AirspaceShape& shape : app->airspace.group[g].shapes) {
        std::string n;
        for (const WCHAR* c = shape.name; *c; ++c) n += static_cast<char>(*c);
        if (n == name) return &shape;
      }
    return nullptr;
  }

  void Run(ce::display::ScreenSize size) {
    const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
    std::ofstream(device_folder() / "root" / "My Documents" / "Popup_Flight.igc", std::ios::binary)
        << GlideBesideTheControlZone();
    StartFlight(size, kFlight);
    if (HasFatalFailure()) return;

    // Five fixes later the popup is still open and drawn over the map the fixes drew.
    OpenAPopup();
    ASSERT_FALSE(HasFailure());
    const std::u16string text = PopupText();
    for (int fix = 1; fix <= 5; ++fix) {
      NextFix();
      ASSERT_EQ(PopupText(), text) << "after fix " << fix;
    }
    {
      MainLockGuard lock(*app);  // no frame is drawn while the screen is read
      EXPECT_GT(BlackInPopup(), 30) << "the popup's texts on the screen";
      RECT window;
      GetWindowRect(app->mainWindow, &window);
      EXPECT_TRUE(ce::display::SaveScreenshot("airspace_popup_in_flight_" + screen + ".png", &window));
    }
    // A tap on the free map closes it.
    Tap(POINT{app->mapRect.right / 2, app->mapRect.bottom / 2 + 20});
    EXPECT_TRUE(PumpUntil([&] { return PopupText().empty(); }));

    // "Disable" two seconds (fixes) after the popup opened switches the airspace off, with commands
    // and status texts between: the task start as the fixes send it, a zoom key, a menu toggle, the
    // lost-signal text as the watchdog shows it, a loader's text, and the optimisation's text held
    // through the fixes.
    const Label second = OpenAPopup();
    ASSERT_FALSE(HasFailure());
    const std::u16string secondText = PopupText();
    struct Step {
      const char* what;
      std::function<void()> run;
    };
    const Step steps[] = {
        {"task start", [&] { PostMessageW(app->mainWindow, WM_COMMAND, kCmdTaskStart, 0); }},
        {"zoom key", [&] { PostMessageW(app->mainWindow, WM_KEYDOWN, VK_UP, 0); }},
        {"labels toggle", [&] { PostMessageW(app->mainWindow, WM_COMMAND, kCmdLabels, 0); }},
        {"lost signal", [&] { ShowStatusStringId(*app, 23); }},
        {"loader's text", [&] { ShowStatusText(*app, u"Please Wait..."); }},
        {"held text", [&] { ShowStatusTextSticky(*app, u"Optimizing OLC..."); }},
    };
    for (const Step& step : steps) {
      step.run();
      Pump();
      ASSERT_TRUE(PopupWhole(secondText)) << "after the " << step.what;
    }
    NextFix();
    NextFix();
    ASSERT_TRUE(PopupWhole(secondText)) << "the popup changed before its button was tapped";
    {
      MainLockGuard lock(*app);
      EXPECT_GT(BlackInPopup(), 30) << "the popup's texts on the screen";
      EXPECT_GT(BlackInButton(), 10) << "the popup's button on the screen";
      RECT window;
      GetWindowRect(app->mainWindow, &window);
      EXPECT_TRUE(ce::display::SaveScreenshot("airspace_popup_after_commands_" + screen + ".png", &window));
    }
    RECT button{};
    {
      MainLockGuard lock(*app);
      button = app->map.popup.buttons[0];
    }
    const AirspaceShape* shape = Shape(second.name);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(SwitchedOffUntil(*shape), 0u);
    Tap(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return SwitchedOffUntil(*shape) != 0; })) << second.name << " still on";
    EXPECT_TRUE(PopupText().empty());
    EXPECT_TRUE(Played(u"Splat.wav"));
    // The held text that waited takes the status line now.
    {
      MainLockGuard lock(*app);
      EXPECT_EQ(app->map.popup.kind, kPopupStatusLine);
      EXPECT_EQ(std::u16string(app->map.popup.text ? app->map.popup.text : u""), u"Optimizing OLC...");
    }
    ClearStatusText(*app, true);
  }
};

TEST_F(AirspacePopupInFlight, StaysOpenThroughTheFixesAndItsButtonSwitchesTheAreaOffAt240x320) {
  Run(ce::display::kPortrait);
}

TEST_F(AirspacePopupInFlight, StaysOpenThroughTheFixesAndItsButtonSwitchesTheAreaOffAt480x640) {
  Run(ce::display::kVga);
}

}  // namespace
