// Title bars the program draws itself, where the desktop draws none: what each window offers,
// the room they take, and what a click on them does.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "live_window.h"
#include "qt/title_bar.h"

namespace quorvel::qt::test {
namespace {

// The strips that size a window (the class has no meta-object of its own for findChildren).
std::vector<ResizeEdge*> edgesOf(const QWidget& window) {
    std::vector<ResizeEdge*> edges;
    for (QObject* child : window.children()) {
        if (auto* edge = dynamic_cast<ResizeEdge*>(child))
            edges.push_back(edge);
    }
    return edges;
}

// Every window made while it lives gets a title bar of the program's own.
class OwnTitleBars : public ::testing::Test {
protected:
    void SetUp() override { drawOwnTitleBars(true); }
    void TearDown() override { drawOwnTitleBars(false); }

    // Clicks the middle of a part of the bar.
    static void click(TitleBar& bar, QStyle::SubControl part) {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.partRect(part).center());
    }
};

TEST_F(OwnTitleBars, AMessageBoxGetsOneWithItsTitleInFullAndCloseAlone) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvel"),
                    QStringLiteral("'five' is not a valid integer value."), QMessageBox::Ok);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    TitleBar* bar = titleBarOf(box);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttons(), QStyle::SC_TitleBarCloseButton);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, box.width(), bar->height()));
    EXPECT_EQ(box.contentsRect().top(), bar->height());
    const QRect label = bar->partRect(QStyle::SC_TitleBarLabel);
    EXPECT_GE(label.width(), bar->fontMetrics().horizontalAdvance(box.windowTitle()));
    // The box's own content lies below the bar.
    for (QWidget* child : box.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != bar && child->isVisible()) {
            EXPECT_GE(child->y(), bar->height()) << child->metaObject()->className();
        }
    }
    // It fits itself to its text: nothing sizes it by hand.
    QCoreApplication::processEvents();
    for (const ResizeEdge* edge : edgesOf(box))
        EXPECT_FALSE(edge->isVisible()) << int(edge->edges());
    click(*bar, QStyle::SC_TitleBarCloseButton);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(OwnTitleBars, EachWindowIsOfferedOnlyWhatItDoes) {
    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        bool fixedSize;
        bool modal;
        QStyle::SubControls buttons;
    };
    const Case cases[] = {
        {"a window the user may size", Qt::Window, false, false,
         QStyle::SC_TitleBarMinButton | QStyle::SC_TitleBarMaxButton |
             QStyle::SC_TitleBarCloseButton},
        {"a window of a fixed size", Qt::Window, true, false,
         QStyle::SC_TitleBarMinButton | QStyle::SC_TitleBarCloseButton},
        {"a modal window", Qt::Window, false, true,
         QStyle::SC_TitleBarMaxButton | QStyle::SC_TitleBarCloseButton},
        {"a dialog", Qt::Dialog, false, false, QStyle::SC_TitleBarCloseButton},
        {"a dialog with a title alone", Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         true, false, QStyle::SC_None},
    };
    for (const Case& c : cases) {
        QWidget window(nullptr, c.flags);
        window.setWindowTitle(QString::fromLatin1(c.name));
        if (c.fixedSize)
            window.setFixedSize(300, 200);
        else
            window.resize(300, 200);
        if (c.modal)
            window.setWindowModality(Qt::ApplicationModal);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        TitleBar* bar = titleBarOf(window);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->buttons(), c.buttons) << c.name;
        // Room for the bar above the content the window was made for.
        EXPECT_EQ(window.contentsRect(), QRect(0, bar->height(), 300, 200)) << c.name;
        // Strips along its edges size it where it may be sized.
        const std::vector<ResizeEdge*> edges = edgesOf(window);
        EXPECT_EQ(std::count_if(edges.begin(), edges.end(),
                                [](const ResizeEdge* edge) { return edge->isVisible(); }),
                  c.fixedSize ? 0 : 5)
            << c.name;
    }
}

TEST_F(OwnTitleBars, ItsButtonsMinimizeMaximizeRestoreAndClose) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TitleBar& bar = *titleBarOf(window);

    click(bar, QStyle::SC_TitleBarMaxButton);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(bar.buttons() & QStyle::SC_TitleBarNormalButton);
    EXPECT_FALSE(bar.buttons() & QStyle::SC_TitleBarMaxButton);
    EXPECT_EQ(bar.width(), window.width());  // the bar follows the window's size
    click(bar, QStyle::SC_TitleBarNormalButton);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(bar.width(), window.width());

    // A double click on the title does what the maximize button does.
    QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.partRect(QStyle::SC_TitleBarLabel).center());
    EXPECT_TRUE(window.isMaximized());
    window.showNormal();

    // A press taken off its button before the release does nothing.
    const QPoint close = bar.partRect(QStyle::SC_TitleBarCloseButton).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, close);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.partRect(QStyle::SC_TitleBarLabel).center());
    EXPECT_TRUE(window.isVisible());

    click(bar, QStyle::SC_TitleBarMinButton);
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    click(bar, QStyle::SC_TitleBarCloseButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(OwnTitleBars, AWindowTheUserMaySizeIsSizedFromItsSidesAndBottomOutsideItsControls) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto at = [&](const QPoint& place) {
        auto* edge = dynamic_cast<ResizeEdge*>(window.childAt(place));
        return edge != nullptr ? edge->edges() : Qt::Edges();
    };
    const int width = window.width();
    const int height = window.height();
    for (int inside = 0; inside < TitleBar::kEdge; ++inside) {
        EXPECT_EQ(at(QPoint(inside, 100)), Qt::LeftEdge) << inside;
        EXPECT_EQ(at(QPoint(width - 1 - inside, 100)), Qt::RightEdge) << inside;
        EXPECT_EQ(at(QPoint(150, height - 1 - inside)), Qt::BottomEdge) << inside;
    }
    EXPECT_EQ(at(QPoint(TitleBar::kEdge, 100)), Qt::Edges());
    // The corners, as an L along both edges.
    EXPECT_EQ(at(QPoint(width - 1, height - 1)), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(at(QPoint(width - 1, height - 12)), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(at(QPoint(width - 12, height - 1)), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(at(QPoint(width - 12, height - 12)), Qt::Edges());
    EXPECT_EQ(at(QPoint(0, height - 1)), Qt::LeftEdge | Qt::BottomEdge);
    // Nothing of the controls is taken from the pointer.
    const QRect fieldPlace = field->geometry();
    for (const QPoint& corner : {fieldPlace.topLeft(), fieldPlace.bottomRight()})
        EXPECT_EQ(window.childAt(corner), field);
    // The strips go while the window fills the screen.
    window.showMaximized();
    for (const ResizeEdge* edge : edgesOf(window))
        EXPECT_FALSE(edge->isVisible());
}

TEST_F(OwnTitleBars, AWindowOfAFixedSizeIsNotMaximizedByADoubleClick) {
    QWidget window;
    window.setFixedSize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TitleBar& bar = *titleBarOf(window);
    QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.partRect(QStyle::SC_TitleBarLabel).center());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.size(), QSize(300, 200 + bar.height()));
}

// The program's own windows, placed control by control, with and without a title bar of ours.
class OwnTitleBarsOnTheProgram : public ::testing::Test {
protected:
    struct Shown {
        QSize mainSize;
        std::map<std::string, QPoint> places;  // each control's widget in its window
        QStyle::SubControls mainButtons = QStyle::SC_None;
        QStyle::SubControls aboutButtons = QStyle::SC_None;
        bool aboutHasBar = false;
        int barHeight = 0;
    };

    Shown show(bool ownBars) {
        drawOwnTitleBars(ownBars);
        Shown shown;
        Session session(shell_, AboutContacts{"me@example.org", "42", "http://example.org/",
                                              "http://bots.example.org/"});
        session.showMainWindow();
        QWidget& main = session.mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        shown.mainSize = main.size();
        TForm1& form = *session.program.Form1;
        for (const auto& control : form.controls()) {
            if (QWidget* widget = session.windows.widgetOf(*control); widget != nullptr)
                shown.places[control->name()] = widget->mapTo(&main, QPoint(0, 0));
        }
        if (TitleBar* bar = titleBarOf(main)) {
            shown.mainButtons = bar->buttons();
            shown.barHeight = bar->height();
        }
        if (TitleBar* bar = titleBarOf(session.aboutWindow())) {
            shown.aboutHasBar = true;
            shown.aboutButtons = bar->buttons();
        }
        drawOwnTitleBars(false);
        return shown;
    }

    quorvel::test::GameDir dir_;
    quorvel::test::RecordingShell shell_;
};

TEST_F(OwnTitleBarsOnTheProgram, TheWindowsAreTallerByTheBarAndEveryControlLiesBelowIt) {
    const Shown plain = show(false);
    const Shown barred = show(true);
    EXPECT_EQ(plain.barHeight, 0);
    ASSERT_GT(barred.barHeight, 0);
    EXPECT_EQ(barred.mainSize, plain.mainSize + QSize(0, barred.barHeight));
    ASSERT_EQ(barred.places.size(), plain.places.size());
    for (const auto& [name, place] : plain.places)
        EXPECT_EQ(barred.places.at(name), place + QPoint(0, barred.barHeight)) << name;
    // The main window has a fixed size; About closes by its own button alone.
    EXPECT_EQ(barred.mainButtons, QStyle::SC_TitleBarMinButton | QStyle::SC_TitleBarCloseButton);
    EXPECT_TRUE(barred.aboutHasBar);
    EXPECT_FALSE(plain.aboutHasBar);
    EXPECT_EQ(barred.aboutButtons, QStyle::SC_None);
}

}  // namespace
}  // namespace quorvel::qt::test
