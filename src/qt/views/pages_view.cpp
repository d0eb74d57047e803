// A page control and its pages: tabs along the top, one page shown at a time.

#include <QSignalBlocker>
#include <QTabWidget>

#include "forms/static_controls.h"
#include "qt/text_codec.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

class PagesView : public ControlView {
public:
    PagesView(ViewHost& host, forms::PageControl& pages, QWidget& parent)
        : ControlView(host, new QTabWidget(&parent)), pages_(pages) {
        // The page shown first is built in the same pass as its page control.
        if (pages_.activePage() < pages_.children().size())
            host_.markPageOpen(*pages_.children()[pages_.activePage()]);
    }

    void connectInput() override {
        QObject::connect(&tabs(), &QTabWidget::currentChanged, &tabs(), [this](int index) {
            if (index < 0)
                return;
            userThenSync([&] { pages_.userSelectPage(static_cast<std::size_t>(index)); });
        });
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
    forms::PageControl& pages_;
};

QWidget* addPage(const forms::Page& page, QWidget& tabs) {
    auto* widget = new QWidget;
    static_cast<QTabWidget&>(tabs).addTab(widget, fromAnsi(page.caption()));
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

std::unique_ptr<ControlView> makePagesView(ViewHost& host, forms::Control& control,
                                           QWidget& parent) {
    return std::make_unique<PagesView>(host, static_cast<forms::PageControl&>(control), parent);
}

std::unique_ptr<ControlView> makePageView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<PageView>(host, static_cast<forms::Page&>(control), parent);
}

}  // namespace quorvel::qt
