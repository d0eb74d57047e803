// A multi-line text editor without wrapping. The text crosses between the model's CR LF bytes
// and Qt's paragraphs in MemoEditor (qt/memo_text.h), edit by edit, and nowhere else.

#include <QPlainTextEdit>

#include "forms/text_controls.h"
#include "qt/memo_text.h"
#include "qt/views/views.h"

namespace quorvel::qt {

namespace {

MemoEditor* makeEditor(QWidget& parent, forms::Memo& model) {
    auto* memo = new MemoEditor(&parent, model);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

class MemoView : public ControlView {
public:
    MemoView(ViewHost& host, forms::Memo& memo, QWidget& parent)
        : ControlView(host, makeEditor(parent, memo)) {}

    void connectInput() override {
        editor().connectEdits([this](const std::function<void()>& action) { host_.user(action); });
    }

    void sync() override { editor().showModelText(); }

    QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

private:
    MemoEditor& editor() const { return static_cast<MemoEditor&>(widget()); }
};

}  // namespace

std::unique_ptr<ControlView> makeMemoView(ViewHost& host, forms::Control& control,
                                          QWidget& parent) {
    return std::make_unique<MemoView>(host, static_cast<forms::Memo&>(control), parent);
}

}  // namespace quorvel::qt
