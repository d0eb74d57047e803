#include "qt/form_view.h"

#include <vector>

#include "forms/static_controls.h"
#include "qt/icon.h"
#include "qt/look.h"
#include "qt/screen_place.h"
#include "qt/text_codec.h"
#include "qt/title_bar.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

using forms::Kind;

namespace {

QRect rectOf(const forms::Bounds& bounds) {
    return {bounds.left, bounds.top, bounds.width, bounds.height};
}

bool contains(const forms::Bounds& outer, const forms::Bounds& inner) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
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
    addTitleBar(*window);
    // The fixed place where the window fits on its screen, else as near it as it fits.
    window->move(
        placeOnItsScreen(QPoint(bounds.left, bounds.top), QSize(bounds.width, bounds.height)));
    keepFrameOnScreen(*window);
    window->setWindowTitle(fromAnsi(form.caption()));
    window->setWindowIcon(programIcon());
    return window;
}

}  // namespace

FormView::FormView(forms::Application& app, forms::Form& form, QWidget* owner)
    : app_(app), form_(form), owner_(owner) {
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
    focusFirstNonLink();
}

// Links are reached with Tab, yet a window first focuses its first other control, as it did
// when links took no focus: the About dialog opens on its button.
void FormView::focusFirstNonLink() {
    bool linkFirst = false;
    for (QWidget* next = window_->nextInFocusChain(); next != window_.get();
         next = next->nextInFocusChain()) {
        if (!(next->focusPolicy() & Qt::TabFocus))
            continue;
        const auto* label = dynamic_cast<const ClickLabel*>(next);
        if (label != nullptr && label->isLink()) {
            linkFirst = true;
            continue;
        }
        if (linkFirst)
            next->setFocus(Qt::OtherFocusReason);
        return;
    }
}

FormView::~FormView() {
    alive_ = false;
    form_.setObserver(nullptr);
    for (const auto& control : form_.controls())
        control->setObserver(nullptr);
    window_.reset();
    views_.clear();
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

// A control drawn inside a group box of its own container (the radio buttons inside the
// " Multiplayer " frame, Bot Skill inside " Limits ") belongs to that group for assistive tools
// too, which name a control's group when the focus enters it: its widget is the group's child.
// Its control stays where it is, so hints and focus order follow the model as before; the group
// is built before it, and nothing of the group's own lies under it.
const forms::Control* FormView::enclosingGroup(const forms::Control& control) const {
    if (!control.children().empty() || control.kind() == Kind::GroupBox)
        return nullptr;
    const forms::Control* found = nullptr;
    for (const forms::Control* sibling : control.parent()->children()) {
        if (sibling == &control)
            break;
        if (sibling->kind() == Kind::GroupBox && contains(sibling->bounds(), control.bounds()))
            found = sibling;
    }
    return found;
}

QWidget& FormView::parentWidgetOf(const forms::Control& control) const {
    const forms::Control* group = enclosingGroup(control);
    return *widgetOf(group != nullptr ? *group : *control.parent());
}

QPoint FormView::placeOf(const forms::Control& control) const {
    QPoint place(control.bounds().left, control.bounds().top);
    if (const forms::Control* group = enclosingGroup(control))
        place -= QPoint(group->bounds().left, group->bounds().top);
    else if (control.parent() == &form_)
        place.ry() += window_->contentsMargins().top();  // below a title bar of our own
    return place;
}

void FormView::buildReady() {
    // Creation order is kept: Qt stacks each new child over its siblings, and a container's
    // children are always built in one pass, so each container's stacking is the model's.
    std::vector<forms::Control*> built;
    for (const auto& control : form_.controls()) {
        forms::Control* raw = control.get();
        if (widgets_.contains(raw) || !ready(*raw))
            continue;
        auto view = makeView(*this, *raw, parentWidgetOf(*raw));
        QWidget* widget = &view->widget();
        widget->setObjectName(fromAnsi(raw->name()));
        if (view->placedAtBounds())
            widget->setGeometry(QRect(placeOf(*raw), rectOf(raw->bounds()).size()));
        views_[raw] = std::move(view);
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
        views_.at(raw)->connectInput();
    for (forms::Control* raw : built)
        sync(*raw);
}

void FormView::markPageOpen(const forms::Control& page) {
    openPages_.insert(&page);
}

void FormView::showPage(const forms::PageControl& pages) {
    const auto& children = pages.children();
    if (pages.activePage() >= children.size())
        return;
    if (openPages_.insert(children[pages.activePage()]).second)
        buildReady();
}

void FormView::user(const std::function<void()>& action) {
    if (alive_)
        app_.dispatch(action);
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

void FormView::syncLook(forms::Control& control, QWidget& widget, const ControlView* view) {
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
                         view != nullptr ? view->backgroundRole() : QPalette::Window);
        }
        if (look.background != forms::Color::Default && view != nullptr) {
            widget.setAutoFillBackground(true);
        }
    }
    // Assistive tools read the control's hint as its description.
    const QString description = fromAnsi(control.longHint());
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
    if (fresh || look.enabled != control.enabled()) {
        look.enabled = control.enabled();
        widget.setEnabled(look.enabled);
    }
    if (view != nullptr && view->followsVisibility() &&
        (fresh || look.visible != control.visible())) {
        look.visible = control.visible();
        widget.setVisible(look.visible);
    }
}

void FormView::sync(forms::Control& control) {
    QWidget* found = widgetOf(control);
    if (found == nullptr)
        return;
    const auto view = views_.find(&control);
    const ControlView* shown = view == views_.end() ? nullptr : view->second.get();
    syncLook(control, *found, shown);
    if (shown != nullptr)
        view->second->sync();
}

}  // namespace quorvel::qt
