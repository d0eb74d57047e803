// An editable text field with a drop-down list.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "forms/choice_controls.h"
#include "qt/list_combo_box.h"
#include "qt/single_line_text.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

QStringList itemsOf(const forms::ComboBox& combo) {
    QStringList items;
    for (const auto& item : combo.items())
        items.append(fromAnsi(item));
    return items;
}

QComboBox* makeBox(const forms::ComboBox& combo, QWidget& parent) {
    auto* box = new ListComboBox(&parent);
    // Editable through our own line edit: setEditable(true) would also build the drop-down
    // list's popup at once, which Qt otherwise builds when the list is first opened.
    box->setLineEdit(new SingleLineEdit(box));
    box->setCompleter(nullptr);  // typing "Le" must stay "Le"
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(combo.dropDownRows());
    return box;
}

// What assistive tools see of a combo box: named by its label, its value the text in the field,
// an action that opens the list, and as children the list and the field, as Qt's own combo box
// has them, expanded while the list is open.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return box().lineEdit() != nullptr ? box().lineEdit()->text() : box().currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.editable = box().isEditable();
        const QAbstractItemView* list = builtList();
        state.expanded = list != nullptr && list->isVisible();
        return state;
    }

    // The list is built when it is first asked for, by the reader as by the user. While it is
    // open, the holders of its shown scroll bars follow: Qt's list does not count them among its
    // children, so they are ours.
    int childCount() const override {
        return 1 + fieldCount() + static_cast<int>(scrollBarHolders().size());
    }
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box().view());
        if (index == 1 && box().lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(box().lineEdit());
        const std::vector<QWidget*> holders = scrollBarHolders();
        const auto holder = static_cast<std::size_t>(index - 1 - fieldCount());
        if (index < 1 + fieldCount() || holder >= holders.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(holders[holder]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr)
            return -1;
        if (builtList() != nullptr && child->object() == builtList())
            return 0;
        if (box().lineEdit() != nullptr && child->object() == box().lineEdit())
            return 1;
        const std::vector<QWidget*> holders = scrollBarHolders();
        const auto found = std::find(holders.begin(), holders.end(), child->object());
        if (found == holders.end())
            return -1;
        return 1 + fieldCount() + static_cast<int>(found - holders.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* field = box().lineEdit();
        if (field != nullptr && field->rect().contains(field->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(field);
        return nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::showMenuAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != QAccessibleActionInterface::showMenuAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (box().isEnabled())
            box().showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox& box() const { return *static_cast<QComboBox*>(widget()); }
    // The list once built, without building it.
    QAbstractItemView* builtList() const { return box().findChild<QAbstractItemView*>(); }
    int fieldCount() const { return box().lineEdit() != nullptr ? 1 : 0; }
    std::vector<QWidget*> scrollBarHolders() const {
        std::vector<QWidget*> holders;
        if (const QAbstractItemView* list = builtList()) {
            for (const QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()}) {
                if (bar->isVisible() && bar->parentWidget() != list)
                    holders.push_back(bar->parentWidget());
            }
        }
        return holders;
    }
};

// The widget Qt puts a list's scroll bar in: a part of the combo box whose list it is (see
// ComboAccessible::childCount).
class ScrollBarHolderAccessible : public QAccessibleWidget {
public:
    ScrollBarHolderAccessible(QWidget* holder, QComboBox* box)
        : QAccessibleWidget(holder, QAccessible::Client), box_(box) {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(box_);
    }

private:
    QComboBox* box_;
};

// The combo box whose list holds the widget as the holder of a scroll bar, or null.
QComboBox* comboOfScrollBarHolder(QWidget& widget) {
    auto* list = qobject_cast<QAbstractItemView*>(widget.parentWidget());
    if (list == nullptr)
        return nullptr;
    const bool holdsBar = list->verticalScrollBar()->parentWidget() == &widget ||
                          list->horizontalScrollBar()->parentWidget() == &widget;
    if (!holdsBar)
        return nullptr;
    for (QWidget* up = list->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* box = qobject_cast<QComboBox*>(up))
            return box->view() == list ? box : nullptr;
    }
    return nullptr;
}

class ComboView : public ControlView {
public:
    ComboView(ViewHost& host, forms::ComboBox& combo, QWidget& parent)
        : ControlView(host, makeBox(combo, parent)), combo_(combo) {}

    void connectInput() override {
        QObject::connect(
            box().lineEdit(), &QLineEdit::textEdited, &box(),
            [this](const QString& text) { host_.user([&] { combo_.userEdit(toAnsi(text)); }); });
        QObject::connect(&box(), &QComboBox::activated, &box(), [this](int index) {
            if (index < 0)
                return;
            userThenSync([&] { combo_.userChoose(static_cast<std::size_t>(index)); });
        });
        // The model fills the list only when it is about to be used.
        static_cast<ListComboBox&>(box()).beforeList = [this] {
            host_.user([&] { combo_.userDropDown(); });
        };
        // A text put into the field by other means (an assistive tool's editable-text
        // interface) is a user edit too. It is checked once the event is done, when typing and
        // choosing from the list have reached the model through their own signals.
        QObject::connect(box().lineEdit(), &QLineEdit::textChanged, &box(), [this] {
            QTimer::singleShot(0, &box(), [this] {
                const std::string text = toAnsi(box().lineEdit()->text());
                if (host_.alive() && text != combo_.text())
                    userThenSync([&] { combo_.userEdit(text); });
            });
        });
    }

    void sync() override {
        // Refilling the list empties the field for a moment: no news for a screen reader.
        quietSelection(*box().lineEdit(), [this] { show(); });
    }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    void show() {
        QComboBox& shown = box();
        const QSignalBlocker blocker(&shown);
        const QStringList items = itemsOf(combo_);
        QStringList current;
        for (int i = 0; i < shown.count(); ++i)
            current.append(shown.itemText(i));
        const QString text = fromAnsi(combo_.text());
        if (current != items)
            refill(shown, items);
        const int match = shown.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (match >= 0 && match != shown.currentIndex())
            shown.setCurrentIndex(match);
        if (shown.lineEdit()->text() != text)
            shown.setEditText(text);
    }

    // New entries around an unchanged field: Qt rewrites the field, which drops its caret and
    // selection and tells a screen reader of a text taken out and put back, whenever the current
    // entry goes or one before it does. So the new entries go in ahead of the old ones, the one
    // that reads as the field becomes the current one, and only then the old ones go, behind it.
    static void refill(QComboBox& shown, const QStringList& items) {
        const int stays = static_cast<int>(items.indexOf(shown.lineEdit()->text()));
        if (stays < 0 || shown.count() == 0) {
            shown.clear();
            shown.addItems(items);
            return;
        }
        const int old = shown.count();
        shown.insertItems(0, items);
        shown.setCurrentIndex(stays);
        shown.model()->removeRows(static_cast<int>(items.size()), old);
    }

    QComboBox& box() const { return static_cast<QComboBox&>(widget()); }
    forms::ComboBox& combo_;
};

}  // namespace

QAccessibleInterface* accessibleCombo(const QString& className, QObject* object) {
    if (className == QLatin1String("QWidget")) {
        auto* widget = qobject_cast<QWidget*>(object);
        QComboBox* box = widget != nullptr ? comboOfScrollBarHolder(*widget) : nullptr;
        return box != nullptr ? new ScrollBarHolderAccessible(widget, box) : nullptr;
    }
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box != nullptr ? new ComboAccessible(box) : nullptr;
}

std::unique_ptr<ControlView> makeComboView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<ComboView>(host, static_cast<forms::ComboBox&>(control), parent);
}

}  // namespace quorvel::qt
