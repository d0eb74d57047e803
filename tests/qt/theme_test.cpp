// The window under a desktop theme: a theme's font does not reach the fixed layout, and on a dark
// palette every text stays readable on what lies behind it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <map>
#include <string>

#include "live_window.h"
#include "qt/look.h"
#include "qt/widgets.h"

namespace quorvel::qt {
namespace {

// Fixes the scale the other tests measure with: from 1 for equal colours up to 21 for black on
// white. The ratio does not depend on which colour is the text, so swapping the arguments must
// give the same value.
TEST(Contrast, KnownPairs) {
    struct Row {
        QColor a;
        QColor b;
        double ratio;
    };
    // The last two rows differ by one step per channel and lie on either side of
    // kReadableContrast: 4.496 must fail and 4.539 must pass. Rounded to one decimal, both would
    // read 4.5 and the difference would vanish.
    const Row rows[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0x80, 0x80, 0x80), Qt::white, 3.95},
        {QColor(0x80, 0x80, 0x80), Qt::black, 5.32},
        {QColor(0x80, 0x00, 0x00), QColor(0x42, 0x42, 0x45), 1.09},
        {QColor(0x18, 0x18, 0x18), QColor(0x80, 0x80, 0x80), 4.496},
        {QColor(0x17, 0x17, 0x17), QColor(0x80, 0x80, 0x80), 4.539},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(contrastRatio(r.a, r.b), r.ratio, 0.01) << r.a.name().toStdString();
        EXPECT_DOUBLE_EQ(contrastRatio(r.a, r.b), contrastRatio(r.b, r.a));
    }
    // Just under the line is under it: nothing is rounded before the comparison.
    EXPECT_LT(contrastRatio(QColor(0x18, 0x18, 0x18), QColor(0x80, 0x80, 0x80)), kReadableContrast);
    EXPECT_GE(contrastRatio(QColor(0x17, 0x17, 0x17), QColor(0x80, 0x80, 0x80)), kReadableContrast);
}

// A colour as the screen shows it: 8 bits a channel.
QColor drawn(const QColor& color) {
    // QColor keeps more than 8 bits a channel, and name() writes "#rrggbb". Going through that
    // string drops the extra precision, so a colour that reaches the limit only before rounding is
    // not counted as readable.
    return QColor::fromString(color.name());
}

// readableOn has two duties: return a colour that already reads exactly as it came, and otherwise
// find one that reads on all the backgrounds given.
TEST(ReadableOn, KeepsWhatReadsAndMendsWhatDoesNot) {
    const QColor dark(0x42, 0x42, 0x45);
    const QColor grey(0x80, 0x80, 0x80);
    struct Row {
        QColor text;
        // One text colour has to serve the whole list. The maroon row has two backgrounds, and a
        // colour that reads on just one of them fails.
        std::vector<QColor> behind;
        bool unchanged;
    };
    const Row rows[] = {
        {Qt::white, {dark}, true},
        {QColor(0, 0, 0x80), {Qt::white}, true},
        {QColor(0, 0, 0x80), {dark}, false},  // navy link on a dark window
        {QColor(0x80, 0, 0), {dark, QColor(0x22, 0x20, 0x20)}, false},  // maroon link
        {QColor(0x3d, 0x3d, 0x3d), {grey}, false},  // dark base colour on the strip's grey
        {Qt::white, {grey}, false},                 // white reaches 3.95 only: goes dark
        {grey, {dark}, false},                      // a greyed-out label on a dark window
    };
    for (const Row& r : rows) {
        const QColor mended = readableOn(r.text, r.behind);
        for (const QColor& background : r.behind) {
            // Measured on the rounded colour, since rounding to 8 bits can push a result that sits
            // right at the limit below it.
            EXPECT_GE(contrastRatio(drawn(mended), background), kReadableContrast)
                << r.text.name().toStdString() << " on " << background.name().toStdString();
        }
        // Exact equality, not closeness: white on the dark grey must come back as the same white,
        // while white on mid grey, at 3.95, must not.
        EXPECT_EQ(mended == r.text, r.unchanged) << r.text.name().toStdString();
        // Greys are left out because they have no hue to keep. The tolerance of 2 degrees allows
        // for rounding when a changed lightness is turned back into RGB.
        if (r.text.hslSaturation() > 0 && !r.unchanged) {
            EXPECT_NEAR(mended.hslHue(), r.text.hslHue(), 2) << "a link keeps its hue";
        }
    }
}

// A dark scheme as a desktop theme sets it (the colours of qt6ct's "darker" scheme, all three
// groups).
QPalette darkPalette() {
    QPalette p;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::WindowText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Button, QColor(0x42, 0x42, 0x45)},
        {QPalette::Light, QColor(0x97, 0x97, 0x97)},
        {QPalette::Midlight, QColor(0x5e, 0x5c, 0x5b)},
        {QPalette::Dark, QColor(0x30, 0x2f, 0x2e)},
        {QPalette::Mid, QColor(0x4a, 0x49, 0x47)},
        {QPalette::Text, QColor(0xff, 0xff, 0xff)},
        {QPalette::BrightText, QColor(0xff, 0xff, 0xff)},
        {QPalette::ButtonText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Base, QColor(0x3d, 0x3d, 0x3d)},
        {QPalette::Window, QColor(0x22, 0x20, 0x20)},
        {QPalette::Shadow, QColor(0xe7, 0xe4, 0xe0)},
        {QPalette::Highlight, QColor(0x12, 0x60, 0x8a)},
        {QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9)},
        {QPalette::Link, QColor(0x09, 0x86, 0xd3)},
        {QPalette::LinkVisited, QColor(0xa7, 0x0b, 0x06)},
    };
    // All three groups get the same colours first, and the disabled text roles are overwritten
    // afterwards. In the opposite order this loop would wipe out the greyed text.
    for (const auto& [role, color] : roles) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, color);
    }
    // Out of use: mid grey text, 2.5:1 on the buttons.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

// The colour a widget's text is drawn in and the colour behind it.
struct TextPair {
    QColor text;
    QColor background;
};

std::optional<TextPair> textPairAsSet(const QWidget& w);

// A control out of use draws with the disabled colours; the screen shows 8 bits a channel.
std::optional<TextPair> textPairOf(const QWidget& w) {
    // Both colours are rounded, so the contrast measured is the one on screen. A widget without
    // text of its own stays empty.
    auto pair = textPairAsSet(w);
    if (pair)
        pair = TextPair{drawn(pair->text), drawn(pair->background)};
    return pair;
}

// Works out which palette roles a widget draws with from its type; the first branch that matches
// decides. Fields and buttons bring their own background, labels and the like show what lies
// behind them, and any other widget gives nullopt and is not measured.
std::optional<TextPair> textPairAsSet(const QWidget& w) {
    const QPalette::ColorGroup g = w.isEnabled() ? QPalette::Active : QPalette::Disabled;
    QPalette p = w.palette();
    p.setCurrentColorGroup(g);
    // A widget that does not fill its own area shows its parent's, so the walk goes up to the
    // first one that fills or to the window. The colour comes from that ancestor's palette, but in
    // the group of the widget asked about.
    const auto behind = [&w, g] {
        for (const QWidget* at = &w; at != nullptr; at = at->parentWidget()) {
            if (at->autoFillBackground() || at->isWindow())
                return at->palette().color(g, at->backgroundRole());
        }
        return QColor();
    };
    // A group frame clears the place of its caption with the window colour.
    if (dynamic_cast<const GroupFrame*>(&w) != nullptr)
        return TextPair{p.color(g, QPalette::WindowText), p.color(g, QPalette::Window)};
    if (dynamic_cast<const BevelPanel*>(&w) != nullptr)
        return TextPair{p.color(g, QPalette::WindowText), behind()};
    // Text fields paint Base under their text, so the colour of the page around them does not
    // matter.
    if (dynamic_cast<const QLineEdit*>(&w) != nullptr || dynamic_cast<const QPlainTextEdit*>(&w) ||
        dynamic_cast<const QAbstractSpinBox*>(&w) != nullptr)
        return TextPair{p.color(g, QPalette::Text), p.color(g, QPalette::Base)};
    // Has to come before the QAbstractButton branch: a QPushButton is one too and would otherwise
    // be measured against the page behind it instead of its own face.
    if (dynamic_cast<const QPushButton*>(&w) != nullptr || dynamic_cast<const QComboBox*>(&w))
        return TextPair{p.color(g, QPalette::ButtonText), p.color(g, QPalette::Button)};
    // The role is asked of the widget and not assumed, because a label can be set to draw its text
    // in a role other than WindowText.
    if (dynamic_cast<const QLabel*>(&w) != nullptr || dynamic_cast<const QAbstractButton*>(&w) ||
        dynamic_cast<const QGroupBox*>(&w) != nullptr || dynamic_cast<const QTabBar*>(&w))
        return TextPair{p.color(g, w.foregroundRole()), behind()};
    return std::nullopt;
}

// Names a widget in a failure message by class, object name and caption; widgets that are neither
// label nor button get empty quotes.
std::string describe(const QWidget& w) {
    return w.metaObject()->className() + std::string(" ") + w.objectName().toStdString() + " \"" +
           [&w] {
               if (const auto* label = dynamic_cast<const QLabel*>(&w))
                   return label->text().toStdString();
               if (const auto* button = dynamic_cast<const QAbstractButton*>(&w))
                   return button->text().toStdString();
               return std::string();
           }() +
           "\"";
}

// Runs the live window under the dark palette from its creation on. The application's palette is
// shared by all tests in the process, so the old one is saved first and put back only once the
// window is down.
class DarkTheme : public test::LiveWindow {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(darkPalette());
        LiveWindow::SetUp();
    }
    void TearDown() override {
        LiveWindow::TearDown();
        QApplication::setPalette(saved_);
    }
    // Every widget of both windows, each page built.
    std::vector<QWidget*> everyWidget() {
        // Each page is shown and the event loop run before the widgets are collected, so that what
        // a page creates or restyles on showing is included.
        for (std::size_t page = 0; page < 3; ++page) {
            showPage(page);
            runLoopBriefly();
        }
        std::vector<QWidget*> all;
        for (QWidget* window : {&session->mainWindow(), &session->aboutWindow()}) {
            // findChildren goes through all levels below the window but leaves out the window
            // itself, so it is added by hand.
            all.push_back(window);
            for (QWidget* child : window->findChildren<QWidget*>())
                all.push_back(child);
        }
        return all;
    }

private:
    QPalette saved_;
};

TEST_F(DarkTheme, EveryTextReadsOnItsBackground) {
    int measured = 0;
    int disabled = 0;
    for (QWidget* w : everyWidget()) {
        const auto pair = textPairOf(*w);
        // Widgets that draw no text have nothing to measure and do not count towards the total
        // below.
        if (!pair)
            continue;
        ++measured;
        disabled += w->isEnabled() ? 0 : 1;
        EXPECT_GE(contrastRatio(pair->text, pair->background), kReadableContrast)
            << describe(*w) << ": " << pair->text.name().toStdString() << " on "
            << pair->background.name().toStdString();
    }
    // Without these two counts the test would also pass if the walk found nothing, or only enabled
    // widgets.
    EXPECT_GT(measured, 50) << "the walk reached the widgets";
    EXPECT_GT(disabled, 0) << "and the controls out of use (Kraze mode greys out ColdNight's)";
}

// Names the three texts whose colours do not simply follow the theme, so that a failure points
// straight at them. The general test above would skip a missing widget silently; here it stops the
// test.
TEST_F(DarkTheme, TheStripAndTheLinksInParticular) {
    struct Case {
        const forms::Control* control;
        const char* what;
    };
    auto& about = this->about();
    session->aboutWindow();
    const Case cases[] = {{&form().ToolTip, "status strip"},
                          {&about.Label2, "mail link"},
                          {&about.Label6, "web link"}};
    for (const Case& c : cases) {
        QWidget* w = widgetOf(*c.control);
        ASSERT_NE(w, nullptr) << c.what;
        const auto pair = textPairOf(*w);
        // The optional must hold a value before it is dereferenced below.
        ASSERT_TRUE(pair) << c.what;
        EXPECT_GE(contrastRatio(pair->text, pair->background), kReadableContrast)
            << c.what << ": " << pair->text.name().toStdString() << " on "
            << pair->background.name().toStdString();
    }
}

using LightDesktop = test::LiveWindow;

// The counterpart to the dark tests: where the fixed colours already read, they must appear
// exactly, navy and maroon for the links. The strip is compared with the palette's current Base,
// since its text colour is taken from there and is no constant.
TEST_F(LightDesktop, FixedColoursAreUsedAsTheyAre) {
    session->aboutWindow();
    struct Case {
        const forms::Control* control;
        QColor text;
    };
    const Case cases[] = {{&about().Label2, QColor(0, 0, 0x80)},
                          {&about().Label6, QColor(0x80, 0, 0)},
                          {&form().ToolTip, QApplication::palette().color(QPalette::Base)}};
    for (const Case& c : cases) {
        const QWidget* w = widgetOf(*c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->palette().color(QPalette::Active, w->foregroundRole()), c.text)
            << c.control->name();
    }
}

TEST_F(LightDesktop, ColoursFollowAPaletteSwitchedWhileRunning) {
    session->aboutWindow();
    const QPalette light = QApplication::palette();
    // A function and not a stored value, because the widget's palette changes twice during the
    // test and has to be read afresh each time.
    const auto linkColour = [this] {
        const QWidget* w = widgetOf(about().Label2);
        return w->palette().color(QPalette::Active, w->foregroundRole());
    };
    QApplication::setPalette(darkPalette());
    // Gives widgets the chance to handle the palette change before their colours are read.
    runLoopBriefly();
    // The background is the Button colour from darkPalette.
    EXPECT_GE(contrastRatio(linkColour(), QColor(0x42, 0x42, 0x45)), kReadableContrast)
        << linkColour().name().toStdString();
    const auto strip = textPairOf(*widgetOf(form().ToolTip));
    ASSERT_TRUE(strip);
    EXPECT_GE(contrastRatio(strip->text, strip->background), kReadableContrast);
    // Puts the shared palette back and is the second half of the test as well. Navy can return
    // only if the colour is worked out from the original again; mending the already mended one
    // would leave it light.
    QApplication::setPalette(light);
    runLoopBriefly();
    EXPECT_EQ(linkColour(), QColor(0, 0, 0x80)) << "back on the light palette, navy again";
}

// Records every widget's font, changes the application font, and expects no widget to have moved.
// The layout is fixed, so larger letters would no longer fit their places.
TEST_F(LightDesktop, AThemesFontDoesNotReachTheLayout) {
    for (std::size_t page = 0; page < 3; ++page)
        showPage(page);
    session->aboutWindow();
    // The fonts are held by value, so the entries keep the old state whatever happens to the
    // widgets later.
    std::vector<std::pair<QWidget*, QFont>> before;
    for (QWidget* window : {&session->mainWindow(), &session->aboutWindow()}) {
        before.emplace_back(window, window->font());
        for (QWidget* child : window->findChildren<QWidget*>())
            before.emplace_back(child, child->font());
    }
    // What a platform theme does once the event loop runs: a new application font.
    const QFont saved = QApplication::font();
    // Family, size and slant are all changed, so each of them would show in a widget that inherits
    // the application font. The font need not be installed, since font() reports what was
    // requested.
    QFont themeFont(QStringLiteral("DejaVu Sans"));
    themeFont.setPixelSize(24);
    themeFont.setItalic(true);
    QApplication::setFont(themeFont);
    runLoopBriefly();
    for (const auto& [w, font] : before) {
        EXPECT_EQ(w->font().families().join(',').toStdString(),
                  font.families().join(',').toStdString())
            << describe(*w);
        EXPECT_EQ(w->font().pixelSize(), font.pixelSize()) << describe(*w);
        // Compared with false and not with the recorded font: no widget is meant to be italic in
        // the first place.
        EXPECT_EQ(w->font().italic(), false) << describe(*w);
        EXPECT_EQ(w->font().bold(), font.bold()) << describe(*w);
    }
    // The application font outlives this test, so later tests in the process would otherwise start
    // with the 24-pixel one.
    QApplication::setFont(saved);
}

}  // namespace
}  // namespace quorvel::qt
