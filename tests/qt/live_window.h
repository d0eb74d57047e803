#pragma once
// A started program on screen (offscreen in tests) over a temporary game directory, with a
// watcher that reads and closes every error box so that no test hangs on one.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "qt/session.h"
#include "qt/text_codec.h"
#include "support/game_dir.h"
#include "support/recording.h"

namespace quorvel::qt::test {

// Reads the text of each error box that opens and presses its OK button.
class ErrorBoxWatcher {
public:
    ErrorBoxWatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A question (Yes / No) is the test's own to answer.
            if (box == nullptr || !box->isVisible() || box->button(QMessageBox::Ok) == nullptr)
                return;
            titles.push_back(toAnsi(box->windowTitle()));
            texts.push_back(toAnsi(box->text()));
            icons.push_back(box->icon());
            buttons.push_back(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    std::vector<QMessageBox::Icon> icons;
    std::vector<qsizetype> buttons;

private:
    QTimer timer_;
};

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QCursor::setPos(0, 0);  // off our windows
        session = std::make_unique<Session>(
            shell, AboutContacts{"me@example.org", "42", "http://example.org/",
                                 "http://bots.example.org/"});
        session->showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->mainWindow()));
    }
    void TearDown() override { session.reset(); }

    TForm1& form() const { return *session->program.Form1; }
    Program& program() const { return session->program; }
    TForm2& about() const { return *session->program.Form2; }
    QWidget* widgetOf(const forms::Control& control) const {
        return session->windows.widgetOf(control);
    }
    template <class W>
    W& widget(const forms::Control& control) const {
        auto* found = dynamic_cast<W*>(widgetOf(control));
        if (found == nullptr)
            throw std::logic_error("no widget of that class for " + control.name());
        return *found;
    }

    // Runs the event loop for a moment and then until it next waits, so that the idle hook has
    // run after what the moment delivered. A loop that is never still for 30 ms (Wine on a busy
    // machine) would otherwise end before its idle turn; after five seconds it ends anyway.
    static void runLoopBriefly() {
        QEventLoop loop;
        bool momentOver = false;
        const QMetaObject::Connection idle =
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                                 if (momentOver)
                                     loop.quit();
                             });
        QTimer::singleShot(30, &loop, [&] { momentOver = true; });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(idle);
    }
    // Puts the pointer on the middle of the control's widget and lets the loop go idle.
    void pointAt(const forms::Control& control) const {
        QWidget* target = widgetOf(control);
        QCursor::setPos(target->mapToGlobal(target->rect().center()));
        runLoopBriefly();
    }
    void showPage(std::size_t index) const {
        widget<QTabWidget>(form().Inhalt).setCurrentIndex(static_cast<int>(index));
        // The page's widgets are shown and placed before the pointer goes to one of them (under
        // Wine that takes a turn of the loop).
        runLoopBriefly();
    }
    // Shows the page of the main window that holds `control`, if it lies on one.
    void showPageOf(const forms::Control& control) const {
        for (const forms::Control* inner = &control; inner->parent() != nullptr;
             inner = inner->parent()) {
            if (inner->parent() != &form().Inhalt)
                continue;
            const auto& pages = form().Inhalt.children();
            const auto found = std::find(pages.begin(), pages.end(), inner);
            showPage(static_cast<std::size_t>(found - pages.begin()));
            return;
        }
    }
    void makeActive() const {
        QWidget& window = session->mainWindow();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    quorvel::test::GameDir dir;
    quorvel::test::RecordingShell shell;
    ErrorBoxWatcher errorBoxes;
    std::unique_ptr<Session> session;
};

}  // namespace quorvel::qt::test
