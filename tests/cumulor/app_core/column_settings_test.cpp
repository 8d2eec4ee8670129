// The task lists' columns in the settings document: chosen contents and widths written, read back
// after a restart; the desktop document leaves the leg and point list columns alone but brings
// the content widths; stored values outside their range show as their defaults.
#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "cumulor/app/base/xml_reader.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/data/task/task_columns.h"
#include "platform/display/display.h"

namespace {

using namespace cumulor;

class ColumnSettings : public cumulor_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ResetKeptSettings();
  }
  void TearDown() override {
    ResetKeptSettings();
    AppTest::TearDown();
  }
  void Apply(const std::string& text, std::int32_t mode) {
    XmlNode top = XmlNode::ConstructTop();
    ASSERT_EQ(XmlParseBytes(text.data(), static_cast<std::int32_t>(text.size()), top), kXmlParsed);
    ApplySettingsDocument(*app, *top.Child(0), mode);
  }
  // A block of 32-bit values as the document writes it: its text, and its element.
  static std::string BlockText(std::initializer_list<std::uint32_t> values) {
    std::string text = std::to_string(values.size() * 4);
    for (std::uint32_t v : values)
      for (int b = 0; b < 4; ++b) text += "," + std::to_string((v >> (8 * b)) & 0xFF);
    return text;
  }
  static std::string Block(const char* name, std::initializer_list<std::uint32_t> values) {
    return "<" + std::string(name) + ">" + BlockText(values) + "</" + name + ">";
  }
  // The text of an element of the settings document as it would be written now.
  std::string Written(const char* name) const {
    XmlNode top = XmlNode::ConstructTop();
    BuildSettingsDocument(*app, top);
    const XmlNode* element = top.Child(0) ? top.Child(0)->FindChild(name) : nullptr;
    return element && element->GetText() ? element->GetText() : "";
  }
};

TEST_F(ColumnSettings, ChosenColumnsAndWidthsReadBackAfterARestart) {
  EXPECT_EQ(LegColumnContent(0), kLegCode);
  EXPECT_EQ(LegColumnContent(2), kLegTaskDistance);
  EXPECT_EQ(LegColumnContent(7), kLegNothing);
  EXPECT_EQ(LegContentWidth(kLegName), 84);
  EXPECT_EQ(LegContentWidth(kLegNothing), 24);
  EXPECT_EQ(PointListColumnWidth(3), 144);

  SetLegColumnContent(1, kLegArrival);
  SetLegColumnContent(7, kLegCourseMagnetic);
  SetLegColumnContent(6, 11);  // not a content: nothing changes
  SetLegColumnContent(8, kLegName);
  Apply("<Settings>" + Block("ColumnsTsk", {61, 85, 62, 63, 73, 74, 75, 76, 64, 65, 25}) +
            Block("ColumnsBr", {70, 50, 55, 150}) + "</Settings>",
        kSettingsMain);
  ASSERT_EQ(SaveSettingsFile(*app, nullptr, nullptr), 1);

  ResetKeptSettings();
  EXPECT_EQ(LegColumnContent(1), kLegName);
  ASSERT_EQ(LoadSettingsFile(*app, (app->dataFolder.Get() + u"\\KV_SETTINGS.xml").c_str(), kSettingsMain), 0);
  const std::int32_t contents[kLegColumns] = {0, kLegArrival, 5, 4, 9, 7, 10, kLegCourseMagnetic};
  for (std::int32_t c = 0; c < kLegColumns; ++c) EXPECT_EQ(LegColumnContent(c), contents[c]) << c;
  const std::int32_t widths[kLegContents] = {61, 85, 62, 63, 73, 74, 75, 76, 64, 65, 25};
  for (std::int32_t c = 0; c < kLegContents; ++c) EXPECT_EQ(LegContentWidth(c), widths[c]) << c;
  EXPECT_EQ(PointListColumnWidth(0), 70);
  EXPECT_EQ(PointListColumnWidth(3), 150);

  // From the desktop only the content widths are taken.
  ResetKeptSettings();
  Apply("<Settings>" + Block("Columns", {1, 1, 1, 1, 1, 1, 1, 1}) + Block("ColumnsBr", {9, 9, 9, 9}) +
            Block("ColumnsTsk", {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}) + "</Settings>",
        kSettingsDesktop);
  EXPECT_EQ(LegColumnContent(0), kLegCode);
  EXPECT_EQ(PointListColumnWidth(0), 72);
  EXPECT_EQ(LegContentWidth(kLegCode), 30);
}

// On 480 x 640 a document holds the widths as that screen's pixels, as one written there always
// has: a profile or a settings document from before keeps its columns as wide as they were (the
// lists show the widths here twice as wide), and is written back with the same pixels. An odd
// pixel width is rounded up to the screen's next; a value out of range stays as it was.
TEST_F(ColumnSettings, DocumentsOnTheLargeScreenHoldItsPixels) {
  ASSERT_TRUE(ce::display::SetScreenSize(ce::display::kVga));
  for (const std::int32_t mode : {kSettingsMain, kSettingsProfile}) {
    SCOPED_TRACE(mode);
    ResetKeptSettings();
    Apply("<Settings>" + Block("ColumnsTsk", {108, 156, 108, 108, 108, 120, 121, 120, 1001, 0xFFFFFFFF, 144}) +
              Block("ColumnsBr", {96, 84, 72, 240}) + "</Settings>",
          mode);
    const std::int32_t widths[kLegContents] = {54, 78, 54, 54, 54, 60, 61, 60, 60, 60, 72};
    for (std::int32_t c = 0; c < kLegContents; ++c) EXPECT_EQ(LegContentWidth(c), widths[c]) << c;
    const std::int32_t list[kPointListColumns] = {48, 42, 36, 120};
    for (std::int32_t c = 0; c < kPointListColumns; ++c) EXPECT_EQ(PointListColumnWidth(c), list[c]) << c;
    EXPECT_EQ(Written("ColumnsTsk"), BlockText({108, 156, 108, 108, 108, 120, 122, 120, 1001, 0xFFFFFFFF, 144}));
    EXPECT_EQ(Written("ColumnsBr"), BlockText({96, 84, 72, 240}));
  }
  // The widths set for this screen at start are written as its pixels.
  ResetKeptSettings();
  SetHighResolutionColumnWidths();
  EXPECT_EQ(Written("ColumnsTsk"), BlockText({108, 156, 108, 108, 108, 120, 120, 120, 108, 120, 144}));
  EXPECT_EQ(Written("ColumnsBr"), BlockText({96, 84, 72, 240}));

  // On 240 x 320 the widths are the pixels.
  ASSERT_TRUE(ce::display::SetScreenSize(ce::display::kPortrait));
  ResetKeptSettings();
  Apply("<Settings>" + Block("ColumnsTsk", {61, 85, 62, 63, 73, 74, 75, 76, 64, 65, 25}) + "</Settings>", kSettingsMain);
  EXPECT_EQ(LegContentWidth(kLegName), 85);
  EXPECT_EQ(Written("ColumnsTsk"), BlockText({61, 85, 62, 63, 73, 74, 75, 76, 64, 65, 25}));
}

TEST_F(ColumnSettings, StoredValuesOutsideTheirRangeShowAsDefaults) {
  Apply("<Settings>" + Block("Columns", {0, 11, 0xFFFFFFFF, 4, 9, 7, 10, 0x01020304}) +
            Block("ColumnsTsk", {60, 0xFFFFFFFF, 1001, 0, 72, 72, 72, 72, 60, 60, 24}) +
            Block("ColumnsBr", {72, 0x80000000, 60, 144}) + "</Settings>",
        kSettingsMain);
  EXPECT_EQ(LegColumnContent(1), kLegNothing);
  EXPECT_EQ(LegColumnContent(2), kLegNothing);
  EXPECT_EQ(LegColumnContent(3), kLegDistance);
  EXPECT_EQ(LegColumnContent(7), kLegNothing);
  EXPECT_EQ(LegContentWidth(kLegName), 84);
  EXPECT_EQ(LegContentWidth(kLegCourseTrue), 60);
  EXPECT_EQ(LegContentWidth(kLegCourseMagnetic), 0);  // a hidden column is a width like any other
  EXPECT_EQ(PointListColumnWidth(1), 60);
  EXPECT_EQ(LegContentWidth(-1), 0);
  EXPECT_EQ(LegContentWidth(kLegContents), 0);
  EXPECT_EQ(std::u16string(LegContentTitle(kLegNothing)), u"");
  EXPECT_EQ(std::u16string(LegContentChooserText(kLegArrival)), u"Arrival Time ETA");
  EXPECT_EQ(std::u16string(LegContentTitle(12)), u"");
}

}  // namespace
