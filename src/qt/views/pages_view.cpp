// A page control and its pages: tabs along the top, one page shown at a time.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <vector>

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

// A page of the page control: a widget of its own kind, so that assistive tools hear it as its
// tab's page, named by the tab.
class PageWidget : public QWidget {};

// The tab bar tells assistive tools which tab it stands on when it takes the focus, as it does
// when its current tab changes while it has the focus.
class TabFocusAnnouncer : public QObject {
public:
    explicit TabFocusAnnouncer(QTabBar& bar) : QObject(&bar), bar_(bar) {
        bar.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_ && event->type() == QEvent::FocusIn) {
            // After the bar's own focus event, which Qt sends once the focus has moved.
            QTimer::singleShot(0, this, [this] {
                if (!bar_.hasFocus() || bar_.currentIndex() < 0)
                    return;
                QAccessibleEvent focus(&bar_, QAccessible::Focus);
                focus.setChild(bar_.currentIndex());
                QAccessible::updateAccessibility(&focus);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTabBar& bar_;
};

class PagesView : public ControlView {
public:
    PagesView(ViewHost& host, forms::PageControl& pages, QWidget& parent)
        : ControlView(host, new QTabWidget(&parent)), pages_(pages) {
        // The page shown first is built in the same pass as its page control.
        if (pages_.activePage() < pages_.children().size())
            host_.markPageOpen(*pages_.children()[pages_.activePage()]);
        tabs().tabBar()->setAccessibleName(QStringLiteral("Pages"));
        new TabFocusAnnouncer(*tabs().tabBar());
    }

    void connectInput() override {
        QObject::connect(&tabs(), &QTabWidget::currentChanged, &tabs(), [this](int index) {
            if (index < 0)
                return;
            userThenSync([&] { pages_.userSelectPage(static_cast<std::size_t>(index)); });
        });
        // Ctrl+Tab and Ctrl+PageDown go to the next page, Ctrl+Shift+Tab and Ctrl+PageUp to the
        // previous one, wherever the focus is in the window, before any field takes the keys.
        const auto step = [this](int direction) { return [this, direction] { turn(direction); }; };
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
            addShortcut(keys, step(+1));
        for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                         QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
            addShortcut(keys, step(-1));
    }

    void sync() override {
        const QSignalBlocker blocker(&tabs());
        host_.showPage(pages_);
        const auto index = static_cast<int>(pages_.activePage());
        if (tabs().currentIndex() != index)
            tabs().setCurrentIndex(index);
    }

private:
    QTabWidget& tabs() const { return static_cast<QTabWidget&>(widget()); }

    void addShortcut(const QKeySequence& keys, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(keys, tabs().window(), nullptr, nullptr, Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &tabs(), action);
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, &tabs(), action);
    }

    // The next or previous page, around the ends. The focus goes to the tabs, so that the reader
    // says the page now shown, and no control of a hidden page keeps it.
    void turn(int direction) {
        const auto count = static_cast<int>(pages_.children().size());
        if (count == 0 || !tabs().isEnabled())
            return;
        const int next = (static_cast<int>(pages_.activePage()) + direction + count) % count;
        userThenSync([&] { pages_.userSelectPage(static_cast<std::size_t>(next)); });
        tabs().tabBar()->setFocus(Qt::TabFocusReason);
    }

    forms::PageControl& pages_;
};

QWidget* addPage(const forms::Page& page, QWidget& tabs) {
    auto* widget = new PageWidget;
    static_cast<QTabWidget&>(tabs).addTab(widget, fromAnsi(page.caption()));
    widget->setAccessibleName(fromAnsi(page.caption()));
    return widget;
}

class PageView : public ControlView {
public:
    PageView(ViewHost& host, forms::Page& page, QWidget& tabs)
        : ControlView(host, addPage(page, tabs)) {}

    bool placedAtBounds() const override { return false; }
    bool followsVisibility() const override { return false; }
};

}  // namespace

namespace {

// One tab of the tab bar. Choosing it is the same as clicking it.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ != nullptr && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return bar_ != nullptr ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return bar_->tabText(index_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect tab = bar_->tabRect(index_);
        return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = bar_->currentIndex() == index_;
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override {
        if (isValid() && name == QAccessibleActionInterface::pressAction())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The tab bar lists its tabs and nothing else: its scroll buttons, hidden while every tab fits,
// are no controls of the window.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override {
        for (const QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    TabBarAccessible(const TabBarAccessible&) = delete;
    TabBarAccessible& operator=(const TabBarAccessible&) = delete;

    int childCount() const override { return bar().count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar().count())
            return nullptr;
        while (static_cast<int>(tabs_.size()) <= index) {
            auto* tab = new TabAccessible(&bar(), static_cast<int>(tabs_.size()));
            ids_.push_back(QAccessible::registerAccessibleInterface(tab));
            tabs_.push_back(tab);
        }
        return tabs_[static_cast<std::size_t>(index)];
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < tabs_.size(); ++i) {
            if (tabs_[i] == child)
                return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = bar().mapFromGlobal(QPoint(x, y));
        const int index = bar().tabAt(local);
        return index >= 0 ? child(index) : nullptr;
    }

private:
    QTabBar& bar() const { return *static_cast<QTabBar*>(widget()); }
    // Made on first asking and owned by Qt's accessibility cache, which gives them their ids.
    mutable std::vector<TabAccessible*> tabs_;
    mutable std::vector<QAccessible::Id> ids_;
};

}  // namespace

// A page is its tab's page, named by its tab.
QAccessibleInterface* accessiblePage(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* page = dynamic_cast<PageWidget*>(object);
    return page != nullptr ? new QAccessibleWidget(page, QAccessible::PropertyPage) : nullptr;
}

namespace {

// The stack that holds the pages is no control of the window: each page says its own name. Its
// pages are listed in their tabs' order, so that a page's place is its tab's; the widget order
// changes, as the page shown is raised above the others.
class PageStackAccessible : public QAccessibleWidget {
public:
    explicit PageStackAccessible(QStackedWidget* stack)
        : QAccessibleWidget(stack, QAccessible::Client) {}

    int childCount() const override { return stack().count(); }
    QAccessibleInterface* child(int index) const override {
        QWidget* page = stack().widget(index);
        return page != nullptr ? QAccessible::queryAccessibleInterface(page) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return stack().indexOf(static_cast<QWidget*>(child->object()));
    }

private:
    QStackedWidget& stack() const { return *static_cast<QStackedWidget*>(widget()); }
};

}  // namespace

QAccessibleInterface* accessiblePageStack(const QString& className, QObject* object) {
    if (className != QLatin1String("QStackedWidget"))
        return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(object);
    if (stack == nullptr || qobject_cast<QTabWidget*>(stack->parentWidget()) == nullptr)
        return nullptr;
    return new PageStackAccessible(stack);
}

QAccessibleInterface* accessibleTabBar(const QString& className, QObject* object) {
    if (className != QLatin1String("QTabBar"))
        return nullptr;
    auto* bar = qobject_cast<QTabBar*>(object);
    return bar != nullptr ? new TabBarAccessible(bar) : nullptr;
}

std::unique_ptr<ControlView> makePagesView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<PagesView>(host, static_cast<forms::PageControl&>(control), parent);
}

std::unique_ptr<ControlView> makePageView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<PageView>(host, static_cast<forms::Page&>(control), parent);
}

}  // namespace quorvel::qt
