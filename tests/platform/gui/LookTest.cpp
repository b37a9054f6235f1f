// Colours, font faces and dialog units.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/gui/Colours.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/PrintDevices.h"
#include "support/TempDir.h"

namespace {

TEST(Colours, ColourReferencesRoundTrip) {
  struct Case { std::uint32_t ref; int r, g, b; };
  const Case cases[] = {{0x000000, 0, 0, 0}, {0x0000FF, 255, 0, 0}, {0x00FF00, 0, 255, 0},
                        {0xFF0000, 0, 0, 255}, {0x123456, 0x56, 0x34, 0x12}, {0xFFFFFF, 255, 255, 255}};
  for (const auto& c : cases) {
    const QColor q = gui::fromColorRef(c.ref);
    EXPECT_EQ(q, QColor(c.r, c.g, c.b)) << std::hex << c.ref;
    EXPECT_EQ(gui::toColorRef(q), c.ref);
  }
  EXPECT_EQ(gui::fromColorRef(0xAB0000FFu), QColor(255, 0, 0));  // the top byte is not a colour
}

double luminance(const QColor& c) {
  auto lin = [](double v) { v /= 255; return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Colours, TheNumberedPairsStayReadable) {
  using gui::StandardColour;
  // Text colour on background colour, as the dialogs pair them.
  EXPECT_GE(contrast(gui::standardColour(StandardColour::Blue), gui::standardColour(StandardColour::White)), 7.0);
  EXPECT_GE(contrast(gui::standardColour(StandardColour::White), gui::standardColour(StandardColour::Red)), 7.0);
  EXPECT_EQ(gui::standardColour(99), QColor(0, 0, 0));
  EXPECT_EQ(gui::standardColour(4), gui::standardColour(StandardColour::Red));
}

TEST(Fonts, WindowsFacesMapToTheSystemFamilies) {
  struct Case { const char* stored; QString face; };
  const Case cases[] = {{"MS Sans Serif", "Sans Serif"}, {"MS Shell Dlg", "Sans Serif"},
                        {"Microsoft Sans Serif", "Sans Serif"}, {"Arial", "Sans Serif"},
                        {"arial ", "Sans Serif"}, {"Courier", gui::monospaceFace()},
                        {"Courier New", gui::monospaceFace()}, {"DejaVu Serif", "DejaVu Serif"},
                        {"Times Roman", "Times"}, {"Helvetica", "Helvetica"},
                        {" sistema", QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()}};
  for (const auto& c : cases) EXPECT_EQ(gui::systemFace(c.stored), c.face) << c.stored;
  // A stock font's name stored as a face prints in that stock font's family.
  for (int stock : {7, 15}) {
    ui::PrintFont nombrada;
    nombrada.face = ui::stockPrintFont(stock).name;
    nombrada.height = -100;
    ui::PrintFont deStock;
    deStock.stock = stock;
    EXPECT_EQ(gui::printFont(nombrada, 600).family(), gui::printFont(deStock, 600).family()) << nombrada.face;
  }
  const QFont mono = gui::makeFont("Courier", 10, true, true);
  EXPECT_EQ(mono.styleHint(), QFont::TypeWriter);
  EXPECT_EQ(mono.pointSize(), 10);
  EXPECT_TRUE(mono.bold());
  EXPECT_TRUE(mono.italic());
  // What the system really gives for each family, on whatever font set it
  // has: Courier is fixed-pitch whenever any installed face is.
  const QStringList families = QFontDatabase::families();
  const bool anyFixed = std::any_of(families.begin(), families.end(),
                                   [](const QString& f) { return QFontDatabase::isFixedPitch(f); });
  if (anyFixed) {
    EXPECT_TRUE(QFontInfo(mono).fixedPitch()) << QFontInfo(mono).family().toStdString();
  }
  EXPECT_FALSE(QFontInfo(gui::makeFont("MS Sans Serif", 8)).fixedPitch());
  // A face metric-compatible with Courier wins when installed.
  for (const char* f : {"Liberation Mono", "Nimbus Mono PS"})
    if (families.contains(f) && QFontDatabase::isFixedPitch(f)) {
      EXPECT_EQ(gui::monospaceFace(), QString(f));
      break;
    }
}

// Another font set: one whose "monospace" is a proportional face, as with
// the Noto fonts, where Courier once came out proportional. The test above
// runs again in a child under that set.
TEST(Fonts, CourierStaysFixedPitchWhereTheDesktopsMonospaceIsNot) {
  if (qEnvironmentVariableIsSet("FONTCONFIG_FILE")) GTEST_SKIP() << "already under a font set of its own";
  testsupport::TempDir dir;
  const std::string conf = dir.write("fonts.conf", R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test qual="any" name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FONTCONFIG_FILE", QString::fromStdString(conf));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Fonts.WindowsFacesMapToTheSystemFamilies"});
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

TEST(Fonts, LoadWinFontTakesALogicalFontDescription) {
  // A negative height is the character height in pixels.
  const QFont f = gui::LOADWINFONT("MS Sans Serif", -11, true, false, true);
  EXPECT_EQ(f.pixelSize(), 11);
  EXPECT_TRUE(f.bold());
  EXPECT_FALSE(f.italic());
  EXPECT_TRUE(f.underline());
  EXPECT_FALSE(f.strikeOut());
  EXPECT_EQ(f.family(), QStringLiteral("Sans Serif"));
  // A face name longer than 31 characters is cut there.
  const std::string larga = "Una cara de letra con un nombre muy largo";
  EXPECT_EQ(gui::LOADWINFONT(larga, -10, false, false, false).family(), QString::fromStdString(larga.substr(0, 31)));
  EXPECT_GT(gui::LOADWINFONT("Arial", 0, false, false, false).pointSizeF(), 0) << "0: the default size";
}

TEST(DialogUnits, FollowTheDialogFontsAverageWidthAndHeight) {
  const QFont font = gui::makeFont("MS Shell Dlg", 8);
  const gui::DialogUnits u = gui::DialogUnits::of(font);
  const QFontMetrics fm(font);
  ASSERT_GT(u.charWidth, 0);
  EXPECT_EQ(u.charHeight, fm.height());
  EXPECT_EQ(u.x(4), u.charWidth);
  EXPECT_EQ(u.y(8), u.charHeight);
  EXPECT_EQ(u.x(242), (242 * u.charWidth * 2 + 4) / 8);  // nearest, halves up
  const QRect r = u.rect(87, 73, 67, 12);
  EXPECT_EQ(r, QRect(u.x(87), u.y(73), u.x(67), u.y(12)));
  // A bigger font gives a bigger dialog.
  EXPECT_GT(gui::DialogUnits::of(gui::makeFont("MS Shell Dlg", 16)).x(100), u.x(100));
}

}  // namespace
