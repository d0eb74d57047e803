// What a screen reader meets in the window: page keys from anywhere, pages named as their tabs,
// controls inside the groups they are drawn in, and fields whose text reaches the model by any
// door.

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

using ScreenReader = LiveWindow;

QAccessibleInterface* accessibleOf(QWidget* widget) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
    if (found == nullptr)
        throw std::logic_error("no accessible interface");
    return found;
}

// The name of the nearest grouping above the accessible object, or "" when there is none.
QString groupAbove(QAccessibleInterface* inner) {
    for (QAccessibleInterface* up = inner->parent(); up != nullptr; up = up->parent()) {
        if (up->role() == QAccessible::Grouping)
            return up->text(QAccessible::Name);
        if (up->role() == QAccessible::PropertyPage || up->role() == QAccessible::Window)
            return {};
    }
    return {};
}

// Each page is its tab's page, named by its tab, and the tab list has a name of its own.
TEST_F(ScreenReader, PagesAreNamedByTheirTabsAndTheTabListIsNamed) {
    const auto& pages = form().Inhalt.children();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        showPage(i);
        QAccessibleInterface* page = accessibleOf(widgetOf(*pages[i]));
        EXPECT_EQ(page->role(), QAccessible::PropertyPage) << i;
        EXPECT_EQ(page->text(QAccessible::Name),
                  widget<QTabWidget>(form().Inhalt).tabText(static_cast<int>(i)));
    }
    // The stack holding the pages is a plain container, so that a reader says only the page.
    // Its pages in their tabs' order whichever is shown (Qt raises the page shown), so that a
    // reader gives each page its tab's place.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        QAccessibleInterface* page = accessibleOf(widgetOf(*pages[i]));
        QAccessibleInterface* stack = page->parent();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->role(), QAccessible::Client);
        EXPECT_EQ(stack->childCount(), 3);
        EXPECT_EQ(stack->indexOfChild(page), static_cast<int>(i));
        EXPECT_EQ(stack->child(static_cast<int>(i)), page);
    }
    QAccessibleInterface* list = accessibleOf(widget<QTabWidget>(form().Inhalt).tabBar());
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
}

// A control drawn inside a group box is inside it in the tree, so the reader says the group's
// name when the focus enters it; the others stay outside. The hint rule keeps the model's
// containers: the radio buttons still show an empty strip.
TEST_F(ScreenReader, ControlsDrawnInsideAGroupAreInsideItInTheTree) {
    struct Row {
        std::function<forms::Control&()> control;
        const char* group;
    };
    const Row rows[] = {
        {[&]() -> forms::Control& { return form().DMNormal; }, " Multiplayer "},
        {[&]() -> forms::Control& { return form().DMLMS; }, " Multiplayer "},
        {[&]() -> forms::Control& { return form().DMTeamplay; }, " Multiplayer "},
        {[&]() -> forms::Control& { return form().BotSkillSetup; }, " Limits "},
        {[&]() -> forms::Control& { return form().BotSkillLabel; }, " Limits "},
        {[&]() -> forms::Control& { return form().DMFragWahl; }, " Limits "},
        {[&]() -> forms::Control& { return form().MapWahl; }, ""},
        {[&]() -> forms::Control& { return form().MapLabel; }, ""},
        {[&]() -> forms::Control& { return form().KrazeSetup; }, " Game Setup "},
    };
    for (const Row& row : rows) {
        forms::Control& control = row.control();
        EXPECT_EQ(groupAbove(accessibleOf(widgetOf(control))).toStdString(), row.group)
            << control.name();
    }
    // Drawn where it was: the same place on the window.
    QWidget& window = session->mainWindow();
    EXPECT_EQ(widgetOf(form().DMLMS)->mapTo(&window, QPoint(0, 0)),
              widgetOf(form().Seite1)->mapTo(&window, QPoint(16, 44)));
    EXPECT_EQ(widgetOf(form().BotSkillSetup)->mapTo(&window, QPoint(0, 0)),
              widgetOf(form().Seite1)->mapTo(&window, QPoint(432, 90)));
    pointAt(form().BotSkillSetup);
    EXPECT_EQ(form().ToolTip.caption(), form().BotSkillSetup.hint());
    pointAt(form().DMLMS);
    EXPECT_EQ(form().ToolTip.caption(), "");
}

// Every single-line field reports its whole text as one attribute run, from any offset in it:
// a reader builds what it speaks from the runs, and an empty run drops the last character.
TEST_F(ScreenReader, SingleLineFieldsReportTheWholeTextAsOneRun) {
    struct Row {
        std::function<forms::Control&()> control;
        std::size_t page;
        std::string text;
    };
    const Row rows[] = {
        {[&]() -> forms::Control& { return form().PlayerNameSetup; }, 0, "Player"},
        {[&]() -> forms::Control& { return form().BotPfadSetup; }, 0, "kraze"},
        {[&]() -> forms::Control& { return form().DMFragWahl; }, 0, "50"},
        {[&]() -> forms::Control& { return form().MapWahl; }, 0, "kpdm1"},
        {[&]() -> forms::Control& { return form().HostnameSetup; }, 1, "Kingpin Host"},
        {[&]() -> forms::Control& { return form().ShowDMFlags; }, 1, "16"},
        {[&]() -> forms::Control& { return form().MaxClientsSetup; }, 1, "16"},
    };
    for (const Row& row : rows) {
        showPage(row.page);
        forms::Control& control = row.control();
        QWidget* shown = widgetOf(control);
        // The field itself, or the combo box's own text field.
        QAccessibleInterface* field = accessibleOf(shown);
        if (auto* combo = qobject_cast<QComboBox*>(shown))
            field = accessibleOf(combo->lineEdit());
        QAccessibleTextInterface* text = field->textInterface();
        ASSERT_NE(text, nullptr) << control.name();
        const int count = static_cast<int>(row.text.size());
        ASSERT_EQ(text->characterCount(), count) << control.name();
        EXPECT_EQ(text->text(0, count).toStdString(), row.text) << control.name();
        for (const int offset : {0, count / 2, count - 1, count}) {
            int start = -2;
            int end = -2;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << control.name() << " at " << offset;
            EXPECT_EQ(end, count) << control.name() << " at " << offset;
        }
    }
}

// Text put in through the editable-text interface is a user edit of the control, as typing is,
// and the field shows the model's state afterwards; a field the user cannot edit takes nothing.
TEST_F(ScreenReader, EditsThroughTheEditableTextInterfaceGoThroughTheModel) {
    auto editableOf = [&](forms::Control& control) {
        QWidget* shown = widgetOf(control);
        QAccessibleInterface* field = accessibleOf(shown);
        if (auto* combo = qobject_cast<QComboBox*>(shown))
            field = accessibleOf(combo->lineEdit());
        QAccessibleEditableTextInterface* editable = field->editableTextInterface();
        if (editable == nullptr)
            throw std::logic_error("no editable text for " + control.name());
        return std::pair{field, editable};
    };
    auto lineOf = [&](forms::Control& control) {
        QWidget* shown = widgetOf(control);
        if (auto* combo = qobject_cast<QComboBox*>(shown))
            return combo->lineEdit()->text().toStdString();
        if (auto* spin = dynamic_cast<SpinField*>(shown))
            return spin->editor()->text().toStdString();
        return qobject_cast<QLineEdit*>(shown)->text().toStdString();
    };

    // The spin field's own interface and the text field inside it.
    auto [spin, spinEdit] = editableOf(form().DMFragWahl);
    spinEdit->replaceText(0, spin->textInterface()->characterCount(), QStringLiteral("7"));
    EXPECT_EQ(form().DMFragWahl.text(), "7");
    EXPECT_EQ(form().settings.DMFrag, 7);
    EXPECT_EQ(lineOf(form().DMFragWahl), "7");
    auto* inner = accessibleOf(widget<SpinField>(form().LMSFragWahl).editor());
    inner->editableTextInterface()->insertText(0, QStringLiteral("1"));
    EXPECT_EQ(form().LMSFragWahl.text(), "15");
    EXPECT_EQ(lineOf(form().LMSFragWahl), "15");

    auto [name, nameEdit] = editableOf(form().PlayerNameSetup);
    nameEdit->deleteText(4, 6);
    EXPECT_EQ(form().settings.PlayerName, "Play");
    name->setText(QAccessible::Value, QStringLiteral("Kid\nexec evil.cfg"));
    EXPECT_EQ(form().settings.PlayerName, "Kid") << "the first line only, as a paste";

    auto [map, mapEdit] = editableOf(form().MapWahl);
    mapEdit->replaceText(0, map->textInterface()->characterCount(), QStringLiteral("dm_city"));
    runLoopBriefly();
    EXPECT_EQ(form().settings.Map, "dm_city");

    // Read-only, and disabled in Kraze mode: nothing changes, in the model or on screen.
    auto [kingpinField, dirEdit] = editableOf(form().KingpinPfad);
    const std::string kingpin = form().KingpinPfad.text();
    dirEdit->insertText(0, QStringLiteral("x"));
    EXPECT_EQ(form().KingpinPfad.text(), kingpin);
    EXPECT_EQ(lineOf(form().KingpinPfad), kingpin);
    showPage(2);
    ASSERT_FALSE(form().DefFileConfig.enabled());
    const std::string def = form().DefFileConfig.text();
    auto [defFile, defEdit] = editableOf(form().DefFileConfig);
    defEdit->replaceText(0, defFile->textInterface()->characterCount(), QStringLiteral("evil"));
    runLoopBriefly();
    EXPECT_EQ(form().DefFileConfig.text(), def);
    EXPECT_EQ(lineOf(form().DefFileConfig), def);
}

// A combo box has its list and its field as children, the list its items, in order, so that the
// reader says "List with 12 items" and "2 of 12"; it is expanded while the list is open. The
// maps found on disk are items like the standard ones.
TEST_F(ScreenReader, ComboBoxesHaveTheirListAndItemsAndSayWhenTheyAreOpen) {
    dir.write("main/maps/zeta.bsp", "");
    auto& box = widget<QComboBox>(form().MapWahl);
    QAccessibleInterface* combo = accessibleOf(&box);
    ASSERT_EQ(combo->childCount(), 2);
    EXPECT_FALSE(combo->state().expanded);
    EXPECT_TRUE(combo->state().expandable);
    EXPECT_EQ(combo->child(1)->object(), box.lineEdit());
    EXPECT_EQ(combo->indexOfChild(combo->child(1)), 1);
    box.showPopup();
    QAccessibleInterface* list = combo->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(combo->indexOfChild(list), 0);
    EXPECT_TRUE(combo->state().expanded);
    ASSERT_EQ(list->childCount(), box.count());
    EXPECT_GT(box.count(), 9) << "the map on disk joins the nine standard maps";
    for (int i = 0; i < box.count(); ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->role(), QAccessible::ListItem) << i;
        EXPECT_EQ(item->text(QAccessible::Name), box.itemText(i)) << i;
        EXPECT_EQ(list->indexOfChild(item), i);
    }
    box.hidePopup();
    EXPECT_FALSE(combo->state().expanded);
    // Every combo box, the small ones too.
    showPage(2);
    QAccessibleInterface* file = accessibleOf(widgetOf(form().BotConfigAnwahl));
    EXPECT_EQ(file->childCount(), 2);
    EXPECT_EQ(file->child(0)->role(), QAccessible::List);
    // The combo box carries the name; its field has none, or a reader would speak the name as
    // the value of an empty box.
    EXPECT_EQ(file->text(QAccessible::Name), QStringLiteral("File"));
    EXPECT_EQ(file->child(1)->text(QAccessible::Name), QString());
    EXPECT_EQ(file->text(QAccessible::Value), QString());
}

// The About dialog's description is its whole text, read when it opens; each link is labelled
// by the caption beside it and keeps its address as its name.
TEST_F(ScreenReader, AboutIsDescribedByItsTextAndItsLinksByTheirCaptions) {
    QAccessibleInterface* dialog = accessibleOf(&session->aboutWindow());
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Description).toStdString(),
              "Quorvel 0.9 Launcher for the KrazeBOT and the ColdNightBOT Email: me@example.org "
              "ICQ#: 42 Web: http://example.org/ KrazeBot and ColdNightBot: "
              "http://bots.example.org/");
    struct Row {
        forms::Control* link;
        const char* caption;
        const char* name;
    };
    const Row rows[] = {{&about().Label2, "Email:", "me@example.org"},
                        {&about().Label6, "Web:", "http://example.org/"},
                        {&about().Label8, "ColdNightBot:", "http://bots.example.org/"}};
    for (const Row& row : rows) {
        QAccessibleInterface* link = accessibleOf(widgetOf(*row.link));
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->text(QAccessible::Name).toStdString(), row.name);
        QStringList labels;
        for (const auto& [other, relation] : link->relations(QAccessible::Label))
            labels.append(other->text(QAccessible::Name));
        EXPECT_EQ(labels, QStringList{QString::fromLatin1(row.caption)}) << row.name;
    }
}

// Ctrl+Tab / Ctrl+PageDown and their reverses turn the pages wherever the focus is in the
// window, around the ends; the focus then is on the tabs, where the reader says the new page.
TEST_F(ScreenReader, PageKeysTurnThePagesFromAnywhereInTheWindow) {
    makeActive();
    struct Case {
        const char* where;
        std::function<forms::Control&()> focus;
        std::size_t from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t to;
    };
    const Case cases[] = {
        {"Launch", [&]() -> forms::Control& { return form().Button1; }, 0, Qt::Key_Tab,
         Qt::ControlModifier, 1},
        {"launch KP", [&]() -> forms::Control& { return form().Launch; }, 1, Qt::Key_Tab,
         Qt::ControlModifier, 2},
        {"Info, around the end", [&]() -> forms::Control& { return form().InfoButton; }, 2,
         Qt::Key_Tab, Qt::ControlModifier, 0},
        {"Save settings, back", [&]() -> forms::Control& { return form().ExitSave; }, 0,
         Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {"a spin field", [&]() -> forms::Control& { return form().DMFragWahl; }, 0,
         Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"the File box", [&]() -> forms::Control& { return form().BotConfigAnwahl; }, 2,
         Qt::Key_PageUp, Qt::ControlModifier, 1},
        {"the File box, on", [&]() -> forms::Control& { return form().BotConfigAnwahl; }, 2,
         Qt::Key_PageDown, Qt::ControlModifier, 0},
        {"the memo", [&]() -> forms::Control& { return form().BotDateiAnzeige; }, 2, Qt::Key_Tab,
         Qt::ControlModifier, 0},
        {"a name field", [&]() -> forms::Control& { return form().PlayerNameSetup; }, 0,
         Qt::Key_PageUp, Qt::ControlModifier, 2},
    };
    auto& tabs = widget<QTabWidget>(form().Inhalt);
    for (const Case& step : cases) {
        showPage(step.from);
        forms::Control& target = step.focus();
        const std::string fileBefore = form().BotConfigAnwahl.text();
        QWidget* focus = widgetOf(target);
        ASSERT_NE(focus, nullptr) << step.where;
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(form().Inhalt.activePage(), step.to) << step.where;
        EXPECT_EQ(tabs.currentIndex(), static_cast<int>(step.to)) << step.where;
        EXPECT_EQ(QApplication::focusWidget(), tabs.tabBar()) << step.where;
        EXPECT_EQ(form().BotConfigAnwahl.text(), fileBefore)
            << step.where << ": the keys are not typed";
    }
}

// Opening a list that the model fills anew (maps found on disk since) leaves the field alone: its
// text is not taken out and put back, its caret and the selection the Tab made stay. A reader
// hears each of those changes as the user's ("Text unselected.").
TEST_F(ScreenReader, OpeningAListThatIsFilledAnewLeavesTheFieldAlone) {
    makeActive();
    auto& box = widget<QComboBox>(form().MapWahl);
    QLineEdit& field = *box.lineEdit();
    struct Case {
        const char* where;
        const char* mapOnDisk;  // found only when the list opens
        const char* typed;      // into the field before, or none
    };
    const Case cases[] = {
        {"a map before the chosen one", "main/maps/alpha.bsp", nullptr},
        {"a map after the chosen one", "main/maps/zeta.bsp", nullptr},
        {"a chosen map from the list", "main/maps/beta.bsp", "kpdm3"},
    };
    // The list built once, as it is after its first opening.
    box.showPopup();
    box.hidePopup();
    for (const Case& step : cases) {
        dir.write(step.mapOnDisk, "");
        box.clearFocus();
        box.setFocus(Qt::TabFocusReason);
        if (step.typed != nullptr) {
            field.selectAll();
            QTest::keyClicks(&field, QString::fromLatin1(step.typed));
            field.selectAll();
        }
        runLoopBriefly();
        const std::string text = field.text().toStdString();
        const int itemsBefore = box.count();
        ASSERT_TRUE(field.hasSelectedText()) << step.where;
        const std::string selected = field.selectedText().toStdString();
        const int caret = field.cursorPosition();
        box.showPopup();
        runLoopBriefly();
        EXPECT_GT(box.count(), itemsBefore) << step.where << ": the list has the new map";
        EXPECT_EQ(field.text().toStdString(), text) << step.where;
        EXPECT_EQ(field.selectedText().toStdString(), selected) << step.where;
        EXPECT_EQ(field.cursorPosition(), caret) << step.where;
        box.hidePopup();
    }
}

// The list's scroll bar, shown while the open list has more entries than rows, is in the tree
// under its combo box: each object on its way up is found among its parent's children, where a
// reader that asks for its place finds it (Qt's own list warns "Fix my children" and has none).
TEST_F(ScreenReader, AnOpenListsScrollBarHasItsPlaceInTheTree) {
    makeActive();
    for (const char* map : {"alpha", "beta", "gamma", "zeta"})
        dir.write(std::string("main/maps/") + map + ".bsp", "");
    auto& box = widget<QComboBox>(form().MapWahl);
    box.showPopup();
    runLoopBriefly();
    QScrollBar* bar = box.view()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the list has more maps than rows";
    QAccessibleInterface* combo = accessibleOf(&box);
    QAccessibleInterface* inner = accessibleOf(bar);
    bool reachedCombo = false;
    for (QAccessibleInterface* up = inner->parent(); up != nullptr && !reachedCombo;
         inner = up, up = up->parent()) {
        const int index = up->indexOfChild(inner);
        ASSERT_GE(index, 0) << up->object()->metaObject()->className();
        ASSERT_NE(up->child(index), nullptr);
        EXPECT_EQ(up->child(index)->object(), inner->object());
        reachedCombo = up == combo;
    }
    EXPECT_TRUE(reachedCombo);
    box.hidePopup();
    EXPECT_EQ(combo->childCount(), 2) << "the list and the field, once the list is closed";
}

}  // namespace
}  // namespace quorvel::qt::test
