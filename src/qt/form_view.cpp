#include "qt/form_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <vector>

#include "forms/choice_controls.h"
#include "forms/static_controls.h"
#include "forms/text_controls.h"
#include "qt/icon.h"
#include "qt/list_combo_box.h"
#include "qt/look.h"
#include "qt/memo_text.h"
#include "qt/single_line_text.h"
#include "qt/text_codec.h"
#include "qt/widgets.h"

namespace quorvel::qt {

using forms::Kind;

namespace {

template <class T>
T& as(forms::Control& control) {
    return static_cast<T&>(control);
}

template <class W>
W& as(QWidget& widget) {
    return static_cast<W&>(widget);
}

QRect rectOf(const forms::Bounds& bounds) {
    return {bounds.left, bounds.top, bounds.width, bounds.height};
}

QStringList itemsOf(const forms::ComboBox& combo) {
    QStringList items;
    for (const auto& item : combo.items())
        items.append(fromAnsi(item));
    return items;
}

// Where a control's own background colour goes: fields have a base, the rest a window colour.
QPalette::ColorRole backgroundRoleOf(Kind kind) {
    switch (kind) {
        case Kind::Edit:
        case Kind::SpinEdit:
        case Kind::ComboBox:
        case Kind::Memo:
            return QPalette::Base;
        case Kind::Button:
            return QPalette::Button;
        default:
            return QPalette::Window;
    }
}

bool isApplicationFont(const forms::Font& font) {
    forms::Font standard;
    standard.color = font.color;
    return font == standard;
}

QWidget* makeWindow(const forms::Form& form) {
    QWidget* window = nullptr;
    if (form.frame() == forms::FrameStyle::Dialog) {
        window = new UnclosableWindow;
        window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        window = new QWidget;
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint);
    }
    const auto& bounds = form.bounds();
    window->setFixedSize(bounds.width, bounds.height);
    window->move(bounds.left, bounds.top);
    window->setWindowTitle(fromAnsi(form.caption()));
    window->setWindowIcon(programIcon());
    return window;
}

}  // namespace

FormView::FormView(forms::Application& app, forms::Form& form) : app_(app), form_(form) {
    window_.reset(makeWindow(form_));
    widgets_[&form_] = window_.get();
    controls_[window_.get()] = &form_;
    sync(form_);
    form_.setObserver([this] { sync(form_); });
    // Observers of controls without a widget yet find none and do nothing.
    for (const auto& control : form_.controls()) {
        forms::Control* raw = control.get();
        raw->setObserver([this, raw] { sync(*raw); });
    }
    buildReady();
}

FormView::~FormView() {
    alive_ = false;
    form_.setObserver(nullptr);
    for (const auto& control : form_.controls())
        control->setObserver(nullptr);
    window_.reset();
}

QWidget* FormView::widgetOf(const forms::Control& control) const {
    const auto found = widgets_.find(&control);
    return found == widgets_.end() ? nullptr : found->second;
}

forms::Control* FormView::controlOf(const QWidget* widget) const {
    const auto found = controls_.find(widget);
    return found == controls_.end() ? nullptr : found->second;
}

bool FormView::ready(const forms::Control& control) const {
    const forms::Control* parent = control.parent();
    if (widgetOf(*parent) == nullptr)
        return false;
    return parent->kind() != Kind::Page || openPages_.contains(parent);
}

void FormView::buildReady() {
    // Creation order is kept: Qt stacks each new child over its siblings, and a container's
    // children are always built in one pass, so each container's stacking is the model's.
    std::vector<forms::Control*> built;
    for (const auto& control : form_.controls()) {
        forms::Control* raw = control.get();
        if (widgets_.contains(raw) || !ready(*raw))
            continue;
        QWidget* widget = create(*raw);
        widgets_[raw] = widget;
        controls_[widget] = raw;
        built.push_back(raw);
    }
    if (built.empty())
        return;
    orderFocus(built);
    // Inputs are connected once the pass is done, so that the tabs Qt selects while pages are
    // added do not reach the model.
    for (forms::Control* raw : built)
        connectInput(*raw, widgets_.at(raw));
    for (forms::Control* raw : built)
        sync(*raw);
}

void FormView::openPage(const forms::PageControl& pages) {
    const auto& children = pages.children();
    if (pages.activePage() >= children.size())
        return;
    if (openPages_.insert(children[pages.activePage()]).second)
        buildReady();
}

QWidget* FormView::create(forms::Control& control) {
    QWidget* parent = widgetOf(*control.parent());
    QWidget* widget = nullptr;
    switch (control.kind()) {
        case Kind::Form:
            widget = new QWidget(parent);
            break;
        case Kind::PageControl: {
            widget = new QTabWidget(parent);
            // The page shown first is built in the same pass as its page control.
            const auto& pages = as<forms::PageControl>(control);
            if (pages.activePage() < pages.children().size())
                openPages_.insert(pages.children()[pages.activePage()]);
            break;
        }
        case Kind::Page: {
            widget = new QWidget;
            as<QTabWidget>(*parent).addTab(widget, fromAnsi(as<forms::Page>(control).caption()));
            break;
        }
        case Kind::GroupBox:
            widget = new GroupFrame(parent);
            break;
        case Kind::Panel:
            widget = new BevelPanel(parent);
            break;
        case Kind::Label:
            widget = new ClickLabel(parent);
            break;
        case Kind::Bevel:
            widget = new BevelLine(parent);
            break;
        case Kind::Edit:
            widget = new SingleLineEdit(parent);
            break;
        case Kind::SpinEdit:
            widget = new SpinField(parent);
            break;
        case Kind::ComboBox: {
            auto* combo = new ListComboBox(parent);
            // Editable through our own line edit: setEditable(true) would also build the drop-down
            // list's popup at once, which Qt otherwise builds when the list is first opened.
            combo->setLineEdit(new SingleLineEdit(combo));
            combo->setCompleter(nullptr);  // typing "Le" must stay "Le"
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(as<forms::ComboBox>(control).dropDownRows());
            widget = combo;
            break;
        }
        case Kind::CheckBox:
            widget = new QCheckBox(parent);
            break;
        case Kind::RadioButton: {
            auto* radio = new QRadioButton(parent);
            radio->setAutoExclusive(false);  // the model decides which one is checked
            widget = radio;
            break;
        }
        case Kind::Button:
            widget = new KeyButton(parent);
            break;
        case Kind::Memo: {
            auto* memo = new MemoEditor(parent, as<forms::Memo>(control));
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setTabChangesFocus(true);
            widget = memo;
            break;
        }
    }
    widget->setObjectName(fromAnsi(control.name()));
    // Pages are placed by their tabs, labels by their text when they are synced.
    if (control.kind() != Kind::Page && control.kind() != Kind::Label)
        widget->setGeometry(rectOf(control.bounds()));
    return widget;
}

void FormView::user(const std::function<void()>& action) {
    if (alive_)
        app_.dispatch(action);
}

void FormView::connectInput(forms::Control& control, QWidget* widget) {
    switch (control.kind()) {
        case Kind::PageControl: {
            auto& pages = as<forms::PageControl>(control);
            QObject::connect(
                &as<QTabWidget>(*widget), &QTabWidget::currentChanged, widget,
                [this, &pages](int index) {
                    if (index < 0)
                        return;
                    user([&] { pages.userSelectPage(static_cast<std::size_t>(index)); });
                    if (alive_)
                        sync(pages);
                });
            break;
        }
        case Kind::Label: {
            auto& label = as<forms::Label>(control);
            as<ClickLabel>(*widget).onClick = [this, &label] { user([&] { label.userClick(); }); };
            break;
        }
        case Kind::Edit: {
            auto& edit = as<forms::Edit>(control);
            QObject::connect(
                &as<QLineEdit>(*widget), &QLineEdit::textEdited, widget,
                [this, &edit](const QString& text) { user([&] { edit.userEdit(toAnsi(text)); }); });
            break;
        }
        case Kind::SpinEdit: {
            auto& spin = as<forms::SpinEdit>(control);
            auto& field = as<SpinField>(*widget);
            QObject::connect(
                field.editor(), &QLineEdit::textEdited, widget,
                [this, &spin](const QString& text) { user([&] { spin.userEdit(toAnsi(text)); }); });
            field.onStep = [this, &spin](int direction) {
                user([&] { spin.userStep(direction); });
            };
            field.onLeave = [this, &spin] { user([&] { spin.userLeave(); }); };
            break;
        }
        case Kind::ComboBox: {
            auto& combo = as<forms::ComboBox>(control);
            auto& box = as<QComboBox>(*widget);
            QObject::connect(box.lineEdit(), &QLineEdit::textEdited, widget,
                             [this, &combo](const QString& text) {
                                 user([&] { combo.userEdit(toAnsi(text)); });
                             });
            as<ListComboBox>(*widget).beforeList = [this, &combo] {
                user([&] { combo.userDropDown(); });
            };
            QObject::connect(&box, &QComboBox::activated, widget, [this, &combo](int index) {
                if (index < 0)
                    return;
                user([&] { combo.userChoose(static_cast<std::size_t>(index)); });
                if (alive_)
                    sync(combo);
            });
            break;
        }
        case Kind::CheckBox: {
            auto& check = as<forms::CheckBox>(control);
            // Qt has toggled the box already; the model toggles and decides, then the box shows
            // the model's state again.
            QObject::connect(&as<QCheckBox>(*widget), &QCheckBox::clicked, widget, [this, &check] {
                user([&] { check.userClick(); });
                if (alive_)
                    sync(check);
            });
            break;
        }
        case Kind::RadioButton: {
            auto& radio = as<forms::RadioButton>(control);
            QObject::connect(&as<QRadioButton>(*widget), &QRadioButton::clicked, widget,
                             [this, &radio] {
                                 user([&] { radio.userClick(); });
                                 if (alive_)
                                     sync(radio);
                             });
            break;
        }
        case Kind::Button: {
            auto& button = as<forms::Button>(control);
            QObject::connect(&as<KeyButton>(*widget), &QPushButton::clicked, widget,
                             [this, &button] { user([&] { button.userClick(); }); });
            break;
        }
        case Kind::Memo: {
            as<MemoEditor>(*widget).connectEdits([this](const auto& action) { user(action); });
            break;
        }
        default:
            break;
    }
}

// Later siblings lie on top (Qt raises each new child), and the keyboard visits the controls
// container by container in creation order. A widget joins Qt's focus chain at its end when it is
// built; each new one is then moved behind the control before it in that order. Only new ones are
// moved: Qt puts a widget behind the last focusable descendant of the widget named before it, so
// moving built ones again would tear the chain once pages hold widgets.
void FormView::orderFocus(const std::vector<forms::Control*>& built) {
    const std::unordered_set<const forms::Control*> fresh(built.begin(), built.end());
    QWidget* previous = nullptr;
    std::function<void(const forms::Control&)> visit = [&](const forms::Control& container) {
        for (const forms::Control* child : container.children()) {
            QWidget* widget = widgetOf(*child);
            if (widget == nullptr)
                continue;  // nor is anything inside it built
            if (widget->focusPolicy() != Qt::NoFocus) {
                if (previous != nullptr && fresh.contains(child))
                    QWidget::setTabOrder(anchorBefore(*previous, *widget), widget);
                previous = widget;
            }
            visit(*child);
        }
    };
    visit(form_);
}

// Where in Qt's focus chain a widget goes that follows `previous`: behind it, or, inside it (the
// first control of a page after the page control), behind its own parts (the tabs) and before
// the pages built earlier.
QWidget* FormView::anchorBefore(QWidget& previous, const QWidget& widget) const {
    if (!previous.isAncestorOf(&widget))
        return &previous;
    const auto ownPart = [&](const QWidget* part) {
        for (; part != &previous; part = part->parentWidget()) {
            if (part == nullptr || controls_.contains(part))
                return false;
        }
        return true;
    };
    QWidget* anchor = &previous;
    for (QWidget* next = previous.nextInFocusChain(); next != &previous && ownPart(next);
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() != Qt::NoFocus)
            anchor = next;
    }
    return anchor;
}

void FormView::syncLook(forms::Control& control, QWidget& widget) {
    auto [entry, fresh] = looks_.try_emplace(&control);
    Look& look = entry->second;
    if (fresh || look.font != control.font() || look.background != control.background()) {
        // Widgets in the application's font and colours are left alone: setting them on each of
        // the hundred widgets costs start-up time for nothing.
        const bool plainFont = fresh && isApplicationFont(control.font());
        const bool plainColours = fresh && control.font().color == forms::Color::WindowText &&
                                  control.background() == forms::Color::Default;
        look.font = control.font();
        look.background = control.background();
        // A window always holds its font itself: its widgets inherit it from the window and not
        // from the application, whose font a desktop theme replaces after start-up.
        if (!plainFont || control.kind() == Kind::Form)
            widget.setFont(qtFont(look.font));
        if (!plainColours) {
            applyColours(widget, look.font.color, look.background,
                         backgroundRoleOf(control.kind()));
        }
        if (look.background != forms::Color::Default && control.kind() != Kind::Form) {
            widget.setAutoFillBackground(true);
        }
    }
    if (fresh || look.enabled != control.enabled()) {
        look.enabled = control.enabled();
        widget.setEnabled(look.enabled);
    }
    if (control.kind() != Kind::Form && control.kind() != Kind::Page &&
        (fresh || look.visible != control.visible())) {
        look.visible = control.visible();
        widget.setVisible(look.visible);
    }
}

void FormView::sync(forms::Control& control) {
    QWidget* found = widgetOf(control);
    if (found == nullptr)
        return;
    QWidget& widget = *found;
    syncLook(control, widget);
    const QSignalBlocker blocker(&widget);
    switch (control.kind()) {
        case Kind::Form:
        case Kind::Page:
        case Kind::Bevel:
            break;
        case Kind::PageControl: {
            const auto& pages = as<forms::PageControl>(control);
            openPage(pages);
            const auto index = static_cast<int>(pages.activePage());
            auto& tabs = as<QTabWidget>(widget);
            if (tabs.currentIndex() != index)
                tabs.setCurrentIndex(index);
            break;
        }
        case Kind::GroupBox:
            as<GroupFrame>(widget).setCaption(fromAnsi(as<forms::GroupBox>(control).caption()));
            break;
        case Kind::Panel: {
            const auto& panel = as<forms::Panel>(control);
            auto& view = as<BevelPanel>(widget);
            view.setLook(panel.outerBevel(), panel.innerBevel(), panel.singleBorder());
            view.setCaption(fromAnsi(panel.caption()));
            break;
        }
        case Kind::Label: {
            // Labels size themselves to their text.
            const auto& label = as<forms::Label>(control);
            auto& view = as<ClickLabel>(widget);
            const QString text = fromAnsi(label.caption());
            if (view.text() != text)
                view.setText(text);
            view.setCursor(label.handCursor() ? Qt::PointingHandCursor : Qt::ArrowCursor);
            const QFontMetrics metrics = view.fontMetrics();
            const auto& bounds = label.bounds();
            view.setGeometry(bounds.left, bounds.top, std::max(1, metrics.horizontalAdvance(text)),
                             std::max(bounds.height, metrics.height()));
            break;
        }
        case Kind::Edit: {
            const auto& edit = as<forms::Edit>(control);
            auto& view = as<QLineEdit>(widget);
            const QString text = fromAnsi(edit.text());
            if (view.text() != text)
                view.setText(text);
            view.setReadOnly(edit.readOnly());
            break;
        }
        case Kind::SpinEdit: {
            const auto& spin = as<forms::SpinEdit>(control);
            QLineEdit& editor = *as<SpinField>(widget).editor();
            const QSignalBlocker editorBlocker(&editor);
            const QString text = fromAnsi(spin.text());
            // The limit holds for typing only; a longer text set by the program stays whole.
            const int limit = spin.range().maxLength > 0 ? spin.range().maxLength : kNoLengthLimit;
            editor.setMaxLength(std::max(limit, static_cast<int>(text.size())));
            if (editor.text() != text)
                editor.setText(text);
            break;
        }
        case Kind::ComboBox: {
            const auto& combo = as<forms::ComboBox>(control);
            auto& box = as<QComboBox>(widget);
            const QStringList items = itemsOf(combo);
            QStringList shown;
            for (int i = 0; i < box.count(); ++i)
                shown.append(box.itemText(i));
            const QString text = fromAnsi(combo.text());
            if (shown != items) {
                box.clear();
                box.addItems(items);
            }
            const int match = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (match >= 0 && match != box.currentIndex())
                box.setCurrentIndex(match);
            if (box.lineEdit()->text() != text)
                box.setEditText(text);
            break;
        }
        case Kind::CheckBox: {
            const auto& check = as<forms::CheckBox>(control);
            auto& view = as<QCheckBox>(widget);
            view.setText(fromAnsi(check.caption()));
            view.setChecked(check.checked());
            break;
        }
        case Kind::RadioButton: {
            const auto& radio = as<forms::RadioButton>(control);
            auto& view = as<QRadioButton>(widget);
            view.setText(fromAnsi(radio.caption()));
            view.setChecked(radio.checked());
            break;
        }
        case Kind::Button:
            as<KeyButton>(widget).setText(fromAnsi(as<forms::Button>(control).caption()));
            break;
        case Kind::Memo:
            as<MemoEditor>(widget).showModelText();
            break;
    }
}

}  // namespace quorvel::qt
